/*
 * Turns the text of a hive into a tree of Nodes and back, and holds the tree's own lookups and
 * edits. Parser cuts the source into lines, and each key line picks the Node that the value lines
 * after it fill. The formatter walks the tree depth first and writes a form the Parser accepts, so
 * the two must be changed together. Names and text are code page 1252 in the tree and UTF-8 in the
 * file. Children stay sorted without case and values have an index by folded name, and all lookups
 * rely on both.
 */
#include "hive.h"

#include "text/codepage.h"

#include <byteorder/little_endian.h>

#include <algorithm>
#include <cstring>

namespace registry {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
// Hex lists wrap after this column, as the registry editor's own export does.
constexpr size_t kWrapColumn = 76;

bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // A plain char may be signed; without the cast a byte such as 0xE9 would be negative and count
    // as a control.
    const auto b = static_cast<uint8_t>(c);
    return b < 0x20 || b == 0x7F;
  });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 1..maxDigits hex digits from the front of s.
bool takeHex(std::string_view& s, size_t maxDigits, uint32_t& out) {
  // A further hex digit after maxDigits is an error, not the start of the next item: with a limit
  // of 2, "1f," gives 0x1f and leaves ",", while "1ff" fails. On failure s is not advanced.
  size_t n = 0;
  out = 0;
  while (n < s.size() && n < maxDigits && hexDigit(s[n]) >= 0) {
    out = (out << 4) | static_cast<uint32_t>(hexDigit(s[n]));
    ++n;
  }
  if (n == 0 || (n < s.size() && hexDigit(s[n]) >= 0)) return false;
  s.remove_prefix(n);
  return true;
}

// Reads a hive in one pass. lines_ holds views into the source, which must outlive the Parser, and
// line_ is the one position shared by parse and hexList.
class Parser {
 public:
  Parser(std::string_view source, Hive hive) : hive_(hive) {
    if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
    while (!source.empty()) {
      const size_t nl = source.find('\n');
      // Trimming the right end also drops the carriage return of a CRLF ending. Spaces inside a
      // quoted string are kept, since the closing quote stands after them.
      lines_.push_back(trimRight(source.substr(0, nl)));
      if (nl == std::string_view::npos) break;
      source.remove_prefix(nl + 1);
    }
  }

  Status parse(Node& root) {
    // A reference, not a copy: hexList moves line_ over continuation lines, and this loop must go
    // on after them instead of reading them as new entries.
    size_t& i = line_;
    while (i < lines_.size() && lines_[i].empty()) ++i;
    if (i == lines_.size() || lines_[i] != kHeader) return kCorrupt;
    Node* current = nullptr;
    for (++i; i < lines_.size(); ++i) {
      const std::string_view line = trimLeft(lines_[i]);
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        current = keyLine(line, root);
        if (!current) return kCorrupt;
      } else if (line.front() == '"' || line.front() == '@') {
        // A value before the first key line has no Node to go to and makes the text corrupt.
        if (!current || !valueLine(line, *current)) return kCorrupt;
      } else {
        return kCorrupt;
      }
    }
    return kOk;
  }

 private:
  static bool toCp1252(std::string_view utf8, std::string& out) {
    return text::utf8ToCp1252Exact(utf8, out);
  }

  Node* keyLine(std::string_view line, Node& root) {
    if (line.size() < 2 || line.back() != ']') return nullptr;
    const std::string_view path = line.substr(1, line.size() - 2);
    const size_t cut = path.find('\\');
    // Only the first name is compared with the hive; with no backslash, cut is npos and the whole
    // path is that name, so the line means the root.
    if (!text::equalNoCase(path.substr(0, cut), hiveName(hive_))) return nullptr;
    Node* node = &root;
    if (cut == std::string_view::npos) return node;
    std::string_view rest = path.substr(cut + 1);
    // For "HKEY_CURRENT_USER\A\B" A is made at depth 1 and B at depth 2. A doubled or trailing
    // backslash gives an empty name, which isValidKeyName refuses. A key listed twice reaches the
    // same Node again, so its values are merged.
    for (size_t depth = 1;; ++depth) {
      const size_t next = rest.find('\\');
      std::string name;
      if (depth > kMaxKeyDepth || !toCp1252(rest.substr(0, next), name) ||
          !isValidKeyName(name)) {
        return nullptr;
      }
      node = &node->childOrNew(name);
      if (next == std::string_view::npos) return node;
      rest.remove_prefix(next + 1);
    }
  }

  // A quoted string with the escapes \\ and \" from the front of s.
  static bool takeQuoted(std::string_view& s, std::string& utf8) {
    if (s.empty() || s.front() != '"') return false;
    utf8.clear();
    size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
      if (s[i] == '\\') {
        // A backslash must be followed by a backslash or a quote; skipping it here lets an escaped
        // quote through without ending the string.
        if (i + 1 == s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return false;
        ++i;
      }
      utf8 += s[i];
    }
    if (i == s.size()) return false;
    s.remove_prefix(i + 1);
    return true;
  }

  bool valueLine(std::string_view s, Node& key) {
    std::string name;
    // The unnamed value is written only as @ and keeps an empty name; a quoted empty name is
    // refused below.
    if (s.front() == '@') {
      s.remove_prefix(1);
    } else {
      std::string utf8;
      if (!takeQuoted(s, utf8) || !toCp1252(utf8, name) || name.empty() ||
          !isValidValueName(name)) {
        return false;
      }
    }
    s = trimLeft(s);
    if (s.empty() || s.front() != '=') return false;
    s = trimLeft(s.substr(1));

    Value v;
    if (!s.empty() && s.front() == '"') {
      std::string utf8, bytes;
      if (!takeQuoted(s, utf8) || !trimLeft(s).empty() || !toCp1252(utf8, bytes)) return false;
      v.type = kRegSz;
      v.data.assign(bytes.begin(), bytes.end());
      // The quoted form leaves out the terminating zero, so it is put back; quotable relies on
      // this.
      v.data.push_back(0);
    } else if (s.substr(0, 6) == "dword:") {
      s.remove_prefix(6);
      uint32_t d;
      if (!takeHex(s, 8, d) || !trimLeft(s).empty()) return false;
      v.type = kRegDword;
      const size_t at = v.data.size();
      v.data.resize(at + 4);
      byteorder::StoreLE32(v.data.data() + at, d);
    } else if (s.substr(0, 4) == "hex:") {
      s.remove_prefix(4);
      v.type = kRegBinary;
      if (!hexList(s, v.data)) return false;
    } else if (s.substr(0, 4) == "hex(") {
      s.remove_prefix(4);
      if (!takeHex(s, 8, v.type) || s.substr(0, 2) != "):") return false;
      s.remove_prefix(2);
      if (!hexList(s, v.data)) return false;
    } else {
      return false;
    }
    // The same limit as setValue, here counted with the terminating zero of a quoted string. A
    // name given twice keeps its first place and takes the later value.
    if (v.data.size() > kMaxValueLength) return false;

    key.putValue(name, std::move(v));
    return true;
  }

  // Comma-separated bytes; a backslash at the end of a line continues the
  // list on the next one.
  bool hexList(std::string_view s, std::vector<uint8_t>& out) {
    // Bytes and commas must alternate across line breaks too, so this flag outlives a
    // continuation. An empty list gives no bytes, and a comma at the very end is accepted:
    // "01,02," gives two bytes.
    bool wantByte = true;
    for (;;) {
      s = trimLeft(s);
      if (s.empty()) return true;
      if (s.front() == '\\') {
        // Only blanks may follow the backslash, and there must be a next line to go on with.
        if (!trimLeft(s.substr(1)).empty() || line_ + 1 >= lines_.size()) return false;
        s = lines_[++line_];
        continue;
      }
      if (wantByte) {
        uint32_t b;
        if (!takeHex(s, 2, b)) return false;
        out.push_back(static_cast<uint8_t>(b));
        wantByte = false;
      } else if (s.front() == ',') {
        s.remove_prefix(1);
        wantByte = true;
      } else {
        return false;
      }
    }
  }

  Hive hive_;
  std::vector<std::string_view> lines_;
  size_t line_ = 0;
};

void appendQuoted(std::string& out, std::string_view cp1252) {
  out += '"';
  // Escaping works on the UTF-8 bytes, as takeQuoted does; the bytes of a multi-byte character are
  // all 0x80 or above and never match a backslash or quote.
  for (char c : text::cp1252ToUtf8(cp1252)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// A REG_SZ takes the quoted form only when reading that form back gives the
// same bytes: one terminating zero, and nothing that would break the line.
bool quotable(const Value& v) {
  if (v.type != kRegSz || v.data.empty() || v.data.back() != 0) return false;
  const std::string_view body(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1);
  if (body.find('\0') != std::string_view::npos || hasControl(body)) return false;
  // The code page's five undefined bytes read as invisible controls.
  return body.find_first_of("\x81\x8D\x8F\x90\x9D") == std::string_view::npos;
}

void appendValue(std::string& out, const NamedValue& nv) {
  const size_t lineStart = out.size();
  if (nv.name.empty()) {
    out += '@';
  } else {
    appendQuoted(out, nv.name);
  }
  out += '=';
  const Value& v = nv.value;
  if (quotable(v)) {
    appendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()),
                                       v.data.size() - 1));
    out += '\n';
    return;
  }
  static const char kDigits[] = "0123456789abcdef";
  // A kRegDword value of another length can't be written as one number and falls through to the
  // typed hex list, which keeps its bytes as they are.
  if (v.type == kRegDword && v.data.size() == 4) {
    const uint32_t d = byteorder::LoadLE32(v.data.data());
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(d >> shift) & 0xF];
    out += '\n';
    return;
  }
  if (v.type == kRegBinary) {
    out += "hex:";
  } else {
    out += "hex(";
    char buf[9];
    int n = 0;
    uint32_t t = v.type;
    // Digits come out lowest first and are reversed below: 0x10 is stored as '0', '1' and written
    // as "10". The loop runs once for type 0, and 32 bits need at most 8 places of buf.
    do {
      buf[n++] = kDigits[t & 0xF];
      t >>= 4;
    } while (t);
    while (n) out += buf[--n];
    out += "):";
  }
  size_t column = out.size() - lineStart;
  for (size_t i = 0; i < v.data.size(); ++i) {
    out += kDigits[v.data[i] >> 4];
    out += kDigits[v.data[i] & 0xF];
    column += 2;
    if (i + 1 < v.data.size()) {
      out += ',';
      ++column;
      // Breaks only after a comma with a byte still to come. A line opening with "a"=hex: starts
      // at column 8 and breaks after 23 bytes, as 8 + 23 * 3 = 77; the next starts at 2 and takes
      // 25.
      if (column > kWrapColumn) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
  out += '\n';
}

// path is one buffer for the whole recursion: each child adds its name and the resize takes it off
// again, so siblings start from the parent's path. Keys without values are written too, or they
// would be lost on the next read.
void appendKey(std::string& out, const Node& node, std::string& path) {
  out += '[';
  out += path;
  out += "]\n";
  for (const NamedValue& nv : node.values) appendValue(out, nv);
  out += '\n';
  for (const auto& child : node.children) {
    const size_t keep = path.size();
    path += '\\';
    path += text::cp1252ToUtf8(child->name);
    appendKey(out, *child, path);
    path.resize(keep);
  }
}

}  // namespace

namespace {

std::vector<std::unique_ptr<Node>>::iterator lowerBound(std::vector<std::unique_ptr<Node>>& v,
                                                        std::string_view n) {
  // Finds the first child not ordered before n, which is either the match or the place to insert.
  // With "Alpha" and "Gamma", "beta" lands on "Gamma"; callers must still compare the name.
  return std::lower_bound(v.begin(), v.end(), n,
                          [](const std::unique_ptr<Node>& c, std::string_view name) {
                            return text::compareNoCase(c->name, name) < 0;
                          });
}

}  // namespace

Node* Node::child(std::string_view n) {
  auto at = lowerBound(children, n);
  return at != children.end() && text::equalNoCase((*at)->name, n) ? at->get() : nullptr;
}

const Node* Node::child(std::string_view n) const { return const_cast<Node*>(this)->child(n); }

Node& Node::childOrNew(std::string_view n, bool* created) {
  auto at = lowerBound(children, n);
  const bool isNew = at == children.end() || !text::equalNoCase((*at)->name, n);
  if (created) *created = isNew;
  if (!isNew) return **at;
  auto node = std::make_unique<Node>();
  node->name = std::string(n);
  // Inserting at the found place keeps the order the binary search needs. The Node itself is on
  // the heap, so references to it survive later inserts among its siblings.
  return **children.insert(at, std::move(node));
}

bool Node::removeChild(std::string_view n) {
  auto at = lowerBound(children, n);
  if (at == children.end() || !text::equalNoCase((*at)->name, n)) return false;
  children.erase(at);
  return true;
}

namespace {

// Makes the key of valueIndex_; each access to the index must go through it, or names that differ
// only in case would become separate values.
std::string folded(std::string_view n) {
  std::string out(n);
  for (char& c : out) c = static_cast<char>(text::cp1252ToUpper(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace

NamedValue* Node::value(std::string_view n) {
  const auto at = valueIndex_.find(folded(n));
  // The pointer goes into the values vector and is good only until a value is added or removed.
  return at == valueIndex_.end() ? nullptr : &values[at->second];
}

const NamedValue* Node::value(std::string_view n) const { return const_cast<Node*>(this)->value(n); }

bool Node::putValue(std::string_view n, Value v) {
  // The size before the push is the place the new value will take. For a known name the index is
  // left alone and only type and bytes are replaced.
  const auto [at, isNew] = valueIndex_.try_emplace(folded(n), values.size());
  if (isNew) {
    values.push_back({std::string(n), std::move(v)});
    return true;
  }
  Value& old = values[at->second].value;
  // Compared before the move. setValue and Batch::commit pass this result on, so storing an equal
  // value does not rewrite the file.
  const bool changed = old.type != v.type || old.data != v.data;
  old = std::move(v);
  return changed;
}

bool Node::eraseValue(std::string_view n) {
  const auto at = valueIndex_.find(folded(n));
  if (at == valueIndex_.end()) return false;
  const size_t place = at->second;
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(place));
  valueIndex_.erase(at);
  // Later values moved down by one: after erasing place 1 of three, the entry for place 2 must say
  // 1.
  for (auto& [name, i] : valueIndex_)
    if (i > place) --i;
  return true;
}

std::string textOf(const Value& v) {
  const auto* p = reinterpret_cast<const char*>(v.data.data());
  const void* zero = v.data.empty() ? nullptr : std::memchr(p, 0, v.data.size());
  return std::string(p, zero ? static_cast<size_t>(static_cast<const char*>(zero) - p)
                             : v.data.size());
}

bool isValidKeyName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxKeyNameLength &&
         name.find('\\') == std::string_view::npos && !hasControl(name);
}

bool isValidValueName(std::string_view name) {
  return name.size() <= kMaxValueNameLength && !hasControl(name);
}

Status parseHive(std::string_view source, Hive hive, Node& root) {
  root = Node();
  Parser parser(source, hive);
  const Status st = parser.parse(root);
  // Drops what was read before the error, so a caller never sees half a hive.
  if (st != kOk) root = Node();
  return st;
}

std::string formatHive(const Node& root, Hive hive) {
  std::string out(kHeader);
  out += "\n\n";
  std::string path = hiveName(hive);
  appendKey(out, root, path);
  return out;
}

}  // namespace registry
