#!/bin/sh
# Writes pictures, drawn under Xvfb, of the main window with two systems
# and two list windows: one per view mode (picture-grandi.png ...), the
# Finestre menu, a child window's own menu, the file dialog and the browse
# bar beside the picture itself: screenshot.sh <build dir> [picture]
set -eu
build=${1:?build dir}
out=${2:-/tmp/quintor-main.png}
bin="$build/quintor/shell/tests/bin/quintor_shell_tests"
# The X platform plugin leaks in its system libraries; that is not ours.
ASAN_OPTIONS=detect_leaks=0 QUINTOR_SCREENSHOT="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$bin" --gtest_filter=MainWindowTest.Screenshot
echo "$out"
