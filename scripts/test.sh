#!/bin/bash
# Installs what is missing, builds everything with the sanitizers and runs every test;
# then the worker-thread rooms under the thread sanitizer, and the fuzz targets.
# Warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DWERROR=ON "${launcher[@]}"
cmake --build build-test -j"$jobs"
# The rooms without windows again, under the thread sanitizer: the engines' workers,
# the documents shared between threads, the settings written by several threads.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSAN=ON -DWERROR=ON \
  -DBUILD_BENCH=OFF "${launcher[@]}"
cmake --build build-tsan -j"$jobs" --target quick_tests
# The fuzz targets need clang's libFuzzer; they run as tests of their own build.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFUZZ=ON -DBUILD_BENCH=OFF -DWERROR=ON "${launcher[@]}"
cmake --build build-fuzz -j"$jobs" --target fuzz_targets
status=0
ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 600 || status=$?
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 -L quick -E '_NOT_BUILT$' || status=$?
ctest --test-dir build-fuzz --output-on-failure -L fuzz --timeout 600 || status=$?
exit $status
