#!/usr/bin/env bash
# Builds Kiv and opens the desktop editor, kivedit, on a file (the bundled C sample when none is
# given). Without a display it writes what the editor would show instead: a screenshot of the
# window (FILE.png) and the file highlighted as HTML (FILE.html), next to the file, or under
# build/ for the sample, and says where they are.
# usage: ./run.sh [FILE]
set -euo pipefail
if [ $# -gt 1 ]; then
  echo "usage: ./run.sh [FILE]" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  if [ ! -f "$1" ]; then
    echo "run.sh: $1 is not a file" >&2
    exit 1
  fi
  source_file="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  out_base="$source_file"
fi
cd "$(dirname "$0")"

scripts/install-deps.sh core qt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_REQUIRE_QT=ON >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kivedit kiv

if [ -z "${source_file:-}" ]; then
  source_file="$PWD/tests/highlight/c/sample.c"
  out_base="$PWD/build/sample.c"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "opening $source_file in kivedit"
  exec ./build/apps/kivedit/kivedit "$source_file"
fi

echo "no display: writing what kivedit shows instead"
./build/apps/kivedit/kivedit --screenshot "$out_base.png" "$source_file"
./build/apps/kiv/kiv export "$source_file" -o "$out_base.html"
echo "the editor's window showing $source_file: $out_base.png"
echo "the file highlighted as HTML:        $out_base.html"
