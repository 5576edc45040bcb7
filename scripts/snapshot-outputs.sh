#!/usr/bin/env bash
# Writes every output of the batch tool on the examples and on a large simulated file
# into one folder, with a SHA-256 list, so that a change meant to keep the results can
# be checked byte for byte:
#
#   scripts/snapshot-outputs.sh build/dev /tmp/before     # before the change
#   scripts/snapshot-outputs.sh build/dev /tmp/after      # after it
#   diff /tmp/before/SHA256SUMS /tmp/after/SHA256SUMS
#
# BUILD is a build folder holding the batch tool and the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: snapshot-outputs.sh BUILD OUT}
out=${2:?usage: snapshot-outputs.sh BUILD OUT}
batch=$(realpath "$build/src/batch/tarvonel-batch")
rawsim=$(realpath "$build/tools/rawsim/tarvonel-rawsim")
mkdir -p "$out"
out=$(realpath "$out")
export QT_QPA_PLATFORM=offscreen

modes=(log-n-points log-n-regions i-etch vm-im y-dissip flat-band r-series)

run() {  # name, then the batch tool's arguments; keeps the exit status and messages
    local name=$1
    shift
    local status=0
    "$batch" "$@" >"$out/$name" 2>"$out/$name.stderr" || status=$?
    echo "$status" >"$out/$name.status"
}

(
    cd examples
    for raw in *.raw; do
        base=${raw%.raw}
        for fmt in csv json info regions; do
            run "$base.$fmt" "$raw" -f "$fmt"
        done
        for mode in "${modes[@]}"; do
            run "$base.$mode.tn" "$raw" -f tn -m "$mode"
            run "$base.$mode.table.csv" "$raw" -f table -m "$mode"
            run "$base.$mode.render.log" "$raw" -m "$mode" --render "$out/$base.$mode.png"
            run "$base.$mode.grid.render.log" "$raw" -m "$mode" --gridlines --size 1200x800 \
                --render "$out/$base.$mode.grid.png"
        done
        run "$base.svg.render.log" "$raw" --render "$out/$base.svg"
    done
    run algaas-split.json algaas-on-gaas-v3-eac.raw -f json \
        --region end=31 --region mat1=GaAs,mat2=GaAs,x=0
    run algaas-split.tn algaas-on-gaas-v3-eac.raw -f tn -m log-n-regions \
        --region end=31,model=parallel --region mat1=GaAs,mat2=GaAs,x=0,eac=off --hide 5 --hide 40
    run algaas-split.table.csv algaas-on-gaas-v3-eac.raw -f table -m vm-im \
        --region end=31,model=parallel --region mat1=GaAs,mat2=GaAs,x=0,eac=off --hide 5 --hide 40
    run gaas-v4-forced.json gaas-p-on-n-v4.raw -f json --force-depth 2.5 --resistance 10
    run bad-ini.json gaas-n-v2.raw -f json --ini /nonexistent.ini
    run usage.txt --bogus
)

# A large version-4 file: only its digests are kept.
big="$out/big-v4.raw"
"$rawsim" --version-format 4 --material GaAs --layer 0.8:5e17 --layer 1:-1e17 --model 3-term \
    --resistance 35 --points 1000000 --depth 5 -o "$big" --ini "$out/big.ini" >/dev/null
for fmt in json tn csv; do
    "$batch" "$big" --ini "$out/big.ini" -f "$fmt" | sha256sum | sed "s|-|big-v4.$fmt|" >"$out/big-v4.$fmt.sha256"
done
"$batch" "$big" --ini "$out/big.ini" --region end=400000,model=series --region model=parallel \
    -f json | sha256sum | sed "s|-|big-v4.split.json|" >"$out/big-v4.split.json.sha256"
rm -f "$big"

(cd "$out" && find . -type f ! -name SHA256SUMS -print0 | sort -z | xargs -0 sha256sum >SHA256SUMS)
echo "snapshot: $(wc -l <"$out/SHA256SUMS") files in $out"
