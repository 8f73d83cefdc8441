// The tabulato's preview window and its print job.
#pragma once

namespace archive {

class FrmMdi;
struct EditDocRec;

// 1: the preview; 0: printed at once.
void RunArchiveTabulato(FrmMdi* main, const EditDocRec& doc, int mode);

}  // namespace archive
