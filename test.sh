#!/usr/bin/env bash
# Builds and runs every test: the warning-clean release build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer. Installs what it needs on a fresh Debian 12.
# The Qt backend is part of it (its tests run offscreen); a machine without Qt 6 fails here.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh core qt

jobs=$(nproc 2>/dev/null || echo 2)

echo "== release build (warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_WERROR=ON -DKIV_REQUIRE_QT=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== package (install, the examples against it, shared libraries, the Debian package)"
scripts/check-package.sh build

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_WERROR=ON -DKIV_SANITIZE=ON -DKIV_BUILD_BENCH=OFF \
  -DKIV_REQUIRE_QT=ON >/dev/null
cmake --build build-asan -j "$jobs"
# The Qt tests run here too; the leak checker is told to ignore what the font libraries' own
# caches keep for the life of the process (scripts/lsan-qt.supp: fontconfig and FreeType only).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-qt.supp:print_suppressions=0 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzers (bounded run of each target on its seed corpus)"
if [ "${CI:-}" = "true" ]; then fuzz_seconds=${FUZZ_SECONDS:-30}; else fuzz_seconds=${FUZZ_SECONDS:-10}; fi
scripts/run-fuzzers.sh "$fuzz_seconds"
