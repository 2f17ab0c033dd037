#!/usr/bin/env bash
# Case S and the bench chart in WebAssembly under node against native: runs threadcalc-speed
# (bench/threadcalc_speed.cpp, which times the work in its own process, node's start-up aside) of
# both builds and prints each one's figures, then web / native of each figure. The goals: case S
# within 5 times native, the chart within 8. Builds nothing:
#
#   bench/web_speed.sh [native-threadcalc-speed] [web-threadcalc-speed.js] [runs]
#       (default build-release/bench/threadcalc-speed, else build-dev's;
#        build-web/bench/threadcalc-speed.js; 20)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-}
if [ -z "$native" ]; then
    native=build-release/bench/threadcalc-speed
    [ -x "$native" ] || native=build-dev/bench/threadcalc-speed
fi
web=${2:-build-web/bench/threadcalc-speed.js}
runs=${3:-20}
for program in "$native" "$web"; do
    if [ ! -f "$program" ]; then
        echo "no $program (build it first: cmake --build --preset release or dev, and web)" >&2
        exit 2
    fi
done
export LC_ALL=C
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
native=$(realpath "$native")
web=$(realpath "$web")
cd "$folder" # no data files: everything is on the command line

native_figures=$("$native" "$runs")
web_figures=$(node "$web" "$runs")
echo "native ($native):"
echo "$native_figures" | sed 's/^/  /'
echo "web ($web, node $(node --version)):"
echo "$web_figures" | sed 's/^/  /'
figure() { grep "^$1:" | sed -E "s/.*$2 ([0-9.]+) ms.*/\1/"; }
for case in "case S" "bench chart"; do
    line="$case: web / native"
    for what in "median" "fastest" "processor median"; do
        n=$(figure "$case" "$what" <<<"$native_figures")
        w=$(figure "$case" "$what" <<<"$web_figures")
        line+=$(awk -v t="$what" -v n="$n" -v w="$w" 'BEGIN { printf " %s %.1f,", t, w / n }')
    done
    echo "${line%,}"
done
