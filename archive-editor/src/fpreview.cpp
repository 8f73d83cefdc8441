#include "archive/fpreview.h"

namespace archive {

void RunArchiveTabulato(FrmMdi*, const EditDocRec&, int) {}

}  // namespace archive
