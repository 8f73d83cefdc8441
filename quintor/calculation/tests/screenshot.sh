#!/bin/sh
# Writes pictures of the prognosis editors and of the reducer browser, drawn
# under Xvfb: screenshot.sh <build dir> [folder]
set -eu
build=${1:?build dir}
out=${2:-/tmp}
bin="$build/quintor/calculation/tests/bin/quintor_calculation_tests"
# The X platform plugin leaks in its system libraries; that is not ours.
ASAN_OPTIONS=detect_leaks=0 QUINTOR_SCREENSHOT="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$bin" --gtest_filter=PronostEditorEngine.Screenshot:PronostEditorEngine.EveryTeamPairAndMatchNumberShowsWhole:PronFileTest.Screenshot:QuoteEditorTest.Screenshot:ValoreColTest.Screenshot:SystemTestEngine.Screenshot:SystemTestEngine.ColumnAnalysisScreenshot:SommeOddsTest.Screenshot:StatisticsTest.Screenshot:HistoricalRun.Screenshot
echo "$out/fpronost.png $out/fpronost_squadre.png $out/fridbrowser.png $out/fpronfile.png $out/fpronfile_abilitato.png $out/fquote.png $out/fvalorecol.png $out/fdebug.png $out/fanalisicol_lista.png $out/fanalisicol_grafico.png $out/fsomma_quote.png $out/fstatistiche.png $out/fstatistiche_caselle.png $out/fdatinum.png $out/fstatistiche_storico.png"
