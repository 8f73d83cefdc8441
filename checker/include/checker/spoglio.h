// A results-check file as a checker reads and changes it.
//
// Root item "Magic" holds the game's magic; every root folder is a contest
// holding "Squadre" and one element per stored system. A stored system is
// a column file:
//
// the engines' column-file header (enginecommon/column_header.h) with the
// game's layout, whose user field starts with SpoglioHeaderRec (i32
// contest, i32 columns per slip with 0 read as 4, char[16] zero-padded
// date), then records of Game::recordSize bytes (5 or 6).
//
// Names and keys are element paths with "\" between names.
#pragma once

#include "checker/game.h"
#include "docstore.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace checker {

enum class OpenOutcome { Opened, Missing, Invalid, Empty };

// The box of a failed open, empty for Opened.
QString OpenMessage(OpenOutcome outcome, const QString& path);

struct Contest {
  QString name;          // the folder's name, also its key
  QStringList systems;   // element names, "Squadre" left out
  int elements = 0;      // "Squadre" included
};

struct SistemaHeader {
  int32_t columns = 0;
  int32_t contest = 0;
  int32_t perSlip = 4;
  int32_t slips = 0;
  QString date;
};

struct Column {
  bool annulled = false;
  uint8_t decoded[kDecodedSize] = {};
  uint8_t record[kMaxRecordSize] = {};
};

// "Directory" "Spoglio" of the game's settings: the results-check file the
// open dialog proposes; empty when a key or the value is missing.
QString ReadSpoglioSetting(const Game& game);

// The contest key of a system key ("" when it has no backslash).
QString ContestOf(const QString& systemKey);

class SpoglioFile {
 public:
  explicit SpoglioFile(const Game& game);
  ~SpoglioFile();
  SpoglioFile(const SpoglioFile&) = delete;
  SpoglioFile& operator=(const SpoglioFile&) = delete;

  const Game& game() const { return game_; }

  // Opens and checks the file and reads its contests. count: contests plus
  // every contest's elements, 0 unless opened. A file open before is closed
  // first. Nothing on disk changes whatever the outcome.
  OpenOutcome open(const QString& path, int* count = nullptr);
  // Compacts when an element was destroyed, then closes. Nothing when no
  // file is open.
  void close();
  bool isOpen() const { return handle_ != 0; }
  uint32_t handle() const { return handle_; }
  const QString& path() const { return path_; }

  const std::vector<Contest>& contests() const { return contests_; }

  bool readHeader(const QString& systemKey, SistemaHeader& out) const;
  // A record at or past the end reads as an empty column, not annulled.
  bool readColumn(const QString& systemKey, int32_t index, Column& out) const;
  // "Squadre" of a contest, teamsSize bytes; false when it cannot be read.
  bool readTeams(const QString& contestKey, std::vector<uint8_t>& out) const;

  // Sets (annul) or clears the annul bit of every record of slip s (from
  // 1) of a system, in place; nothing else of the records changes. The
  // records of an incomplete last slip that the slip window reads are
  // written too, past the system's count, so that the item grows and the
  // count stays. False when the item cannot be opened or a record cannot
  // be read or written; on success the file counts as changed.
  bool setSchedaAnnul(const QString& systemKey, int32_t s, int32_t perSlip, bool annul);

  // Destroys a contest folder or a system; the close then compacts. False
  // without a call when no file is open.
  bool deleteElement(const QString& key);
  // Rewrites the open file without the space of destroyed elements: a copy
  // in the file's own folder, synced, renamed over it, then reopened. On
  // any failure the file stays as it was and no temporary file is left.
  // False when the compacted file is not open afterwards.
  bool compact();

  bool modified() const { return modified_; }
  // A slip was annulled or restored, or an element deleted, since the open.
  bool changed() const { return changed_; }
  void setChanged() { changed_ = true; }

  // Called between the copy and the rename of a compaction; a hook for
  // tests that make the rename fail.
  static void setCompactionHook(std::function<void(const QString& temp)> hook);

 private:
  bool checkMagic() const;
  int fillContests();

  const Game& game_;
  uint32_t handle_ = 0;
  QString path_;
  bool modified_ = false;
  bool changed_ = false;
  std::vector<Contest> contests_;
};

// One stored system's records, read in blocks.
class RecordReader {
 public:
  RecordReader(const SpoglioFile& file, const QString& systemKey);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // False when the item or its header cannot be read.
  bool ok() const { return ok_; }
  const SistemaHeader& header() const { return header_; }
  // Records actually stored, at most the header's count.
  int32_t stored() const { return stored_; }
  // The next block of up to max records, followed by kMaxRecordSize zero
  // bytes; 0 at the end or on a failed read
  // (failed() tells which).
  int32_t next(const uint8_t*& records, int32_t max);
  bool failed() const { return failed_; }

 private:
  const Game& game_;
  ItemHandle item_{};
  bool itemOpen_ = false;
  SistemaHeader header_;
  int32_t stored_ = 0;
  int32_t read_ = 0;
  bool ok_ = false;
  bool failed_ = false;
  std::vector<uint8_t> block_;
};

}  // namespace checker
