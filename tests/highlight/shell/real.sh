#!/usr/bin/env bash
#
# release.sh - build, test and package a release, in the style of the
# helper scripts found in many open-source repositories.
#
set -euo pipefail
IFS=$'\n\t'

readonly PROG=${0##*/}
readonly ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VERSION="${1:-}"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
declare -a FILES=()
declare -A SEEN=([readme]=1 [licence]=1)

usage() {
	cat <<EOF
Usage: $PROG VERSION

Builds the tree in \$ROOT/build with $JOBS jobs and writes dist/app-VERSION.tar.gz.
EOF
	exit 2
}

log() { printf '%s %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
die() { log "error: $*"; exit 1; }

[[ -n $VERSION ]] || usage
[[ $VERSION =~ ^[0-9]+\.[0-9]+(\.[0-9]+)?$ ]] || die "bad version '$VERSION'"

cd "$ROOT"
if ! git diff --quiet; then
	die "the work tree has changes; commit them first"
fi

trap 'rm -rf "$tmp"' EXIT
tmp=$(mktemp -d)

log "building $VERSION with ${JOBS} jobs"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$JOBS" 2>&1 | tee "$tmp/build.log" | grep -E 'warning|error' || true

count=0
for f in build/bin/* docs/*.md; do
	[ -f "$f" ] || continue
	case "$f" in
		*.md) kind=doc ;;
		*test*|*bench*) continue ;;
		*) kind=bin ;;
	esac
	FILES+=("$f")
	count=$((count + 1))
	log "  $kind: ${f#build/} (${#FILES[@]})"
done
(( count > 0 )) || die "nothing to package"

while read -r line; do
	name=${line%%=*} value=${line#*=}
	export "APP_${name^^}=$value"
done < <(grep -v '^#' config/release.env)

mkdir -p dist
tar -czf "dist/app-$VERSION.tar.gz" --transform "s,^,app-$VERSION/," "${FILES[@]}"
sha256sum "dist/app-$VERSION.tar.gz" > "dist/app-$VERSION.sha256"
url="https://example.org/releases#v$VERSION"   # not a comment: inside quotes
echo "done: dist/app-$VERSION.tar.gz, $count files, see $url" # a real comment
