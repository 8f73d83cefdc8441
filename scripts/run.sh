#!/bin/bash
# Installs what is missing, builds the suite in Release and starts Quintor,
# or the program named first (quintally, ternally, quintarch, ternarch);
# the other arguments go to the program (files to open).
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
