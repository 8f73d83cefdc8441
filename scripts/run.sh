#!/bin/bash
# Installs what is missing, builds the suite in Release and starts Quintor,
# or the program named first (quintally, ternally, quintarch, ternarch);
# the other arguments go to the program (files to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
programs=(quintor quintally ternally quintarch ternarch)
missing=()
for prog in "${programs[@]}"; do
  [[ -x build/bin/$prog ]] || missing+=("$prog")
done
if ((${#missing[@]})); then
  echo "not built yet: ${missing[*]}"
fi
prog=quintor
for p in "${programs[@]}"; do
  if [[ "${1:-}" == "$p" ]]; then
    prog=$p
    shift
    break
  fi
done
if [[ -x build/bin/$prog ]]; then
  exec "build/bin/$prog" "$@"
fi
echo "$prog is not built yet; libraries are in build/bin"
