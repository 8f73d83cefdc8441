#include "checker/spoglio.h"

#include "checker/bindings.h"
#include "registry/registry.h"
#include "safewrite/safewrite.h"
#include "shell/text.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace checker {
namespace {

using enginecommon::ColumnFileHeader;
constexpr uint32_t kHeaderSize = ColumnFileHeader::kSize;
// What a stored system must hold of the header: up to the end of
// SpoglioHeaderRec; the rest is never read.
constexpr uint32_t kReadHeaderSize = ColumnFileHeader::kUserOffset + 24;
constexpr char kTeamsItem[] = "Squadre";

// Names inside the file are in the documents' code page; the file's own
// path is in the file system's bytes.
std::string ansi(const QString& s) { return shell::ToAnsi(s); }
std::string fsPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::function<void(const QString&)>& compactionHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

bool seekTo(ItemHandle& h, uint64_t offset) {
  const uint32_t words[2] = {uint32_t(offset), uint32_t(offset >> 32)};
  return Docstore().SeekItem(&h, words) != 0;
}

// Both header parts of an open system item, from its start.
bool readHeaderOf(const Game& game, ItemHandle& h, SistemaHeader& out) {
  // A read past the end gives nothing and no error: an item too short for
  // the header is no system.
  ElementInfoRec info{};
  ElementStatusRec scratch{};
  if (!Docstore().StatItem(&h, &info, &scratch)) return false;
  if ((uint64_t(info.sizeHigh) << 32 | info.sizeLow) < kReadHeaderSize) return false;
  ColumnFileHeader head(game.columnLayout);
  if (!Docstore().ReadItem(&h, head.bytes(), kReadHeaderSize)) return false;
  const uint8_t* user = head.userData();
  const int32_t count = int32_t(head.count());
  out.columns = std::max(count, 0);
  out.contest = int32_t(qFromLittleEndian<uint32_t>(user));
  const int32_t perSlip = int32_t(qFromLittleEndian<uint32_t>(user + 4));
  // 0 is the writers' "default"; a negative count from a damaged file is
  // read the same way rather than dividing by it.
  out.perSlip = perSlip > 0 ? perSlip : 4;
  out.slips = int32_t((int64_t(out.columns) + out.perSlip - 1) / out.perSlip);
  out.date = shell::BytesToString(user + 8, 16);
  return true;
}

// The copies ("TTL" and six letters or digits) and their journals that a
// compaction killed before its rename left in the folder. One that a
// compaction running now holds is locked, and kept.
void removeLeftoverCopies(const QString& folder) {
  const QByteArray dir = QFile::encodeName(folder);
  DIR* d = ::opendir(dir.constData());
  if (d == nullptr) return;
  const auto copyName = [](std::string_view name) {
    if (name.size() != 9 || name.substr(0, 3) != "TTL") return false;
    return std::all_of(name.begin() + 3, name.end(), [](char c) { return std::isalnum(uchar(c)) != 0; });
  };
  const auto ours = [](const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
  };
  std::vector<std::string> copies, journals;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    constexpr std::string_view kJournal = "-journal";
    if (copyName(name))
      copies.emplace_back(name);
    else if (name.size() == 1 + 9 + kJournal.size() && name[0] == '.' && name.substr(10) == kJournal &&
             copyName(name.substr(1, 9)))
      journals.emplace_back(name.substr(1, 9));
  }
  ::closedir(d);
  const std::string base = dir.toStdString() + "/";
  for (const std::string& name : copies) {
    const std::string path = base + name;
    if (!ours(path)) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free) {
      const std::string journal = base + "." + name + "-journal";
      if (ours(journal)) ::unlink(journal.c_str());
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  // A journal whose copy is gone belongs to nothing.
  for (const std::string& name : journals) {
    const std::string journal = base + "." + name + "-journal";
    struct stat st;
    if (::lstat((base + name).c_str(), &st) != 0 && errno == ENOENT && ours(journal)) ::unlink(journal.c_str());
  }
}

}  // namespace

QString OpenMessage(OpenOutcome outcome, const QString& path) {
  switch (outcome) {
    case OpenOutcome::Opened: return QString();
    case OpenOutcome::Missing: return QStringLiteral("Impossibile aprire ") + path;
    case OpenOutcome::Invalid: return path + QStringLiteral(" è un file non valido o in uso da altre applicazioni.");
    case OpenOutcome::Empty: return path + QStringLiteral(" non contiene sviluppi");
  }
  return QString();
}

QString ReadSpoglioSetting(const Game& game) {
  registry::Key k = registry::Key::root(registry::Hive::CurrentUser);
  for (const char* name : {"Software", "Ardeno", game.settingsProduct, "1.0", "Directory"}) {
    registry::Key next;
    if (registry::openKey(k, name, next) != registry::kOk) return QString();
    k = next;
  }
  char buffer[260] = {};
  uint32_t length = sizeof buffer;
  if (registry::queryValue(k, "Spoglio", nullptr, buffer, &length) != registry::kOk) return QString();
  return shell::BytesToString(buffer, length);
}

QString ContestOf(const QString& systemKey) {
  const int slash = systemKey.indexOf(QLatin1Char('\\'));
  return slash < 0 ? QString() : systemKey.left(slash);
}

SpoglioFile::SpoglioFile(const Game& game) : game_(game) {}

SpoglioFile::~SpoglioFile() { close(); }

void SpoglioFile::setCompactionHook(std::function<void(const QString&)> hook) { compactionHook() = std::move(hook); }

OpenOutcome SpoglioFile::open(const QString& path, int* count) {
  close();
  if (count) *count = 0;
  changed_ = false;
  path_ = path;
  removeLeftoverCopies(QFileInfo(path).absolutePath());
  handle_ = Docstore().OpenXFile(fsPath(path).c_str(), 0, 0);
  if (handle_ == 0) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return OpenOutcome::Missing;
    return OpenOutcome::Invalid;
  }
  if (!checkMagic()) {
    close();
    return OpenOutcome::Invalid;
  }
  const int n = fillContests();
  if (n == 0) {
    close();
    return OpenOutcome::Empty;
  }
  if (count) *count = n;
  return OpenOutcome::Opened;
}

bool SpoglioFile::checkMagic() const {
  uint8_t magic[4] = {};
  if (!Docstore().GetItem(handle_, "Magic", magic, sizeof magic, nullptr)) return false;
  return qFromLittleEndian<uint32_t>(magic) == game_.magic;
}

// Contests are the root's folders in the storage's order; a contest that
// cannot be enumerated or holds nothing at all makes the file unusable.
int SpoglioFile::fillContests() {
  contests_.clear();
  DocstoreApi& ds = Docstore();
  EnumContext ctx{};
  ElementStatusRec scratch{};
  ElementInfoRec info{};
  if (!ds.EnumStart(handle_, nullptr, &ctx, &scratch)) return 0;
  uint32_t r;
  while ((r = ds.EnumGetNext(&ctx, &scratch, &info)) == 0)
    if (info.kind == 1) contests_.push_back(Contest{shell::BytesToString(info.name), {}, 0});
  ds.EnumStop(handle_, &ctx, &scratch);
  if (r != 1) contests_.clear();

  int count = int(contests_.size());
  for (Contest& c : contests_) {
    EnumContext cctx{};
    ElementStatusRec cscratch{};
    if (!ds.EnumStart(handle_, ansi(c.name).c_str(), &cctx, &cscratch)) {
      count = 0;
      break;
    }
    while ((r = ds.EnumGetNext(&cctx, &cscratch, &info)) == 0) {
      ++c.elements;
      const QString name = shell::BytesToString(info.name);
      if (name.compare(QLatin1String(kTeamsItem), Qt::CaseInsensitive) != 0) c.systems.push_back(name);
    }
    ds.EnumStop(handle_, &cctx, &cscratch);
    if (r != 1 || c.elements == 0) {
      count = 0;
      break;
    }
    count += c.elements;
  }
  if (count == 0) contests_.clear();
  return count;
}

bool SpoglioFile::readHeader(const QString& systemKey, SistemaHeader& out) const {
  if (handle_ == 0) return false;
  ItemHandle h{};
  if (!Docstore().OpenItem(handle_, ansi(systemKey).c_str(), 0, &h)) return false;
  SistemaHeader read;
  const bool ok = readHeaderOf(game_, h, read);
  Docstore().CloseItem(&h);
  if (ok) out = read;
  return ok;
}

bool SpoglioFile::readColumn(const QString& systemKey, int32_t index, Column& out) const {
  if (handle_ == 0 || index < 0) return false;
  ItemHandle h{};
  if (!Docstore().OpenItem(handle_, ansi(systemKey).c_str(), 0, &h)) return false;
  Column c;
  // A short read leaves the buffer alone: past the end the record stays 0.
  const bool ok = seekTo(h, kHeaderSize + uint64_t(index) * game_.recordSize) &&
                  Docstore().ReadItem(&h, c.record, game_.recordSize);
  Docstore().CloseItem(&h);
  if (!ok) return false;
  c.annulled = game_.annulled(c.record);
  game_.decode(c.record, c.decoded);
  out = c;
  return true;
}

bool SpoglioFile::readTeams(const QString& contestKey, std::vector<uint8_t>& out) const {
  if (handle_ == 0) return false;
  std::vector<uint8_t> bytes(game_.teamsSize, 0);
  const std::string path = ansi(contestKey + QLatin1Char('\\') + QLatin1String(kTeamsItem));
  if (!Docstore().GetItem(handle_, path.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr)) return false;
  out = std::move(bytes);
  return true;
}

// The whole slip is set to one state, whatever mix of bits it holds (a
// write that failed half-way may have left one): flipping each record's own
// bit would keep such a slip mixed for good.
bool SpoglioFile::setSchedaAnnul(const QString& systemKey, int32_t s, int32_t perSlip, bool annul) {
  if (handle_ == 0 || s < 1 || perSlip < 1) return false;
  DocstoreApi& ds = Docstore();
  ItemHandle h{};
  if (!ds.OpenItem(handle_, ansi(systemKey).c_str(), 0, &h)) return false;
  ElementInfoRec info{};
  ElementStatusRec scratch{};
  bool ok = ds.StatItem(&h, &info, &scratch) != 0;
  const uint64_t size = uint64_t(info.sizeHigh) << 32 | info.sizeLow;
  const int64_t stored = size > kHeaderSize ? int64_t((size - kHeaderSize) / game_.recordSize) : 0;
  // Records past the item's end matter only where the slip window reads
  // them (its cross follows the last column read); no more are added.
  const int64_t first = (int64_t(s) - 1) * perSlip;
  const int64_t last = std::max(std::min(first + perSlip, stored), first + std::min(perSlip, game_.slipColumns));
  const size_t rs = game_.recordSize;
  std::vector<uint8_t> block(size_t(last - first) * rs + kMaxRecordSize, 0);
  const uint64_t offset = kHeaderSize + uint64_t(first) * rs;
  ok = ok && seekTo(h, offset) && ds.ReadItem(&h, block.data(), uint32_t((last - first) * int64_t(rs)));
  if (ok) {
    for (int64_t i = 0; i < last - first; ++i) game_.setAnnulled(&block[size_t(i) * rs], annul);
    ok = seekTo(h, offset) && ds.WriteItem(&h, block.data(), uint32_t((last - first) * int64_t(rs)));
  }
  ds.CloseItem(&h);
  if (ok) changed_ = true;
  return ok;
}

bool SpoglioFile::deleteElement(const QString& key) {
  if (handle_ == 0) return false;
  // Set first: a half-done destroy still leaves space to reclaim.
  modified_ = true;
  changed_ = true;
  return Docstore().DestroyElement(handle_, ansi(key).c_str(), nullptr) != 0;
}

// The copy is made beside the file, so that the rename that replaces it is
// one atomic step on one file system: the file is either the old one or
// the whole compacted copy, never a half-written mix.
bool SpoglioFile::compact() {
  if (handle_ == 0) return false;
  DocstoreApi& ds = Docstore();
  const QFileInfo info(path_);
  QByteArray temp = QFile::encodeName(QDir(info.absolutePath()).filePath(QStringLiteral("TTLXXXXXX")));
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  ::close(fd);
  const QString tempPath = QFile::decodeName(temp);
  auto discard = [&] { ::unlink(temp.constData()); };

  const uint32_t out = ds.CreateXFile(fsPath(tempPath).c_str());
  if (out == 0) {
    discard();
    return false;
  }
  const bool copied = ds.CopyTo(handle_, out) != 0;
  const bool closed = ds.CloseXFile(out) != 0;
  if (!copied || !closed) {
    discard();
    return false;
  }
  ds.CloseXFile(handle_);
  handle_ = 0;
  if (compactionHook()) compactionHook()(tempPath);
  // A file that another holder has open is never replaced under it.
  safewrite::Options options;
  options.holdTargetLock = true;
  const bool renamed = safewrite::Publish(temp.toStdString(), QFile::encodeName(path_).toStdString(), options);
  if (!renamed) discard();
  handle_ = ds.OpenXFile(fsPath(path_).c_str(), 0, 0);
  return renamed && handle_ != 0;
}

void SpoglioFile::close() {
  if (handle_ == 0) return;
  if (modified_) {
    compact();
    modified_ = false;
  }
  if (handle_ != 0) Docstore().CloseXFile(handle_);
  handle_ = 0;
  contests_.clear();
}

// ---- RecordReader ----

RecordReader::RecordReader(const SpoglioFile& file, const QString& systemKey) : game_(file.game()) {
  if (!file.isOpen()) return;
  DocstoreApi& ds = Docstore();
  if (!ds.OpenItem(file.handle(), ansi(systemKey).c_str(), 0, &item_)) return;
  itemOpen_ = true;
  if (!readHeaderOf(game_, item_, header_)) return;
  ElementInfoRec info{};
  ElementStatusRec scratch{};
  if (!ds.StatItem(&item_, &info, &scratch)) return;
  const uint64_t size = uint64_t(info.sizeHigh) << 32 | info.sizeLow;
  // Records past the stored ones read as empty columns, which never score.
  const uint64_t present = size > kHeaderSize ? (size - kHeaderSize) / game_.recordSize : 0;
  stored_ = int32_t(std::min<uint64_t>(present, uint64_t(header_.columns)));
  ok_ = seekTo(item_, kHeaderSize);
}

RecordReader::~RecordReader() {
  if (itemOpen_) Docstore().CloseItem(&item_);
}

int32_t RecordReader::next(const uint8_t*& records, int32_t max) {
  if (!ok_ || failed_ || read_ >= stored_ || max <= 0) return 0;
  const int32_t n = std::min(max, stored_ - read_);
  // Room behind the last record for the engine's longer record.
  block_.assign(size_t(n) * game_.recordSize + kMaxRecordSize, 0);
  if (!Docstore().ReadItem(&item_, block_.data(), uint32_t(size_t(n) * game_.recordSize))) {
    failed_ = true;
    return 0;
  }
  read_ += n;
  records = block_.data();
  return n;
}

}  // namespace checker
