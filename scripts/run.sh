#!/bin/bash
# Installs what is missing, builds the suite in Release and starts Quintor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
missing=()
for prog in quintor quintally ternally quintarch ternarch; do
  [[ -x build/bin/$prog ]] || missing+=("$prog")
done
if ((${#missing[@]})); then
  echo "not built yet: ${missing[*]}"
fi
if [[ -x build/bin/quintor ]]; then
  exec build/bin/quintor "$@"
fi
echo "the main program (quintor) is not built yet; libraries are in build/bin"
