#!/usr/bin/env bash
# Times `hmtool tags` against a small TagLib command-line reader on the same
# MP3 files and prints the ratio (TagLib's time / hmtool's: above 1, hmtool
# is faster).
#   bench/tags_vs_taglib.sh [BUILD_DIR] [FILES] [RUNS]
# BUILD_DIR: a configured release tree with benchmarks (default build/release,
# made by scripts/setup release); FILES: how many files (default 2000); RUNS:
# timed runs of each program, in turn, after one warm-up (default 11).
# TagLib (libtag1-dev) is installed when missing: it builds the reference
# reader only and is never linked into the program. HM_BENCH_NO_BUILD=1 times
# the tree as it is, without building it first.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build/release}" && pwd)
count=${2:-2000}
runs=${3:-11}

if ! pkg-config --exists taglib 2>/dev/null; then
  echo "tags_vs_taglib: installing libtag1-dev (benchmark only)" >&2
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q </dev/null >&2
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends libtag1-dev </dev/null >&2
fi

if [[ ${HM_BENCH_NO_BUILD:-0} != 1 ]]; then
  cmake --build "$build" -j 4 --target hmtool bench_taggers mp3_fixture_files tag_mpegtags tag_mp4tags \
    tag_apetags >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tags_vs_taglib.XXXXXX")
trap 'rm -rf "$work"' EXIT
reader=$work/taglib_tags
c++ -O2 -std=c++17 -o "$reader" "$top/bench/taglib_tags.cpp" $(pkg-config --cflags --libs taglib)

"$build/bench/mp3_fixture_files" "$work/mp3" "$count" >&2
files=("$work"/mp3/*.mp3)
hmtool=$build/tools/hmtool/hmtool
plugins=$build/plugins/taggers
# No settings folder: the plug-ins read their defaults and nothing is written.
export XDG_CONFIG_HOME=$work/config

# Both programs must read every file.
"$hmtool" tags --plugins "$plugins" "${files[@]}" >"$work/hmtool.txt"
"$reader" "${files[@]}" >"$work/taglib.txt"
for out in hmtool taglib; do
  n=$(grep -c '^Title=' "$work/$out.txt")
  [[ $n -eq $count ]] || { echo "tags_vs_taglib: $out read $n of $count files" >&2; exit 1; }
done

# Each run's wall and processor (user + system) time in microseconds; on a
# busy machine the processor time is the steadier figure.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
time_once() {
  local out=$1
  shift
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" >/dev/null; } 2>"$work/time.txt"
  awk '{ printf "%d %d\n", $1 * 1e6, ($2 + $3) * 1e6 }' "$work/time.txt" >>"$out"
}

hm_cmd=("$hmtool" tags --plugins "$plugins" "${files[@]}")
tl_cmd=("$reader" "${files[@]}")
help_cmd=("$hmtool" --help)
time_once "$work/warm" "${hm_cmd[@]}"
time_once "$work/warm" "${tl_cmd[@]}"
: >"$work/hm.us"
: >"$work/tl.us"
: >"$work/help.us"
for ((i = 0; i < runs; ++i)); do
  time_once "$work/hm.us" "${hm_cmd[@]}"
  time_once "$work/tl.us" "${tl_cmd[@]}"
  time_once "$work/help.us" "${help_cmd[@]}"
done
hm=$(cut -d' ' -f1 "$work/hm.us" | median)
tl=$(cut -d' ' -f1 "$work/tl.us" | median)
help=$(cut -d' ' -f1 "$work/help.us" | median)
hm_cpu=$(cut -d' ' -f2 "$work/hm.us" | median)
tl_cpu=$(cut -d' ' -f2 "$work/tl.us" | median)
help_cpu=$(cut -d' ' -f2 "$work/help.us" | median)

# In one process: the files read through the loader (the tagger benchmark)
# and through TagLib, without printing.
inproc=$("$build/bench/bench_taggers" --benchmark_filter='BM_ReadMp3FilesThroughLoader' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/_median/ { for (i = 1; i <= NF; ++i) if ($i ~ /^us_per_file=/) { sub(/us_per_file=/, "", $i); print $i } }')
tl_inproc=$("$reader" --time "${files[@]}")
awk -v a="${inproc:-0}" -v b="$tl_inproc" 'BEGIN {
  printf "in one process: loader %.2f us/file, TagLib %.2f us/file, ratio %.2fx\n", a, b, (a > 0 ? b / a : 0)
}'
awk -v hm="$hm" -v tl="$tl" -v help="$help" -v hmc="$hm_cpu" -v tlc="$tl_cpu" -v helpc="$help_cpu" \
  -v n="$count" -v runs="$runs" 'BEGIN {
  printf "files %d, median of %d runs: wall time, processor time\n", n, runs
  printf "hmtool tags   %8.1f ms %8.1f ms  %6.2f us/file (processor)\n", hm / 1000, hmc / 1000, hmc / n
  printf "TagLib reader %8.1f ms %8.1f ms  %6.2f us/file (processor)\n", tl / 1000, tlc / 1000, tlc / n
  printf "hmtool --help %8.1f ms %8.1f ms\n", help / 1000, helpc / 1000
  printf "ratio (TagLib / hmtool): %.2fx wall, %.2fx processor\n", tl / hm, (hmc > 0 ? tlc / hmc : 0)
}'
