# Sample for the Makefile highlighter
CC := gcc
CFLAGS ?= -O2 -Wall
SRC = $(wildcard src/*.c) ${EXTRA}
OBJ := $(patsubst %.c,%.o,$(SRC))
LIBS += -lm
NOW != date
MSG = "quoted string" 'single'

.PHONY: all clean

all: app

app: $(OBJ)
	$(CC) $(CFLAGS) -o $@ $^ $(LIBS)  # a comment after a recipe

%.o: %.c include/%.h
	$(CC) -c $< -o $@
	@echo "built $@ from $(SRC) \
	  with $(CC)" > log

clean::
	rm -f $(OBJ) app $$HOME/tmp

ifeq ($(DEBUG),1)
CFLAGS += -g
else ifdef RELEASE
CFLAGS += -DNDEBUG
endif

define greeting
	@echo hello
endef

-include $(OBJ:.o=.d)
export PATH
