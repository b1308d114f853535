#!/usr/bin/env bash
# The replayer's figures for docs/benchmarks.md, run by hand:
#   - instructions per second of audio (Callgrind), each the difference
#     between a 120 s and a 60 s run divided by 60, so start-up cancels out:
#     zorvanth-render itself, and the benchmark's ticks with the fast and with
#     the reference mixer;
#   - that the same render costs the same instructions every time;
#   - zorvanth-render's peak memory (/usr/bin/time) for a minute and an hour,
#     to a file and to standard output;
#   - the benchmark's side-by-side timing of both mixers.
#
#   bench/replayer_figures.sh [BUILD_DIR]      (default build/default)
set -euo pipefail

build=${1:-build/default}
render=$build/tools/render/zorvanth-render
bench=$build/bench/zorvanth-bench-replayer
song=$build/songs/zorvanth.kx
for program in "$render" "$bench"; do
  [[ -x $program ]] || { echo "missing $program: build the default preset first" >&2; exit 1; }
done
for tool in valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install valgrind time)" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Instructions Callgrind counts for one command.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

# Millions of instructions per second of audio: (cost at 120 s - at 60 s) / 60.
per_second() {
  local short long
  short=$("$@" 60)
  long=$("$@" 120)
  awk -v s="$short" -v l="$long" 'BEGIN { printf "%.2f million (60 s: %d, 120 s: %d)\n", (l - s) / 60 / 1e6, s, l }'
}

render_cost() { instructions "$render" "$song" -o "$scratch/out.wav" --seconds "$1"; }
mixer_cost() { local mixer=$1; shift; instructions "$bench" --only "$mixer" "$song" "$1"; }

echo "Instructions per second of audio (Callgrind), the embedded song:"
echo "  zorvanth-render:             $(per_second render_cost)"
echo "  ticks + fast mixer:          $(per_second mixer_cost fast)"
echo "  ticks + reference mixer:     $(per_second mixer_cost reference)"
first=$(render_cost 60)
second=$(render_cost 60)
echo "  zorvanth-render --seconds 60 twice: $first and $second instructions"

peak() {
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}
echo
echo "zorvanth-render peak memory (maximum resident set size):"
echo "  --seconds 60 to a file:              $(peak "$render" "$song" --seconds 60 -o "$scratch/out.wav") KiB"
echo "  --seconds 3600 to a file:            $(peak "$render" "$song" --seconds 3600 -o "$scratch/out.wav") KiB"
echo "  --seconds 3600 to standard output:   $(peak "$render" "$song" --seconds 3600 -o -) KiB"
rm -f "$scratch/out.wav"
start=$(date +%s.%N)
"$render" "$song" --seconds 3600 -o - >/dev/null
awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "  an hour rendered to standard output in %.2f s\n", e - s }'

echo
"$bench" "$song" 300
