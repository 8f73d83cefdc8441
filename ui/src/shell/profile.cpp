/*
 * Reads and writes single values in an INI file. Both functions load the file as decoded lines and
 * walk them with the same helpers, so they agree on what a section and a key are. Names compare
 * without regard to case, and the first matching section is the one used. A write puts the whole
 * file back in the encoding it was read in, with other lines keeping their text.
 */
#include "shell/profile.h"

#include "shell/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <vector>

namespace shell {
namespace {

// The file's lines, decoded: UTF-8 when the bytes are UTF-8, else the
// 8-bit code page the acquisition program writes.
struct Profile {
  std::vector<QString> lines;
  bool utf8 = true;
  // One CRLF anywhere in the file is enough to have every line written back with CRLF.
  QByteArray eol = "\n";
};

// False means that the file could not be opened. An empty file loads as no lines, because the
// single empty piece that split returns is dropped at the end.
bool load(const QString& path, Profile& p) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  p.utf8 = !utf8.hasError();
  if (!p.utf8) text = FromAnsi(std::string_view(bytes.constData(), size_t(bytes.size())));
  if (bytes.contains("\r\n")) p.eol = "\r\n";
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    p.lines.push_back(line);
  }
  if (!p.lines.empty() && p.lines.back().isEmpty()) p.lines.pop_back();  // the last line's end
  return true;
}

QString trimmed(const QString& s) { return s.trimmed(); }

// The section a line opens, or a null text for other lines.
QString sectionOf(const QString& line) {
  const QString t = trimmed(line);
  if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return QString();
  return trimmed(t.mid(1, t.size() - 2));
}

// A line needs at least one character before the "=". One pair of quotes round the value is taken
// off, so Path="a b" gives a b; a lone quote stays.
bool keyLine(const QString& line, QString& key, QString& value) {
  const QString t = trimmed(line);
  if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return false;
  const qsizetype eq = t.indexOf(QLatin1Char('='));
  if (eq <= 0) return false;
  key = trimmed(t.left(eq));
  value = trimmed(t.mid(eq + 1));
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    value = value.mid(1, value.size() - 2);
  return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// The value is assigned on success alone, so a caller may fill it with a default first.
bool ReadProfileString(const QString& file, const QString& section, const QString& key, QString& value) {
  Profile p;
  if (!load(file, p)) return false;
  bool inSection = false;
  for (const QString& line : p.lines) {
    const QString s = sectionOf(line);
    if (!s.isNull()) {
      if (inSection) return false;  // only the first matching section counts
      inSection = same(s, section);
      continue;
    }
    QString k, v;
    if (inSection && keyLine(line, k, v) && same(k, key)) {
      value = v;
      return true;
    }
  }
  return false;
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value) {
  Profile p;
  // A missing file is started from nothing, but one that exists and can't be opened ends the call,
  // or its other entries would be lost.
  if (QFileInfo::exists(file) && !load(file, p)) return false;
  const QString entry = key + QLatin1Char('=') + value;
  bool inSection = false;
  bool sectionSeen = false;
  qsizetype insertAt = -1;  // after the section's last key
  bool done = false;
  for (size_t i = 0; i < p.lines.size() && !done; ++i) {
    const QString s = sectionOf(p.lines[i]);
    if (!s.isNull()) {
      if (inSection) break;  // the first matching section ends here
      inSection = same(s, section);
      if (inSection) {
        sectionSeen = true;
        insertAt = qsizetype(i) + 1;
      }
      continue;
    }
    QString k, v;
    if (!inSection || !keyLine(p.lines[i], k, v)) continue;
    if (same(k, key)) {
      // The key keeps the spelling found in the file; blanks round the "=" and quotes round the
      // old value go.
      p.lines[i] = k + QLatin1Char('=') + value;
      done = true;
    } else {
      insertAt = qsizetype(i) + 1;
    }
  }
  if (!done) {
    if (sectionSeen) {
      p.lines.insert(p.lines.begin() + insertAt, entry);
    } else {
      p.lines.push_back(QLatin1Char('[') + section + QLatin1Char(']'));
      p.lines.push_back(entry);
    }
  }
  QByteArray out;
  for (const QString& line : p.lines) {
    if (p.utf8) {
      out += line.toUtf8();
    } else {
      const std::string bytes = ToAnsi(line);
      out.append(bytes.data(), qsizetype(bytes.size()));
    }
    out += p.eol;
  }
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  // QSaveFile writes to a temporary file and replaces the real one at commit, so a failed write
  // leaves the old content in place.
  QSaveFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(out) != out.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

}  // namespace shell
