#!/usr/bin/env bash
# Times the whole `kiv export --format html` process against established command-line
# highlighters from Debian's packages on the same generated C file, HTML out, and prints each
# one's median time and its ratio to Kiv's. Run on demand: bench/compare.sh [SIZE_MB]
#
# Environment: RUNS (runs per tool, default 5), TIMEOUT (seconds per run, default 900),
# KIV (a kiv binary to use instead of building one), JOBS (build jobs, default all cores),
# NO_INSTALL=1 (never call apt-get),
# WORK (a folder for the input and outputs, default a fresh temporary one).
# Peers that are missing are installed with apt-get (as root, or through sudo without a
# password); a peer that cannot be installed is skipped with a note.
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
size_mb="${1:-10}"
runs="${RUNS:-5}"
limit="${TIMEOUT:-900}"
work="${WORK:-$(mktemp -d "${TMPDIR:-/tmp}/kiv-compare.XXXXXX")}"
mkdir -p "$work"
input="$work/sample.c"

note() { printf '%s\n' "$*" >&2; }

# ---- Kiv ---------------------------------------------------------------------------------------
kiv="${KIV:-}"
if [ -z "$kiv" ]; then
  build="$here/build-release"
  note "building kiv (Release) in $build ..."
  if ! cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF \
      -DKIV_BUILD_BENCH=OFF >"$work/build.log" 2>&1 ||
    ! cmake --build "$build" --target kiv -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >>"$work/build.log" 2>&1; then
    note "the kiv build failed; see $work/build.log"
    exit 1
  fi
  kiv="$build/apps/kiv/kiv"
fi
if ! "$kiv" help 2>/dev/null | grep -q '^  export '; then
  note "note: $kiv has no 'export' command; only the peers are timed"
  kiv=""
fi

# ---- The peers ---------------------------------------------------------------------------------
# name | package | program | command (FILE and OUT are replaced)
peers=(
  "kate-syntax-highlighter|libkf5syntaxhighlighting-tools|kate-syntax-highlighter|kate-syntax-highlighter -f html -s C -o OUT FILE"
  "highlight|highlight|highlight|highlight --syntax=c -O html -i FILE -o OUT"
  "source-highlight|source-highlight|source-highlight|source-highlight -s c -f html -i FILE -o OUT"
  "pygmentize|python3-pygments|/usr/bin/pygmentize|/usr/bin/pygmentize -l c -f html -o OUT FILE"
)

apt_updated=0
as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo -n "$@"; else return 126; fi
}
install_package() {
  [ "${NO_INSTALL:-0}" = 1 ] && return 1
  command -v apt-get >/dev/null || return 1
  export DEBIAN_FRONTEND=noninteractive
  if as_root apt-get install -y -q --no-install-recommends "$1" >>"$work/apt.log" 2>&1; then return 0; fi
  if [ "$apt_updated" = 0 ]; then
    apt_updated=1
    as_root apt-get update -q >>"$work/apt.log" 2>&1 || return 1
    as_root apt-get install -y -q --no-install-recommends "$1" >>"$work/apt.log" 2>&1 && return 0
  fi
  return 1
}
have() { if [[ "$1" == /* ]]; then [ -x "$1" ]; else command -v "$1" >/dev/null; fi; }

# ---- The input: plausible C, the same bytes on every run and machine ----------------------------
generate() {
  awk -v target="$((size_mb * 1024 * 1024))" 'BEGIN {
    srand(20261222)
    n = split("int|unsigned long|const char *|struct node *|double|size_t|static int|void", types, "|")
    m = split("count|total|buffer|index|node|length|value|result|offset|flags|limit|cursor", names, "|")
    bytes = 0; f = 0
    while (bytes < target) {
      f++
      t = types[int(rand() * n) + 1]; a = names[int(rand() * m) + 1]; b = names[int(rand() * m) + 1]
      block = "/* " a " of the " b " list: walks the entries and sums what it finds.\n" \
        "   Returns -1 when the list is empty. */\n" \
        "static " t " " a "_" f "(const struct node *list, unsigned int n, char *out) {\n" \
        "  " t " " b " = 0;\n" \
        "  for (unsigned int i = 0; i < n; ++i) {\n" \
        "    if (list[i].weight > 2.5e-3 && list[i].name[0] != '"'"'\\0'"'"') " b " += list[i].count;\n" \
        "    printf(\"item %s has weight %f\\n\", list[i].name, list[i].weight);  // trace\n" \
        "  }\n" \
        "#ifdef DEBUG_" f "\n" \
        "  fprintf(stderr, \"" a ": %d\\n\", (int)" b ");\n" \
        "#endif\n" \
        "  unsigned int mask = 0x7F & (n >> 4);\n" \
        "  return n == 0 ? -1 : " b " + mask;\n" \
        "}\n\n"
      printf "%s", block
      bytes += length(block)
    }
  }' >"$input"
}
generate
note "input: $input ($(wc -c <"$input") bytes, $(wc -l <"$input") lines); $runs runs each"

# ---- Timing ------------------------------------------------------------------------------------
now() { printf '%s' "${EPOCHREALTIME/,/.}"; }
# Runs the command `runs` times, prints the median wall time in seconds, or nothing on failure.
median_time() {
  local cmd="$1" out="$2" times=() t0 t1 i
  for ((i = 0; i < runs; i++)); do
    rm -f "$out"
    t0=$(now)
    if ! timeout "$limit" bash -c "exec $cmd" >/dev/null 2>"$work/last.err"; then
      note "  failed: $cmd ($(head -c 300 "$work/last.err"))"
      return 1
    fi
    t1=$(now)
    [ -s "$out" ] || { note "  no output: $cmd"; return 1; }
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

results=()
kiv_time=""
if [ -n "$kiv" ]; then
  note "timing kiv export ..."
  kiv_cmd="'$kiv' export '$input' --format html -o '$work/kiv.html'"
  if kiv_time=$(median_time "$kiv_cmd" "$work/kiv.html"); then
    results+=("kiv export|$kiv_time|$(wc -c <"$work/kiv.html")|$("$kiv" --version 2>/dev/null | head -1)")
  else
    kiv_time=""
  fi
fi

for entry in "${peers[@]}"; do
  IFS='|' read -r name package program template <<<"$entry"
  if ! have "$program"; then
    note "installing $name (package $package) ..."
    if ! install_package "$package" || ! have "$program"; then
      note "note: $name is not installed and could not be installed (package $package; needs root or sudo); skipped"
      continue
    fi
  fi
  out="$work/$name.html"
  cmd="${template//FILE/\'$input\'}"
  cmd="${cmd//OUT/\'$out\'}"
  note "timing $name ..."
  if t=$(median_time "$cmd" "$out"); then
    version=$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null || echo "?")
    results+=("$name|$t|$(wc -c <"$out")|$package $version")
  fi
done

# ---- Report ------------------------------------------------------------------------------------
printf '\n%s MB of C, HTML out, median of %s runs (%s)\n' "$size_mb" "$runs" "$(date -u '+%Y-%m-%d %H:%M UTC')"
printf '%-26s %12s %14s %14s  %s\n' "tool" "seconds" "x Kiv's time" "output bytes" "version"
for r in "${results[@]}"; do
  IFS='|' read -r name t bytes version <<<"$r"
  ratio="n/a"
  [ -n "$kiv_time" ] && ratio=$(awk -v a="$t" -v b="$kiv_time" 'BEGIN { printf "%.1f", a / b }')
  printf '%-26s %12s %14s %14s  %s\n' "$name" "$t" "$ratio" "$bytes" "$version"
done
printf 'outputs in %s\n' "$work"
