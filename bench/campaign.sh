#!/bin/sh
# Campaign throughput of tarvonel-batch: FILES simulated files of POINTS points each,
# written as .tn results, by one process per file in a shell loop, and by one campaign
# run with --jobs 1 and --jobs 2. Prints the median of RUNS timings of each and the
# ratios; every campaign's results are checked against the loop's, byte for byte.
#
#   bench/campaign.sh BUILD_DIR [FILES] [POINTS] [RUNS]
set -eu
build=${1:?usage: bench/campaign.sh BUILD_DIR [FILES] [POINTS] [RUNS]}
files=${2:-2000}
points=${3:-500}
runs=${4:-3}
batch=$(realpath "$build/src/batch/tarvonel-batch")
rawsim=$(realpath "$build/tools/rawsim/tarvonel-rawsim")
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvonel-campaign.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Twenty different measurements, copied under FILES names across ten folders.
mkdir -p "$work/in"
for k in $(seq 0 19); do
    "$rawsim" --version-format 4 --material GaAs --layer "0.$((k % 9 + 1)):$((k + 1))e16" --layer 1:-2e17 \
        --points "$points" --depth 2 -o "$work/src$k.raw" --ini "$work/Halvenor.ini" >/dev/null
done
i=0
while [ "$i" -lt "$files" ]; do
    d="$work/in/f$((i % 10))"
    mkdir -p "$d"
    cp "$work/src$((i % 20)).raw" "$d/s$i.raw"
    i=$((i + 1))
done
cd "$work"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Each run writes into a fresh folder, made before the clock starts; the folders of
# earlier runs are removed after theirs stopped, so no run times another's clean-up.
loop() {
    for f in in/*/*.raw; do
        rel=${f#in/}
        "$batch" --ini Halvenor.ini -f tn "$f" -o "loop/${rel%.raw}.tn"
    done
}
campaign() {
    "$batch" --ini Halvenor.ini -f tn --recursive --jobs "$1" --output-dir "out$1" in
}

# The folder a run writes into: loop, out1 or out2.
folder_of() { if [ "$1" = loop ]; then echo loop; else echo "out$2"; fi; }

time_of() {
    for r in $(seq 1 "$runs"); do
        dir=$(folder_of "$@")
        rm -rf "$dir"
        mkdir -p "$dir"
        for d in in/*/; do mkdir -p "$dir/$(basename "$d")"; done
        sync
        t0=$(now)
        "$@"
        t1=$(now)
        echo "$t1 - $t0" | bc -l
    done | median
}

t_loop=$(time_of loop)
t_j1=$(time_of campaign 1)
t_j2=$(time_of campaign 2)
diff -r loop out1 >/dev/null && diff -r loop out2 >/dev/null || { echo "campaign results differ from single runs" >&2; exit 1; }

printf '%d files of %d points, tn, median of %d runs\n' "$files" "$points" "$runs"
printf 'one process per file: %8.2f s  (%6.0f files/s)\n' "$t_loop" "$(echo "$files / $t_loop" | bc -l)"
printf 'campaign --jobs 1:     %8.2f s  (%6.0f files/s)\n' "$t_j1" "$(echo "$files / $t_j1" | bc -l)"
printf 'campaign --jobs 2:     %8.2f s  (%6.0f files/s)\n' "$t_j2" "$(echo "$files / $t_j2" | bc -l)"
printf 'loop / jobs 2: %.1f x   jobs 1 / jobs 2: %.2f x\n' "$(echo "$t_loop / $t_j2" | bc -l)" "$(echo "$t_j1 / $t_j2" | bc -l)"
