#!/usr/bin/env bash
# Builds Kiv and runs the main job: the `kiv` help, the bundled languages, a bundled highlighter
# loaded from the program itself, and a short demo of the core.
set -euo pipefail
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
