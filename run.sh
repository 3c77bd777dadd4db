#!/usr/bin/env bash
# Builds Kiv and runs the main job: the `kiv` help, the bundled languages, a bundled highlighter
# loaded from the program itself, a short demo of the core, and a source file highlighted with the
# language its name chooses and written as an HTML5 page.
# usage: ./run.sh [SOURCE_FILE]   (default: the bundled C sample; its HTML goes to build/)
set -euo pipefail
if [ $# -gt 0 ]; then
  source_file="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  html_file="$source_file.html"
fi
cd "$(dirname "$0")"

scripts/install-deps.sh core
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target kiv
./build/apps/kiv/kiv --help
echo
./build/apps/kiv/kiv languages
echo
./build/apps/kiv/kiv check --lang c
echo
./build/apps/kiv/kiv demo
echo
if [ -z "${source_file:-}" ]; then
  source_file=tests/highlight/c/sample.c
  html_file=build/sample.c.html
fi
./build/apps/kiv/kiv export "$source_file" -o "$html_file"
echo "highlighted $source_file and wrote it as an HTML5 page to $html_file"
