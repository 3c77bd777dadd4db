#!/usr/bin/env bash
# Checks Kiv as the programs that embed it receive it: installs a built tree into a temporary
# prefix, builds the examples against the installed CMake package and through pkg-config, runs
# the headless one, does the same with shared libraries (and checks their SONAME and that they
# export the public API only), and builds the Debian package and checks what it holds.
# usage: scripts/check-package.sh [BUILD_DIR]   (default: build, configured and built already)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build}" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
scripts/install-deps.sh package
work=$(mktemp -d "${TMPDIR:-/tmp}/kiv-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
sample=$root/tests/highlight/c/sample.c

fail() { echo "check-package: $*" >&2; exit 1; }

# Builds the examples against a prefix and runs them.
check_examples() {
  local prefix=$1 name=$2
  cmake -S examples -B "$work/examples-$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/examples-$name" -j "$jobs" >/dev/null
  LD_LIBRARY_PATH="$prefix/lib" "$work/examples-$name/kiv_export_html" "$sample" >"$work/$name.html"
  grep -q '<HTML>' "$work/$name.html" || fail "$name: the HTML export has no <HTML>"
  grep -q 'main' "$work/$name.html" || fail "$name: the HTML export lacks the sample's text"
  LD_LIBRARY_PATH="$prefix/lib" "$work/examples-$name/kiv_terminal_host" "$sample" 60 10 >"$work/$name.screen"
  LD_LIBRARY_PATH="$prefix/lib" "$work/examples-$name/kiv_sqlite_field" --create "$work/$name.db" notes body 1 ", world" \
    >/dev/null
  [ "$(LD_LIBRARY_PATH="$prefix/lib" "$work/examples-$name/kiv_sqlite_field" "$work/$name.db" notes body 1)" = "hello, world" ] \
    || fail "$name: the SQLite example did not store its edit"
  if [ -e "$prefix/lib/cmake/Kiv/KivQtTargets.cmake" ]; then
    [ -x "$work/examples-$name/kiv_qt_editor" ] || fail "$name: the Qt example was not built against Kiv::Qt"
  fi
  echo "check-package: examples built against the $name package and ran"
}

echo "== install (static libraries) and the examples against it"
cmake --install "$build" --prefix "$work/static" >/dev/null
for f in include/kiv/editor/kiv.hpp include/kiv/kiv_version.hpp lib/libkivcore.a lib/libkivlanguages.a \
         include/kiv/sqlite/sqlite_data_set.hpp include/kiv/dialogs/db_kiv.hpp lib/libkivsqlite.a \
         lib/cmake/Kiv/KivSqliteTargets.cmake \
         lib/cmake/Kiv/KivConfig.cmake lib/cmake/Kiv/KivConfigVersion.cmake lib/pkgconfig/kiv.pc bin/kiv \
         share/kiv/languages/c.kvs; do
  [ -e "$work/static/$f" ] || fail "the install lacks $f"
done
[ ! -e "$work/static/include/kiv/compress/lzhuf_coder.hpp" ] || fail "a private header was installed"
if grep -q '^Qt6_DIR:PATH=/' "$build/CMakeCache.txt" 2>/dev/null && [ -e "$build/qt" ]; then
  for f in include/kiv/qt/kiv_widget.hpp lib/libkivqt.a lib/cmake/Kiv/KivQtTargets.cmake; do
    [ -e "$work/static/$f" ] || fail "the install lacks $f (the Qt backend was built)"
  done
  if [ -x "$build/apps/kivedit/kivedit" ]; then
    for f in bin/kivedit share/applications/kivedit.desktop; do
      [ -e "$work/static/$f" ] || fail "the install lacks $f (kivedit was built)"
    done
    grep -q '^Exec=kivedit ' "$work/static/share/applications/kivedit.desktop" \
      || fail "the desktop file does not start kivedit"
    if command -v desktop-file-validate >/dev/null; then
      desktop-file-validate "$work/static/share/applications/kivedit.desktop" || fail "the desktop file is not valid"
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY "$work/static/bin/kivedit" --screenshot "$work/kivedit.png" "$sample" \
      || fail "the installed kivedit wrote no screenshot"
    [ -s "$work/kivedit.png" ] || fail "the installed kivedit wrote an empty screenshot"
    echo "check-package: the installed kivedit wrote a screenshot without a display"
  fi
fi
check_examples "$work/static" static
"$work/static/bin/kiv" --version | grep -q "$(sed -n 's/^project(kiv VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
  || fail "kiv --version does not print the project's version"

echo "== pkg-config"
PKG_CONFIG_PATH="$work/static/lib/pkgconfig" pkg-config --modversion kiv >/dev/null
# shellcheck disable=SC2046
c++ -o "$work/pc_export_html" examples/headless_export/main.cpp \
  $(PKG_CONFIG_PATH="$work/static/lib/pkgconfig" pkg-config --cflags --libs kiv)
# Into a file first: grep -q ending early would make the pipe fail the script under pipefail.
"$work/pc_export_html" "$sample" >"$work/pc.html"
grep -q '<HTML>' "$work/pc.html" || fail "the pkg-config build does not export"
echo "check-package: built and ran through pkg-config"

echo "== shared libraries"
cmake -S . -B "$build-shared" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON \
  -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build-shared" -j "$jobs" >/dev/null
cmake --install "$build-shared" --prefix "$work/shared" >/dev/null
so=$(readelf -d "$work/shared/lib/libkivcore.so" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
[[ "$so" == libkivcore.so.[0-9]*.[0-9]* ]] || fail "libkivcore.so has the SONAME '$so'"
exports=$(nm -DC --defined-only "$work/shared/lib/libkivcore.so")
grep -q 'kiv::TCustomKiv::LoadFromFile' <<<"$exports" || fail "the shared core does not export the editor"
if grep -E 'kiv::(TLzhufCoder|TLzrw1KhCoder|TTokenResumer)::' <<<"$exports" | head -3 | grep -q .; then
  fail "the shared core exports private types"
fi
[ -e "$work/shared/lib/libkivsqlite.so" ] || fail "the shared install lacks libkivsqlite.so"
check_examples "$work/shared" shared
LD_LIBRARY_PATH="$work/shared/lib" ldd "$work/examples-shared/kiv_export_html" | grep -q 'libkivcore\.so' \
  || fail "the shared example does not load libkivcore.so"
echo "check-package: the shared core is $so and exports $(wc -l <<<"$exports") symbols"

echo "== Debian package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/packages/kiv_*.deb | head -1)
[ -f "$deb" ] || fail "cpack wrote no package"
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/include/kiv/editor/kiv.hpp ./usr/lib/libkivcore.a ./usr/lib/cmake/Kiv/KivConfig.cmake \
         ./usr/lib/libkivsqlite.a ./usr/include/kiv/sqlite/sqlite_data_set.hpp \
         ./usr/lib/pkgconfig/kiv.pc ./usr/bin/kiv ./usr/share/kiv/languages/c.kvs \
         ./usr/share/man/man1/kiv.1 ./usr/share/bash-completion/completions/kiv; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
if [ -x "$build/apps/kivedit/kivedit" ]; then
  for f in ./usr/bin/kivedit ./usr/share/applications/kivedit.desktop; do
    grep -q " $f\$" <<<"$contents" || fail "the package lacks $f (kivedit was built)"
  done
fi
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "the package's dependencies miss libc6: '$depends'"
echo "check-package: $(basename "$deb") holds $(wc -l <<<"$contents") entries; Depends: $depends"
