#!/bin/bash
# Installs what is missing, builds the suite in Release and starts Quintor.
set -euo pipefail
cd "$(dirname "$0")/.."
# Qt aborts without a screen to draw on: say so before anything is built.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "Quintor ha bisogno di una sessione grafica: DISPLAY e WAYLAND_DISPLAY non sono impostate." >&2
  echo "Per provarlo senza schermo: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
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
