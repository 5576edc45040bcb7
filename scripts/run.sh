#!/usr/bin/env bash
# Builds Tarvonel and reprocesses the bundled example: the profile is printed as CSV
# (depth in um, signed N per cm^3; negative is n-type).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >/dev/null
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVONEL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" >/dev/null

example=${1:-examples/gaas-p-on-n-v4.raw}
cd "$(dirname "$example")"
exec "$OLDPWD/build/release/src/batch/tarvonel-batch" "$(basename "$example")"
