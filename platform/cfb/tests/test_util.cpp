/*
 * Builds, reads and checks compound files for the tests, mostly without the library. parseRaw
 * turns bytes into a RawDoc, loading the FAT first because the directory, mini FAT and stream
 * chains are all followed through it; checkTrees then needs that parsed RawDoc to walk the sibling
 * trees. buildForeign goes the other way and lays a document out by hand, while sampleDocument
 * makes one through the library in memory. The rest are small helpers for text, repeatable bytes,
 * whole streams, files and a temporary folder.
 */
#include "test_util.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace cfbtest {

std::u16string u(const std::string& s) {
  std::u16string out;
  // The unsigned loop variable stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (unsigned char c : s) out.push_back(char16_t(c));
  return out;
}

std::string narrow(const std::u16string& s) {
  std::string out;
  // Keeps the low byte only, so this reverses u() for characters up to 0xFF; 0x20AC would come out
  // as 0xAC.
  for (char16_t c : s) out.push_back(char(c & 0xFF));
  return out;
}

std::vector<uint8_t> pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  // A xorshift state of zero would stay zero for ever; adding 1 gives seed 0 the state 1. Equal
  // seeds share a prefix, so pattern(20, 2) is the start of pattern(300, 2).
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : v) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = uint8_t(x);
  }
  return v;
}

cfb::Status putStream(cfb::Storage& st, const std::u16string& name,
                      const std::vector<uint8_t>& bytes) {
  std::shared_ptr<cfb::Stream> s;
  cfb::Status r = st.createStream(name, s);
  if (r != cfb::kOk) return r;
  uint32_t written = 0;
  r = s->write(bytes.data(), uint32_t(bytes.size()), written);
  s->close();
  return r;
}

bool getStream(cfb::Storage& st, const std::u16string& name, std::vector<uint8_t>& out) {
  std::shared_ptr<cfb::Stream> s;
  if (st.openStream(name, s) != cfb::kOk) return false;
  cfb::ElementStat stat;
  if (s->stat(stat) != cfb::kOk) return false;
  out.assign(size_t(stat.size), 0);
  uint32_t got = 0;
  // A short read counts as failure even when the call itself answers kOk.
  bool ok = s->read(out.data(), uint32_t(out.size()), got) == cfb::kOk && got == out.size();
  s->close();
  return ok;
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "cfbtest.XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
  // If it fails, path_ stays empty and the destructor removes nothing.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form reports failure without throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

int RawDoc::findEntry(const std::u16string& name) const {
  // The match is exact, including case, and ignores which storage an entry belongs to, so the
  // lowest index wins when two storages use the same name.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].type != 0 && entries[i].name == name) return int(i);
  return -1;
}

std::vector<uint32_t> RawDoc::chain(uint32_t start) const {
  std::vector<uint32_t> out;
  // The end mark 0xFFFFFFFE lies past the table and stops the walk, as any other out-of-range
  // value does. A loop is cut at fat.size() + 1 sectors, so with 128 entries it returns 129, which
  // callers notice by comparing lengths.
  for (uint32_t s = start; s < fat.size() && out.size() <= fat.size(); s = fat[s]) out.push_back(s);
  return out;
}

bool parseRaw(const std::vector<uint8_t>& b, RawDoc& d, std::string& why) {
  d = RawDoc{};
  static const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (b.size() < 512 || std::memcmp(b.data(), sig, 8) != 0) return why = "signature", false;
  uint16_t shift = uint16_t(b[30] | b[31] << 8);
  d.sectorSize = 1u << shift;
  if (shift != 9 && shift != 12) return why = "sector shift", false;
  // A file shorter than one sector is refused here too: 512 - 4096 wraps around but still leaves
  // the remainder 512. The sector count below therefore never wraps.
  if ((b.size() - d.sectorSize) % d.sectorSize != 0) return why = "file size not whole sectors", false;
  // The header fills one whole sector and is not counted, so 5120 bytes with 512-byte sectors hold
  // sectors 0 to 8.
  const uint64_t nsect = (b.size() - d.sectorSize) / d.sectorSize;
  const uint32_t per = d.sectorSize / 4;
  const uint32_t numFat = get32(b, 44);
  for (uint32_t i = 0; i < 109 && d.fatSectors.size() < numFat; ++i)
    d.fatSectors.push_back(get32(b, 76 + 4 * i));
  uint32_t next = get32(b, 68);
  for (uint32_t k = 0; k < get32(b, 72); ++k) {
    if (next >= nsect) return why = "DIFAT sector out of range", false;
    d.difatSectors.push_back(next);
    // The last word of a DIFAT sector links to the next one, which leaves 127 FAT sector numbers
    // in a 512-byte sector.
    for (uint32_t j = 0; j + 1 < per && d.fatSectors.size() < numFat; ++j)
      d.fatSectors.push_back(get32(b, d.offset(next) + 4 * j));
    next = get32(b, d.offset(next) + 4 * (per - 1));
  }
  if (next != 0xFFFFFFFE && !d.difatSectors.empty()) return why = "DIFAT end", false;
  if (d.fatSectors.size() != numFat) return why = "FAT sector count", false;
  for (uint32_t f : d.fatSectors) {
    if (f >= nsect) return why = "FAT sector out of range", false;
    // Tables are joined in list order, so an index into d.fat is a sector number.
    for (uint32_t j = 0; j < per; ++j) d.fat.push_back(get32(b, d.offset(f) + 4 * j));
  }
  for (uint32_t f : d.fatSectors)
    if (d.fat[f] != 0xFFFFFFFD) return why = "FAT sector not marked", false;
  for (uint32_t f : d.difatSectors)
    if (d.fat[f] != 0xFFFFFFFC) return why = "DIFAT sector not marked", false;
  // The FAT grows by whole sectors and may describe more sectors than the file has; those extra
  // entries must be free.
  for (uint64_t i = nsect; i < d.fat.size(); ++i)
    if (d.fat[i] != 0xFFFFFFFF) return why = "FAT entry past the end not free", false;
  d.dirSectors = d.chain(get32(b, 48));
  // A length above nsect can only come from a sector visited twice.
  if (d.dirSectors.empty() || d.dirSectors.size() > nsect) return why = "directory chain", false;
  d.miniFatSectors = d.chain(get32(b, 60));
  if (d.miniFatSectors.size() != get32(b, 64)) return why = "mini FAT count", false;
  for (uint32_t s : d.miniFatSectors)
    for (uint32_t j = 0; j < per; ++j) d.miniFat.push_back(get32(b, d.offset(s) + 4 * j));
  for (uint32_t s : d.dirSectors) {
    // Unused entries are kept as well, because tree links are positions in this list.
    for (uint32_t j = 0; j < d.sectorSize / 128; ++j) {
      const uint64_t o = d.offset(s) + j * 128;
      RawEntry e;
      uint16_t len = uint16_t(b[o + 64] | b[o + 65] << 8);
      e.type = b[o + 66];
      e.color = b[o + 67];
      if (e.type != 0) {
        if (len < 2 || len > 64 || len % 2) return why = "name length", false;
        // The length counts bytes including the terminator: "data" is stored as 10, and the loop
        // stops after four characters.
        for (uint16_t c = 0; c + 2 < len; c += 2)
          e.name.push_back(char16_t(b[o + c] | b[o + c + 1] << 8));
        if (b[o + len - 2] != 0 || b[o + len - 1] != 0) return why = "name terminator", false;
      }
      e.left = get32(b, o + 68);
      e.right = get32(b, o + 72);
      e.child = get32(b, o + 76);
      e.start = get32(b, o + 116);
      e.size = get32(b, o + 120) | uint64_t(get32(b, o + 124)) << 32;
      d.entries.push_back(e);
    }
  }
  if (d.entries.empty() || d.entries[0].type != 5) return why = "root entry", false;
  // Every stream's chain matches its size exactly.
  const uint64_t miniSectors = d.entries[0].size / 64;
  // The root entry's size is that of the mini stream, which is made of whole 64-byte sectors.
  if (d.entries[0].size % 64) return why = "mini stream size", false;
  if (miniSectors > d.miniFat.size()) return why = "mini FAT smaller than the mini stream", false;
  if (d.chain(d.entries[0].start).size() != (d.entries[0].size + d.sectorSize - 1) / d.sectorSize)
    return why = "mini stream chain length", false;
  for (const RawEntry& e : d.entries) {
    if (e.type != 2) continue;
    if (e.size == 0) {
      if (e.start != 0xFFFFFFFE) return why = "empty stream start", false;
      continue;
    }
    size_t n = 0;
    if (e.size < 4096) {
      std::set<uint32_t> seen;
      // The range test runs before miniFat[s] is read, and miniSectors was checked against that
      // table above. The set ends a looping chain.
      for (uint32_t s = e.start; s != 0xFFFFFFFE; s = d.miniFat[s]) {
        if (s >= miniSectors || !seen.insert(s).second) return why = "mini chain", false;
        ++n;
      }
      // Sizes round up: 300 bytes need (300 + 63) / 64 = 5 mini sectors.
      if (n != (e.size + 63) / 64) return why = "mini chain length", false;
    } else {
      n = d.chain(e.start).size();
      if (n != (e.size + d.sectorSize - 1) / d.sectorSize) return why = "chain length", false;
    }
  }
  return true;
}

namespace {

// Returns the black height of the subtree, or -1 when it breaks a rule.
int blackHeight(const RawDoc& d, uint32_t x, std::set<uint32_t>& seen, std::vector<uint32_t>& order,
                std::string& why) {
  // An absent child counts as height 1, which leaves -1 free to mean failure.
  if (x == 0xFFFFFFFF) return 1;
  // The caller shares one set across all trees, so this catches loops as well as an entry linked
  // from two storages.
  if (x >= d.entries.size() || !seen.insert(x).second) return why = "tree link", -1;
  const RawEntry& e = d.entries[x];
  auto red = [&](uint32_t c) { return c != 0xFFFFFFFF && c < d.entries.size() && d.entries[c].color == 0; };
  if (e.color == 0 && (red(e.left) || red(e.right))) return why = "red node with red child", -1;
  int l = blackHeight(d, e.left, seen, order, why);
  // Recording the node between its two subtrees leaves the order in tree order, which checkTrees
  // compares by name.
  order.push_back(x);
  int r = blackHeight(d, e.right, seen, order, why);
  if (l < 0 || r < 0) return -1;
  if (l != r) return why = "unequal black heights", -1;
  // Only black nodes add height: a black node with two red leaves gets 1 from each side and
  // returns 2.
  return l + (e.color == 1 ? 1 : 0);
}

}  // namespace

bool checkTrees(const RawDoc& d, std::string& why) {
  // Entry 0 counts as seen from the start, so a link back to the root entry fails.
  std::set<uint32_t> seen{0};
  std::vector<uint32_t> storages{0};
  while (!storages.empty()) {
    uint32_t st = storages.back();
    storages.pop_back();
    uint32_t top = d.entries[st].child;
    if (top != 0xFFFFFFFF && top < d.entries.size() && d.entries[top].color != 1)
      return why = "red tree root", false;
    std::vector<uint32_t> order;
    if (blackHeight(d, top, seen, order, why) < 0) return false;
    // Names must strictly increase, so equal names under one storage fail too.
    for (size_t i = 1; i < order.size(); ++i)
      if (cfb::compareNames(d.entries[order[i - 1]].name, d.entries[order[i]].name) >= 0)
        return why = "sibling order", false;
    for (uint32_t x : order)
      if (d.entries[x].type == 1) storages.push_back(x);
  }
  return true;
}

std::vector<uint8_t> buildForeign(uint32_t shift,
                                  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> streams) {
  const uint32_t ss = 1u << shift;
  // Siblings are linked only to the right, so the entries have to be numbered in name order.
  std::sort(streams.begin(), streams.end(),
            [](auto& a, auto& b) { return cfb::compareNames(a.first, b.first) < 0; });
  auto ceil = [](uint64_t a, uint64_t b) { return uint32_t((a + b - 1) / b); };
  uint32_t miniSectors = 0, regular = 0;
  for (auto& s : streams) {
    if (s.second.size() < 4096)
      miniSectors += ceil(s.second.size(), 64);
    else
      regular += ceil(s.second.size(), ss);
  }
  const uint32_t miniStreamSectors = ceil(uint64_t(miniSectors) * 64, ss);
  const uint32_t miniFatSectors = ceil(uint64_t(miniSectors) * 4, ss);
  // The extra entry is the root.
  const uint32_t dirSectors = ceil((streams.size() + 1) * 128, ss);
  const uint32_t body = dirSectors + miniFatSectors + miniStreamSectors + regular;
  // The FAT must also describe its own sectors, so it grows until it fits. With 512-byte sectors
  // and a body of 200, one sector covers 128 of 201, and two cover 256 of 202.
  uint32_t fatSectors = 1;
  while (uint64_t(fatSectors) * (ss / 4) < fatSectors + body) ++fatSectors;
  const uint32_t total = fatSectors + body;

  std::vector<uint8_t> b(size_t(total + 1) * ss, 0);
  auto off = [&](uint32_t s) { return (uint64_t(s) + 1) * ss; };
  static const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(b.data(), sig, 8);
  put16(b, 24, 0x3E);
  put16(b, 26, shift == 9 ? 3 : 4);
  put16(b, 28, 0xFFFE);
  put16(b, 30, uint16_t(shift));
  put16(b, 32, 6);
  put32(b, 40, shift == 9 ? 0 : dirSectors);
  put32(b, 44, fatSectors);
  put32(b, 56, 4096);
  put32(b, 68, 0xFFFFFFFE);
  // FAT sectors come first, so their numbers are 0, 1, 2 and so on. No DIFAT sectors are written,
  // so the FAT has to fit these 109 slots.
  for (uint32_t i = 0; i < 109; ++i) put32(b, 76 + 4 * i, i < fatSectors ? i : 0xFFFFFFFF);

  std::vector<uint32_t> fat(size_t(fatSectors) * (ss / 4), 0xFFFFFFFF);
  for (uint32_t i = 0; i < fatSectors; ++i) fat[i] = 0xFFFFFFFD;
  uint32_t next = fatSectors;
  // Takes the next count sectors in a row and links them. With next at 1 and count 3, fat[1] = 2,
  // fat[2] = 3, fat[3] is the end mark, and 1 is returned. A count of zero takes nothing and
  // returns the end mark.
  auto chainOf = [&](uint32_t count) {
    uint32_t first = next;
    for (uint32_t i = 0; i < count; ++i, ++next) fat[next] = i + 1 < count ? next + 1 : 0xFFFFFFFE;
    return count ? first : 0xFFFFFFFE;
  };
  const uint32_t dirStart = chainOf(dirSectors);
  const uint32_t miniFatStart = chainOf(miniFatSectors);
  const uint32_t miniStreamStart = chainOf(miniStreamSectors);
  put32(b, 48, dirStart);
  put32(b, 60, miniFatStart);
  put32(b, 64, miniFatSectors);

  std::vector<uint32_t> miniFat(size_t(miniFatSectors) * (ss / 4), 0xFFFFFFFF);
  uint32_t nextMini = 0;
  // Works by plain arithmetic because the directory sectors are consecutive: with 512-byte
  // sectors, id 5 is the second entry of the second directory sector.
  auto entry = [&](uint32_t id) { return off(dirStart + id / (ss / 128)) + (id % (ss / 128)) * 128; };
  auto writeEntry = [&](uint32_t id, const std::u16string& name, uint8_t type, uint32_t right,
                        uint32_t child, uint32_t start, uint64_t size) {
    uint64_t o = entry(id);
    for (size_t i = 0; i < name.size(); ++i) put16(b, o + 2 * i, name[i]);
    put16(b, o + 64, uint16_t((name.size() + 1) * 2));
    b[o + 66] = type;
    b[o + 67] = 1;
    put32(b, o + 68, 0xFFFFFFFF);
    put32(b, o + 72, right);
    put32(b, o + 76, child);
    put32(b, o + 116, start);
    put32(b, o + 120, uint32_t(size));
    put32(b, o + 124, uint32_t(size >> 32));
  };
  // Gives unused entries empty links. It must run before writeEntry, whose links it would
  // otherwise wipe.
  for (uint32_t i = 0; i < dirSectors * (ss / 128); ++i) {
    uint64_t o = entry(i);
    put32(b, o + 68, 0xFFFFFFFF);
    put32(b, o + 72, 0xFFFFFFFF);
    put32(b, o + 76, 0xFFFFFFFF);
  }
  for (uint32_t i = 0; i < streams.size(); ++i) {
    const auto& data = streams[i].second;
    uint32_t start = 0xFFFFFFFE;
    if (!data.empty() && data.size() < 4096) {
      uint32_t count = ceil(data.size(), 64);
      start = nextMini;
      for (uint32_t k = 0; k < count; ++k) {
        uint32_t m = nextMini++;
        miniFat[m] = k + 1 < count ? m + 1 : 0xFFFFFFFE;
        uint64_t byte = uint64_t(m) * 64;
        // Mini sectors live inside the mini stream: with 512-byte sectors, m = 9 starts at byte
        // 576, which is offset 64 in its second sector.
        uint64_t o = off(miniStreamStart + uint32_t(byte / ss)) + byte % ss;
        // The last piece may be short; the rest of its sector keeps the zeros the buffer started
        // with.
        size_t n = std::min<size_t>(64, data.size() - size_t(k) * 64);
        std::memcpy(b.data() + o, data.data() + size_t(k) * 64, n);
      }
    } else if (!data.empty()) {
      start = chainOf(ceil(data.size(), ss));
      for (uint32_t s = start, k = 0; s != 0xFFFFFFFE; s = fat[s], ++k) {
        size_t n = std::min<size_t>(ss, data.size() - size_t(k) * ss);
        std::memcpy(b.data() + off(s), data.data() + size_t(k) * ss, n);
      }
    }
    // Entry 0 is the root, so stream i is entry i + 1 and links to i + 2. Three streams give 1, 2,
    // 3, and the last has no right link.
    writeEntry(i + 1, streams[i].first, 2, i + 2 <= streams.size() ? i + 2 : 0xFFFFFFFF,
               0xFFFFFFFF, start, data.size());
  }
  writeEntry(0, u"Root Entry", 5, 0xFFFFFFFF, streams.empty() ? 0xFFFFFFFF : 1,
             miniSectors ? miniStreamStart : 0xFFFFFFFE, uint64_t(miniSectors) * 64);
  // Written only now because chainOf was still changing the table while the regular streams were
  // placed.
  for (uint32_t i = 0; i < fat.size(); ++i)
    put32(b, off(i / (ss / 4)) + (i % (ss / 4)) * 4, fat[i]);
  for (uint32_t i = 0; i < miniFat.size(); ++i)
    put32(b, off(miniFatStart + i / (ss / 4)) + (i % (ss / 4)) * 4, miniFat[i]);
  return b;
}

std::vector<uint8_t> sampleDocument(size_t bigSize) {
  // Held here as well as by the call below, so the bytes can still be read after the root is
  // closed.
  auto store = std::make_shared<cfb::MemoryByteStore>();
  std::shared_ptr<cfb::Storage> root, f;
  // Any failing step returns an empty vector, which no finished document can be.
  if (cfb::createOn(store, root) != cfb::kOk) return {};
  if (putStream(*root, u"small", pattern(300, 1)) != cfb::kOk) return {};
  if (putStream(*root, u"tiny", pattern(20, 2)) != cfb::kOk) return {};
  if (root->createStorage(u"folder", f) != cfb::kOk) return {};
  if (putStream(*f, u"inner", pattern(5000, 3)) != cfb::kOk) return {};
  f->close();
  if (putStream(*root, u"big", pattern(bigSize, 4)) != cfb::kOk) return {};
  root->close();
  return store->bytes();
}

}  // namespace cfbtest
