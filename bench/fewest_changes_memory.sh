#!/usr/bin/env bash
# Time and memory of "threadcalc chart --fewest-changes" on the sample lathe (samples/): the
# default series (56 threads), then a typed list of 1,000 threads (0.2 mm to 50 mm in steps of
# 0.1 mm, 4 to 129 TPI in steps of 0.25), each with the sample banjo of one stud and with the
# same banjo given two studs, and the list of 1,000 at 10 % with one stud. Prints each run's
# wall time and maximum resident set size (GNU time's), and for each banjo what a row beyond
# the default series' adds: (RSS of 1,000 threads - RSS of the default) / (1,000 - 56). Given a
# second threadcalc (another build, say the one before a change), runs it too and says whether
# both print the same charts, byte for byte. Builds nothing:
#
#   bench/fewest_changes_memory.sh [threadcalc] [threadcalc-before] [--quick]
#                                  (default build-release/src/cli/threadcalc)
#
# --quick leaves out the 1,000 threads on two studs (a minute and more).
set -euo pipefail

threadcalc="${1:-build-release/src/cli/threadcalc}"
before="${2:-}"
quick="${3:-}"
samples="$(cd "$(dirname "$0")/../samples" && pwd)"
if [[ ! -x /usr/bin/time ]]; then
    echo "GNU time (/usr/bin/time) is needed for the resident set size" >&2
    exit 2
fi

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
mkdir "$folder/one" "$folder/two"
cp "$samples/spurlist.txt" "$samples/quickbox.txt" "$samples/banjo.txt" "$folder/one/"
cp "$samples/spurlist.txt" "$samples/quickbox.txt" "$samples/banjo.txt" "$folder/two/"
echo "studs = 2" >>"$folder/two/banjo.txt"
list="$(awk 'BEGIN {
    for (i = 0; i < 499; i++) printf "%s%.1fmm", (i ? "," : ""), 0.2 + 0.1 * i
    for (i = 0; i < 501; i++) printf ",%gtpi", 4 + 0.25 * i
}')"

# One run in a folder: prints "seconds kilobytes" and leaves the chart in $folder/out-<name>.
run() {
    local program="$1" where="$2" name="$3"
    shift 3
    (cd "$folder/$where" && /usr/bin/time -f "%e %M" -o "$folder/time" \
        "$program" chart --fewest-changes "$@" >"$folder/out-$name")
    cat "$folder/time"
}

declare -A rss
measure() {
    local where="$1" name="$2"
    shift 2
    local seconds kilobytes
    if [[ -n "$before" ]]; then
        read -r seconds kilobytes < <(run "$before" "$where" "$name-before" "$@")
        printf '%-34s before: %7s s, %8s kB\n' "$name" "$seconds" "$kilobytes"
        rss["$name-before"]="$kilobytes"
    fi
    read -r seconds kilobytes < <(run "$threadcalc" "$where" "$name" "$@")
    printf '%-34s    now: %7s s, %8s kB\n' "$name" "$seconds" "$kilobytes"
    rss["$name"]="$kilobytes"
    if [[ -n "$before" ]]; then
        if cmp -s "$folder/out-$name" "$folder/out-$name-before"; then
            printf '%-34s the same chart\n' "$name"
        else
            printf '%-34s CHARTS DIFFER\n' "$name"
        fi
    fi
}

per_row() {
    local name="$1" default="$2" long="$3" suffix
    for suffix in -before ""; do
        [[ -n "${rss[$long$suffix]:-}" && -n "${rss[$default$suffix]:-}" ]] || continue
        awk -v a="${rss[$default$suffix]}" -v b="${rss[$long$suffix]}" -v n="$name" -v s="$suffix" \
            'BEGIN { printf "%-34s %s a row beyond the default: %.1f kB\n", n, (s ? "before:" : "   now:"), (b - a) / (1000 - 56) }'
    done
}

measure one "default, one stud"
measure two "default, two studs"
measure one "1,000 threads, one stud" --threads "$list"
measure one "1,000 threads, one stud, 10 %" --threads "$list" --max-error 10
[[ "$quick" == --quick ]] || measure two "1,000 threads, two studs" --threads "$list"
per_row "one stud" "default, one stud" "1,000 threads, one stud"
per_row "two studs" "default, two studs" "1,000 threads, two studs"
