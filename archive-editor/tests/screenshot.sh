#!/bin/sh
# Writes pictures of an editor's main window with an open archive and of
# its tabulato preview, drawn under Xvfb:
#   screenshot.sh <build dir> [quintarch|ternarch] [picture] [preview picture]
set -eu
build=${1:?build dir}
game=${2:-quintarch}
out=${3:-/tmp/$game-main.png}
preview=${4:-/tmp/$game-preview.png}
# The X platform plugin leaks in its system libraries; that is not ours.
ASAN_OPTIONS=detect_leaks=0 ARCHIVE_GAME="$game" ARCHIVE_SCREENSHOT="$out" ARCHIVE_PREVIEW_SCREENSHOT="$preview" \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/archive_editor_tests" \
  --gtest_filter='EditorScreenshot.MainWindow:*TabulatoWindowTest.Screenshot*'
echo "$out $preview"
