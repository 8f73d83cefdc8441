#!/bin/bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON
cmake --build build-test -j"$jobs"
# The fuzz targets need clang's libFuzzer; they run as tests of their own build.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFUZZ=ON -DBUILD_BENCH=OFF
cmake --build build-fuzz -j"$jobs" --target fuzz_targets
status=0
ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 600 || status=$?
ctest --test-dir build-fuzz --output-on-failure -L fuzz --timeout 600 || status=$?
exit $status
