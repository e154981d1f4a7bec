#!/usr/bin/env bash
# measure.sh: the arena's measured matches: our players at their strongest style against the ducker, the random
# player, the reference search player and the moon seeker, for 4 and 3 players, each over the same seeds split into parallel runs
# of one core each; prints the report of every match at the end.
#
#   bench/arena/measure.sh [--arena PATH] [--seeds 1-400] [--jobs 4] [--out DIR] [--only "ducker mooner"]
#
# A run that is stopped can be started again with the same --out: games already in the results are skipped.
set -euo pipefail

arena=""
seeds="1-400"
jobs=4
out="arena-results"
only="ducker random reference mooner"
players="4 3"
while [ $# -gt 0 ]; do
    case "$1" in
        --arena) arena="$2" ;;
        --seeds) seeds="$2" ;;
        --jobs) jobs="$2" ;;
        --out) out="$2" ;;
        --only) only="$2" ;;
        --players) players="$2" ;;
        *) echo "measure.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
if [ -z "$arena" ]; then
    arena="$(cd "$(dirname "$0")/../.." && pwd)/build/dev/bench_bin/bench_arena"
fi
[ -x "$arena" ] || { echo "measure.sh: no arena at $arena (build the bench_arena target)" >&2; exit 2; }
mkdir -p "$out"

from=${seeds%-*}
to=${seeds#*-}
# Every match is cut into slices of seeds; the slices of all matches share the jobs.
slice=$(( (to - from + 1 + 7) / 8 ))
tasks=()
for np in $players; do
    pattern=ABBB
    [ "$np" = 3 ] && pattern=ABB
    for b in $only; do
        for ((s = from; s <= to; s += slice)); do
            e=$((s + slice - 1))
            [ $e -gt "$to" ] && e=$to
            tasks+=("$np $pattern $b $s $e")
        done
    done
done

run_task() {
    read -r np pattern b s e <<< "$1"
    "$arena" play --a script --b "$b" --players "$np" --pattern "$pattern" --seeds "$s-$e" \
        --out "$out/${b}_${np}p_$s.jsonl" 2>> "$out/${b}_${np}p.log" > /dev/null || true
}
export -f run_task
export arena out
printf '%s\n' "${tasks[@]}" | xargs -P "$jobs" -I{} bash -c 'run_task "$@"' _ {}

for np in $players; do
    for b in $only; do
        "$arena" report "$out/${b}_${np}p_"*.jsonl
        echo
    done
done
