#!/bin/bash
# Pictures of the windows, drawn under Xvfb, for a look by eye; they check
# nothing and stay out of CTest. Each room's picture program is built from
# its tests' own sources and fixtures.
#   scripts/screenshots.sh [folder of the pictures] [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-/tmp/quintor-screenshots}")
build=${2:-build-test}
mkdir -p "$out"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target screenshots
programs=(archive_editor_screenshots quintor_conditions_screenshots quintor_shell_screenshots
  quintor_printing_screenshots quintor_calculation_screenshots quintor_calcwindows_screenshots)
# The picture tests, and the tests that leave a picture on the way.
filter='*Screenshot*:PronostEditorEngine.EveryTeamPairAndMatchNumberShowsWhole:DraftPrinter.CancelledFromItsWindow'
filter+=':DraftPrinter.ThePageInPrintInItsWindow:ProspettoWindow.GoToPageCancelledPrintAndStoredLayout'
status=0
for name in "${programs[@]}"; do
  program=$(find "$build" -name "$name" -type f -executable -print -quit)
  if [ -z "$program" ]; then
    echo "$name was not built" >&2
    status=1
    continue
  fi
  # The X platform plugin leaks in its system libraries; that is not ours.
  QS_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 \
    ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --gtest_filter="$filter" || status=1
done
echo "pictures in $out"
exit $status
