// The broadcast update: the newest update archive of the acquisition
// program's folder is unpacked by an outside extractor and its contest
// file read into the current contest.
#pragma once

#include "shell/settings.h"

#include <QString>
#include <QStringList>

namespace quintor {

inline constexpr const char* kEtereCnf = "qtor2.cnf";

// The extractor (default "unzip", looked up on PATH unless a path is
// given) and the archive password, kept under "Acquisizione".
QString EtereExtractor();
QString EterePassword();
bool WriteEtereSettings(const QString& extractor, const QString& password);

// The extractor's arguments for one member of an archive. "unzip" gets
// its own options; any other extractor the classic form "-s<pwd>", "-o",
// archive, member, folder. The password is on the command line, where
// other local users can see it: the extractors take it no other way.
QStringList EtereExtractorArguments(const QString& extractor, const QString& password, const QString& archive,
                                    const QString& member, const QString& folder);

// Reads a contest file into r and deletes it; false when it cannot be
// opened or is no regular file of at most 64 KB (a link is not followed).
// Fields that cannot be read keep their values.
bool ReadEtereCnf(const QString& path, shell::ConcorsoRec& r);

// The extractor unpacks into a new private folder, sees the archive under
// a plain name there, and no file it writes grows past 64 KB.
void AcquireEtereUpdate();

}  // namespace quintor
