#!/usr/bin/env bash
# Installs what is missing, builds everything from scratch and runs every test: the
# normal build, the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
# (both with a PDF print queue for the print tests), and a bounded run of each fuzzer
# over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

root=build/ci
rm -rf "$root"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== print queue"
# A CUPS server of our own whose default destination is a PDF queue: the print tests
# print through it and read back what comes out. Here they fail without it (elsewhere
# they skip). A queue that was already running is left running.
queue_was_running=0
if scripts/print-queue.sh env >/dev/null 2>&1; then queue_was_running=1; fi
queue_env=$(scripts/print-queue.sh start)
eval "$queue_env"
if [ "$queue_was_running" -eq 0 ]; then trap 'scripts/print-queue.sh stop' EXIT; fi
export TARVONEL_REQUIRE_PRINT_QUEUE=1

echo "== build and test (RelWithDebInfo)"
cmake -S . -B "$root/dev" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVONEL_BUILD_TESTS=ON -DTARVONEL_BUILD_BENCH=ON
cmake --build "$root/dev" -j "$jobs"
ctest --test-dir "$root/dev" -j "$jobs" --output-on-failure

echo "== build and test under ASan + UBSan"
cmake -S . -B "$root/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVONEL_BUILD_TESTS=ON -DTARVONEL_SANITIZE=ON
cmake --build "$root/sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/sanitize" -j "$jobs" --output-on-failure

echo "== fuzz (bounded)"
cmake -S . -B "$root/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVONEL_BUILD_TESTS=OFF -DTARVONEL_BUILD_GUI=OFF -DTARVONEL_BUILD_FUZZ=ON
fuzz_targets=(raw ini graph pointstyle region edit)
cmake --build "$root/fuzz" -j "$jobs" --target "${fuzz_targets[@]/#/tarvonel_fuzz_}"
# Each target runs this long over its seed corpus (and the examples for raw); the
# README says how to run them for longer.
seconds=${TARVONEL_FUZZ_SECONDS:-15}
for t in "${fuzz_targets[@]}"; do
  echo "-- fuzz $t (${seconds} s)"
  mkdir -p "$root/fuzz/corpus-$t"
  seeds=(fuzz/corpus/"$t")
  extra=()
  if [ "$t" = raw ]; then
    seeds+=(examples)
    extra=(-max_len=4096)
  fi
  "$root/fuzz/fuzz/tarvonel_fuzz_$t" -max_total_time="$seconds" -print_final_stats=0 "${extra[@]}" \
    "$root/fuzz/corpus-$t" "${seeds[@]}"
done

echo "== all tests passed"
