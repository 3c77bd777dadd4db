# Here-documents end at a line of their own word, whatever the word, quoted or not.
ssh-copy-id() {
	cat <<-__EOF__ >&2
	usage: ssh-copy-id [-i file] host
	the word __EOF__ inside a line does not end it
	__EOF__
	printf '%s\n' "after the tab-indented terminator"
}
cat <<'MARK' | sed 's/a/b/' > "$out"
literal $text and "quotes"
MARKER is not the end
MARK
cat << "Q"
$not_expanded
Q
tee x <<\STOP
escaped word
STOP
echo $((1 << 2)) "shift, not a here-document"
# Nested double quotes inside "$(...)" belong to the substitution.
x="$(echo "a b" | tr "a" "b")" after
y="prefix $(basename "$(dirname "$path")") suffix"
z="$(printf '%s' ")")"
echo done
