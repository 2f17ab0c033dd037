#!/usr/bin/env bash
# How long "threadcalc suggest" takes over the default range (12 to 127 teeth) and both thread
# series (56 threads): on the sample lathe (13 gears, 3 ratios), and on the Boxford Imperial
# gearbox (40 ratios) with 23 of its change gears, one slot left for the gear tried, at 1 % and
# 0.01 %; then "threadcalc chart" on the Boxford lathe at 1 % and 10 %, with --fewest-changes
# on all 24 of its gears (127 among them) at 0.1 %, 1 % (the goal: within 1 s) and 10 %, and with
# the sample banjo (every row's train one that fits) and all 24 gears at 1 %, 10 %, 100 % and
# 1e308 %; then suggest on the Boxford lathe (23 gears) with the sample banjo given two studs,
# with the fit checked and with --no-fit. Prints each run's wall and processor time (user +
# system, to the millisecond), then the medians. Given a second threadcalc (another build, say
# the one before a change), runs the two in turn, run by run, so that both see the same load, and
# prints the ratio of their median processor times. Builds nothing:
#
#   bench/suggest_time.sh [threadcalc] [runs] [threadcalc-before]
#                                              (default build-release/src/cli/threadcalc, 5)
set -euo pipefail

threadcalc="${1:-build-release/src/cli/threadcalc}"
runs="${2:-5}"
before="${3:-}"
samples="$(cd "$(dirname "$0")/../samples" && pwd)"
gears=20,24,25,28,30,32,35,36,38,40,42,44,45,46,48,50,52,54,55,56,57,60,63
ratios=2.8,2.4889,2.24,2.0364,1.9478,1.8666,1.7231,1.6,1.4,1.244,1.12,1.0182,0.9739,0.9333
ratios+=,0.8615,0.8,0.7,0.6222,0.56,0.5091,0.48696,0.46667,0.43077,0.4,0.35,0.3111,0.28,0.25455
ratios+=,0.2435,0.2333,0.2154,0.2,0.175,0.15556,0.14,0.1273,0.1217,0.11667,0.1077,0.1

absolute() {
    if [[ ! -x "$1" ]]; then
        echo "no threadcalc at $1 (build it first, e.g. cmake --preset release && cmake --build build-release --target threadcalc)" >&2
        exit 2
    fi
    echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}
threadcalc="$(absolute "$threadcalc")"
[[ -z "$before" ]] || before="$(absolute "$before")"
export LC_ALL=C
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$samples/spurlist.txt" "$samples/quickbox.txt" "$folder/"
cd "$folder"

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run of a command: its wall time and its processor time, user + system, from the shell's
# own accounting of its child ("times": "0m0.123s 0m0.004s").
timed() {
    local start="$EPOCHREALTIME" cpu
    cpu="$({
        "$@" >/dev/null
        times
    } | awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')"
    awk -v a="$start" -v b="$EPOCHREALTIME" -v c="$cpu" 'BEGIN { printf "%.3f %s\n", b - a, c }'
}

measure() {
    local command="$1" name="$2"
    shift 2
    local walls=() cpus=() beforeWalls=() beforeCpus=() wall cpu
    for ((run = 1; run <= runs; run++)); do
        if [[ -n "$before" ]]; then
            read -r wall cpu < <(timed "$before" "$command" "$@")
            printf '%s, before, run %d: %s s wall, %s s processor\n' "$name" "$run" "$wall" "$cpu"
            beforeWalls+=("$wall")
            beforeCpus+=("$cpu")
        fi
        read -r wall cpu < <(timed "$threadcalc" "$command" "$@")
        printf '%s, run %d: %s s wall, %s s processor\n' "$name" "$run" "$wall" "$cpu"
        walls+=("$wall")
        cpus+=("$cpu")
    done
    local now
    now="$(median "${cpus[@]}")"
    if [[ -n "$before" ]]; then
        local was
        was="$(median "${beforeCpus[@]}")"
        printf '%s, median before: %s s wall, %s s processor\n' "$name" \
            "$(median "${beforeWalls[@]}")" "$was"
        printf '%s, median: %s s wall, %s s processor; before / now: %s\n' "$name" \
            "$(median "${walls[@]}")" "$now" \
            "$(awk -v w="$was" -v n="$now" 'BEGIN { print (n > 0 ? sprintf("%.1f", w / n) : "-") }')"
    else
        printf '%s, median: %s s wall, %s s processor\n' "$name" "$(median "${walls[@]}")" "$now"
    fi
}

measure suggest "suggest, sample lathe"
measure suggest "suggest, Boxford, 23 gears, 1 %" --gears "$gears" --ratios "$ratios"
measure suggest "suggest, Boxford, 23 gears, 0.01 %" --gears "$gears" --ratios "$ratios" \
    --max-error 0.01
measure chart "chart, Boxford, 23 gears, 1 %" --gears "$gears" --ratios "$ratios"
measure chart "chart, Boxford, 23 gears, 10 %" --gears "$gears" --ratios "$ratios" --max-error 10
measure chart "chart --fewest-changes, Boxford, 24 gears, 0.1 %" --gears "$gears,127" \
    --ratios "$ratios" --max-error 0.1 --fewest-changes
measure chart "chart --fewest-changes, Boxford, 24 gears, 1 %" --gears "$gears,127" \
    --ratios "$ratios" --fewest-changes
measure chart "chart --fewest-changes, Boxford, 24 gears, 10 %" --gears "$gears,127" \
    --ratios "$ratios" --max-error 10 --fewest-changes
cp "$samples/banjo.txt" "$folder/"
for error in 1 10 100 1e308; do
    measure chart "chart, Boxford, 24 gears, sample banjo, $error %" --gears "$gears,127" \
        --ratios "$ratios" --max-error "$error"
done
echo "studs = 2" >>"$folder/banjo.txt"
measure suggest "suggest, Boxford, 23 gears, sample banjo, two studs, 1 %" --gears "$gears" \
    --ratios "$ratios"
measure suggest "suggest --no-fit, Boxford, 23 gears, two studs, 1 %" --gears "$gears" \
    --ratios "$ratios" --no-fit
