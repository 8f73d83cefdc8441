// The program's printer left on a PDF file an earlier report's dialog
// chose, for the jobs that must ask for a file of their own.
#pragma once

#include <QByteArray>
#include <QString>

namespace ui {
class ScriptedPrompts;
}

namespace qtest {

class EarlierPdf {
 public:
  // earlier is made with a few bytes and the program's printer writes
  // into it; the next print dialog answered chooses pdf.
  EarlierPdf(const QString& earlier, const QString& pdf, ui::ScriptedPrompts& prompts);
  ~EarlierPdf();  // the program's printer back on no file
  EarlierPdf(const EarlierPdf&) = delete;
  EarlierPdf& operator=(const EarlierPdf&) = delete;
  // The earlier file holds what it held and the program's printer still
  // points at it.
  bool untouched() const;

 private:
  QString earlier_;
};

}  // namespace qtest
