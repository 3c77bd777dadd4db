#!/bin/bash
# Sample for the shell highlighter
set -euo pipefail

name="world"
greeting="hello \"$name\" with \$literal and ${name:-default}
over two lines"
single='no $expansion or \escapes here
and over lines too'
today=`date +%Y-%m-%d`
stamp="made `date +%s` by `id -u \
	-n | tr "a" 'b'`"
echo \"not a string\" \'neither\' file#1 x=#not-comment

count=0
for f in *.txt; do
    if [ -f "$f" ] && [ "$count" -lt 10 ] || false; then
        count=$((count + 1))
    elif test -z "$f"; then
        continue
    fi
done

case "$1" in
    start) echo "starting $$ $? $# $@" ;;
    *) printf '%s\n' "unknown" >&2; exit 1 ;;
esac

cat <<EOF
A here-document with $name and "quotes"
over lines
EOF

cat <<'END' > out.txt
literal $text
END

function greet() {
    local who="${1}"
    echo "hi $who" | tr a-z A-Z 2>/dev/null
}
greet "$name" &
wait
