#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing (as root, or through sudo).
# Usage: scripts/install-deps.sh [GROUP]...   (default: core)
#   core         compiler, CMake, Ninja, GoogleTest, Google Benchmark, xmllint (the tests check
#                the HTML pages kiv writes with it), SQLite (the data-aware editor's database)
#   fuzz         clang and its libFuzzer runtime (scripts/run-fuzzers.sh)
#   package      what building the Debian package needs (dpkg-dev, pkg-config, binutils)
#   qt           Qt 6, fonts and PDF tools, for the Qt backend and its tests
#   bench-peers  the highlighters bench/compare.sh times kiv against
set -euo pipefail

usage() { sed -n '3,9s/^# \{0,1\}//p' "$0"; }

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(core)

want=()
for g in "${groups[@]}"; do
  case "$g" in
    core) want+=(cmake ninja-build g++ libgtest-dev libgmock-dev googletest libbenchmark-dev libxml2-utils libsqlite3-dev) ;;
    fuzz) want+=(clang libclang-rt-14-dev) ;;
    package) want+=(dpkg-dev pkg-config binutils) ;;
    # The Qt backend and its tests: the SQLite driver (only recommended by Qt's packages), a font
    # set for the offscreen platform, and poppler's tools that read back the printed PDFs.
    qt) want+=(qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev xvfb xauth fonts-dejavu-core poppler-utils) ;;
    bench-peers) want+=(libkf5syntaxhighlighting-tools highlight source-highlight python3-pygments) ;;
    -h|--help) usage; exit 0 ;;
    *) echo "install-deps: unknown group '$g'" >&2; usage >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
