#!/usr/bin/env bash
# Builds everything twice (plain, and with ASan + UBSan) and runs every test;
# the builds stop at any compiler warning (KESTRIX_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)
# The plain build also compiles the benchmarks (bench/), so they keep building;
# the tests are switched on by name, as a demo's build/ without GoogleTest has
# them off.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_TESTS=ON -DKESTRIX_BENCH=ON -DKESTRIX_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRIX_TESTS=ON -DKESTRIX_SANITIZE=ON -DKESTRIX_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
(cd build && ctest -j"$jobs" --output-on-failure) || status=1
(cd build-asan && ctest -j"$jobs" --output-on-failure -LE qemu) || status=1
# Every fuzz target for a few seconds, side by side, where clang has
# libFuzzer (fuzz/README.md gives the long run).
if command -v clang++ >/dev/null; then
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKESTRIX_FUZZ=ON -DKESTRIX_TESTS=OFF -DKESTRIX_WERROR=ON >/dev/null
  cmake --build build-fuzz -j"$jobs"
  bash fuzz/run.sh build-fuzz 5 || status=1
else
  echo "no clang++: the fuzz targets were only replayed (ctest)"
fi
exit $status
