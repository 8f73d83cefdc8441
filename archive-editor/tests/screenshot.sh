#!/bin/sh
# Writes a picture of an editor's main window with an open archive, drawn
# under Xvfb: screenshot.sh <build dir> [quintarch|ternarch] [picture]
set -eu
build=${1:?build dir}
game=${2:-quintarch}
out=${3:-/tmp/$game-main.png}
# The X platform plugin leaks in its system libraries; that is not ours.
ASAN_OPTIONS=detect_leaks=0 ARCHIVE_GAME="$game" ARCHIVE_SCREENSHOT="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/archive_editor_tests" --gtest_filter=EditorScreenshot.MainWindow
echo "$out"
