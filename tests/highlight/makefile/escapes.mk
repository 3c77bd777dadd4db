# An escaped # starts no comment; functions nest inside $(...).
X = a\#b # the comment
OBJ := $(patsubst %.c,%.o,$(wildcard src/*.c))
