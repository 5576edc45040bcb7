#!/usr/bin/env bash
# Installs what is missing, builds everything from scratch and runs every test: the
# normal build, the same tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# and a bounded run of each fuzzer over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

root=build/ci
rm -rf "$root"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build and test (RelWithDebInfo)"
cmake -S . -B "$root/dev" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVONEL_BUILD_TESTS=ON -DTARVONEL_BUILD_BENCH=ON
cmake --build "$root/dev" -j "$jobs"
ctest --test-dir "$root/dev" -j "$jobs" --output-on-failure

echo "== build and test under ASan + UBSan"
cmake -S . -B "$root/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVONEL_BUILD_TESTS=ON -DTARVONEL_SANITIZE=ON
cmake --build "$root/sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/sanitize" -j "$jobs" --output-on-failure

echo "== fuzz (bounded)"
cmake -S . -B "$root/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVONEL_BUILD_TESTS=OFF -DTARVONEL_BUILD_GUI=OFF -DTARVONEL_BUILD_FUZZ=ON
cmake --build "$root/fuzz" -j "$jobs" --target tarvonel_fuzz_raw tarvonel_fuzz_ini
seconds=${TARVONEL_FUZZ_SECONDS:-30}
mkdir -p "$root/fuzz/corpus-raw" "$root/fuzz/corpus-ini"
"$root/fuzz/fuzz/tarvonel_fuzz_raw" -max_total_time="$seconds" -max_len=4096 \
  "$root/fuzz/corpus-raw" fuzz/corpus/raw examples
"$root/fuzz/fuzz/tarvonel_fuzz_ini" -max_total_time="$seconds" "$root/fuzz/corpus-ini" fuzz/corpus/ini

echo "== all tests passed"
