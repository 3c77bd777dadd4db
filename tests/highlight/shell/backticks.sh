# A command substitution in backticks is shell: its words, quotes and variables are read as
# such, in a double-quoted string too, over lines as well; \` is no substitution.
version=`sed -n 's/^Version: //p' "$control" | head -n 1`
echo "built `date +%Y-%m-%d` on `uname -s` for $USER"
files=`find . -name '*.c' \
	-newer "$stamp"`
echo \`not a substitution\` "and \`here\` neither"
status=`dbus-send --session \
	--print-reply 2>/dev/null`
echo "$status" done
