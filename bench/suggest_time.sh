#!/usr/bin/env bash
# How long "threadcalc suggest" takes over the default range (12 to 127 teeth) and both thread
# series (56 threads): on the sample lathe (13 gears, 3 ratios), and on the Boxford Imperial
# gearbox (40 ratios) with 23 of its change gears, one slot left for the gear tried, at 1 % and
# 0.01 %; then "threadcalc chart" on the Boxford lathe at 1 % and 10 %. Prints each run's wall
# and processor time, then the medians. Builds nothing:
#
#   bench/suggest_time.sh [threadcalc] [runs]     (default build-release/src/cli/threadcalc, 5)
set -euo pipefail

threadcalc="${1:-build-release/src/cli/threadcalc}"
runs="${2:-5}"
samples="$(cd "$(dirname "$0")/../samples" && pwd)"
gears=20,24,25,28,30,32,35,36,38,40,42,44,45,46,48,50,52,54,55,56,57,60,63
ratios=2.8,2.4889,2.24,2.0364,1.9478,1.8666,1.7231,1.6,1.4,1.244,1.12,1.0182,0.9739,0.9333
ratios+=,0.8615,0.8,0.7,0.6222,0.56,0.5091,0.48696,0.46667,0.43077,0.4,0.35,0.3111,0.28,0.25455
ratios+=,0.2435,0.2333,0.2154,0.2,0.175,0.15556,0.14,0.1273,0.1217,0.11667,0.1077,0.1

if [[ ! -x "$threadcalc" ]]; then
    echo "no threadcalc at $threadcalc (build it first, e.g. cmake --preset release && cmake --build build-release --target threadcalc)" >&2
    exit 2
fi
threadcalc="$(cd "$(dirname "$threadcalc")" && pwd)/$(basename "$threadcalc")"
export LC_ALL=C
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$samples/spurlist.txt" "$samples/quickbox.txt" "$folder/"
cd "$folder"

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {
    local command="$1" name="$2"
    shift 2
    local walls=() cpus=()
    for ((run = 1; run <= runs; run++)); do
        read -r wall cpu < <({ /usr/bin/time -f "%e %U" "$threadcalc" "$command" "$@" >/dev/null; } 2>&1)
        printf '%s, run %d: %s s wall, %s s processor\n' "$name" "$run" "$wall" "$cpu"
        walls+=("$wall")
        cpus+=("$cpu")
    done
    printf '%s, median: %s s wall, %s s processor\n' "$name" "$(median "${walls[@]}")" \
        "$(median "${cpus[@]}")"
}

measure suggest "suggest, sample lathe"
measure suggest "suggest, Boxford, 23 gears, 1 %" --gears "$gears" --ratios "$ratios"
measure suggest "suggest, Boxford, 23 gears, 0.01 %" --gears "$gears" --ratios "$ratios" \
    --max-error 0.01
measure chart "chart, Boxford, 23 gears, 1 %" --gears "$gears" --ratios "$ratios"
measure chart "chart, Boxford, 23 gears, 10 %" --gears "$gears" --ratios "$ratios" --max-error 10
