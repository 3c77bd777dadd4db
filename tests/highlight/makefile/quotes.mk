# Variable references inside quotes are expanded by make and drawn as such; a backslash at the
# end of a line continues the string; a function call inside one is its text.
all:
	echo "$(GNUSTEP_BUILD_DIR) \"q\" $@" x
	cp "a" '$(B) $(shell ls)' "$$HOME"
X = "$(Y)"
	echo "a \
	 b" c
# it's
