#!/usr/bin/env bash
# Builds Tarvonel and opens the window on the bundled example. Without a display it
# says so and reprocesses the example headless instead, printing the profile as CSV
# (depth in um, signed N per cm^3; negative is n-type).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >/dev/null
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVONEL_BUILD_TESTS=OFF -DTARVONEL_BUILD_GUI=ON >/dev/null
cmake --build build/release -j "$(nproc)" --target tarvonel tarvonel-batch >/dev/null

example=${1:-examples/gaas-p-on-n-v4.raw}
bin=$PWD/build/release/src
# The program reads Halvenor.ini from the current directory, as the example's folder has.
cd "$(dirname "$example")"
name=$(basename "$example")

status=0
"$bin/app/tarvonel" "$name" || status=$?
if [ "$status" -eq 3 ]; then
  echo "run.sh: no display here, so the profile of $name follows as CSV instead." >&2
  exec "$bin/batch/tarvonel-batch" "$name"
fi
exit "$status"
