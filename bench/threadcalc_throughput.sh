#!/usr/bin/env bash
# Case L through threadcalc to /dev/null: the Boxford Imperial gearbox (40 ratios) with its 24
# change gears, 8 TPI leadscrew, thread 10 TPI within 1000 % (about 19 million result lines).
# Prints each run's wall time, result lines per second and peak memory, then the medians.
# Builds nothing:
#
#   bench/threadcalc_throughput.sh [threadcalc] [runs]     (default build-release/src/cli/threadcalc, 5)
set -euo pipefail

threadcalc="${1:-build-release/src/cli/threadcalc}"
runs="${2:-5}"
gears=20,24,25,28,30,32,35,36,38,40,42,44,45,46,48,50,52,54,55,56,57,60,63,127
ratios=2.8,2.4889,2.24,2.0364,1.9478,1.8666,1.7231,1.6,1.4,1.244,1.12,1.0182,0.9739,0.9333
ratios+=,0.8615,0.8,0.7,0.6222,0.56,0.5091,0.48696,0.46667,0.43077,0.4,0.35,0.3111,0.28,0.25455
ratios+=,0.2435,0.2333,0.2154,0.2,0.175,0.15556,0.14,0.1273,0.1217,0.11667,0.1077,0.1
args=(--lead 8 --thread 10 --max-error 1000 --gears "$gears" --count 40 --ratios "$ratios")

if [[ ! -x "$threadcalc" ]]; then
    echo "no threadcalc at $threadcalc (build it first, e.g. cmake --preset release && cmake --build build-release --target threadcalc)" >&2
    exit 2
fi
export LC_ALL=C
memory_file="$(mktemp)"
trap 'rm -f "$memory_file"' EXIT

lines="$("$threadcalc" "${args[@]}" | wc -l)"
echo "case L: $lines result lines"
rates=()
peaks=()
for ((run = 1; run <= runs; run++)); do
    start="$EPOCHREALTIME"
    /usr/bin/time -f "%M" -o "$memory_file" "$threadcalc" "${args[@]}" >/dev/null
    end="$EPOCHREALTIME"
    peak_kb="$(tail -n 1 "$memory_file")"
    read -r seconds rate < <(awk -v s="$start" -v e="$end" -v n="$lines" \
        'BEGIN { printf "%.3f %.0f\n", e - s, n / (e - s) }')
    printf 'run %d: %s s, %s lines/s, peak RSS %s KB\n' "$run" "$seconds" "$rate" "$peak_kb"
    rates+=("$rate")
    peaks+=("$peak_kb")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf 'median: %s lines/s, peak RSS %s KB\n' "$(median "${rates[@]}")" "$(median "${peaks[@]}")"
