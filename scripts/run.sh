#!/bin/bash
# Installs what is missing, builds the programs of the suite and the three
# libraries they load in Release, and starts Quintor, or the program named
# first (quintally, ternally, quintarch, ternarch); the other arguments go
# to the program (files to open). The tests are built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
programs=(quintor quintally ternally quintarch ternarch)
libraries=(docstore quintcore ternacore)
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target "${programs[@]}" "${libraries[@]}"
prog=quintor
for p in "${programs[@]}"; do
  if [[ "${1:-}" == "$p" ]]; then
    prog=$p
    shift
    break
  fi
done
# Qt aborts without a screen to draw on: say so, now that all is built.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "$prog è pronto in build/bin, ma ha bisogno di una sessione grafica: DISPLAY e WAYLAND_DISPLAY non sono impostate." >&2
  echo "Per provarlo senza schermo, su uno schermo virtuale: xvfb-run -a -s \"-screen 0 1280x1024x24\" bash scripts/run.sh $prog" >&2
  exit 1
fi
exec "build/bin/$prog" "$@"
