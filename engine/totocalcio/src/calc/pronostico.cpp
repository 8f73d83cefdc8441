/*
 * Loads a prognosis element from an open system document and lays it out as a table of six rows by
 * thirteen matches. Read has to come first: it fills the caption, signs, section bytes and section
 * records, and takes the team names from the registry. GetBoxInfo and GetBox then only format
 * those fields, and signs and sections appear just for kind row 2.
 */
#include "pronostico.h"

#include <docstore.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "calcolo.h"
#include "conditions/condizione.h"

#include <registry/registry.h>

namespace ternacore {

// Reads at most size - 1 bytes, so the text always ends in a zero: with size 10 an item of 25
// bytes gives its first 9. An empty item is a success with an empty text. The size must be at
// least 1, and out stays untouched if the item does not open.
bool ReadTextItem(uint32_t file, const char* path, char* out, size_t size) {
  ItemHandle h{};
  if (OpenItem(file, path, 0, &h) != 1) return false;
  ElementInfoRec info{};
  bool ok = StatItem(&h, &info, nullptr) == 1;
  const uint64_t held = uint64_t{info.sizeLow} | (uint64_t{info.sizeHigh} << 32);
  const uint32_t n = static_cast<uint32_t>(held < size - 1 ? held : size - 1);
  std::memset(out, 0, size);
  ok = ok && (n == 0 || ReadItem(&h, out, n) == 1);
  CloseItem(&h);
  out[size - 1] = '\0';
  return ok;
}

bool ElementItemPath(char* out, const char* element, const char* item) {
  const int len = std::snprintf(out, kMaxPath, "%s\\%s", element, item);
  return len > 0 && static_cast<size_t>(len) < kMaxPath;
}

// Appends the section number to the item name: item Adat with section 2 ends in Adat2.
bool ElementItemPath(char* out, const char* element, const char* item, int section) {
  const int len = std::snprintf(out, kMaxPath, "%s\\%s%d", element, item, section);
  return len > 0 && static_cast<size_t>(len) < kMaxPath;
}

namespace {

void Cell(CondBoxRowRec& row, int cell, const char* text) {
  std::snprintf(row.cells[cell], sizeof row.cells[cell], "%s", text);
}

void Append(CondBoxRowRec& row, int cell, const char* text) {
  char* c = row.cells[cell];
  // The search stops one byte before the end of the cell, so snprintf always has room for the
  // zero; a full cell stays as it is.
  const size_t used = strnlen(c, sizeof row.cells[cell] - 1);
  std::snprintf(c + used, sizeof row.cells[cell] - used, "%s", text);
}

}  // namespace

CPronostico::CPronostico(const char* elementPath) {
  if (elementPath) std::snprintf(path_, sizeof path_, "%s", elementPath);
}

int32_t CPronostico::GetNumber() const {
  const char* slash = std::strrchr(path_, '\\');
  return ElementNumber(slash ? slash + 1 : path_);
}

// Works on what follows the last dot of the path: in 12.3 that is the 3. A path without a dot
// gives 0.
int32_t CPronostico::GetKindCode() const {
  const char* dot = std::strrchr(path_, '.');
  return dot ? ElementNumber(dot + 1) : 0;
}

bool CPronostico::Read(uint32_t file) {
  if (!file) return false;
  // With no path from the constructor, the document's own Pronostico item names the element to
  // read.
  if (!path_[0] && !ReadTextItem(file, "Pronostico", path_, sizeof path_)) return false;
  char item[kMaxPath];
  uint8_t info[InfoItemRec::kSize];
  if (!ElementItemPath(item, path_, "Info") || !ReadItemStart(file, item, info, sizeof info))
    return false;
  InfoItemRec rec;
  enginecommon::Decode(info, sizeof info, rec);
  kindRow_ = rec.kindSlot;
  static_assert(sizeof caption_ == sizeof rec.name);
  std::memcpy(caption_, rec.name, sizeof caption_);
  // The name fills the whole field and may come without a zero, so the last byte is forced to one.
  caption_[sizeof caption_ - 1] = '\0';
  if (kindRow_ == 2) {
    if (!ElementItemPath(item, path_, "Pronostico") ||
        !ReadItemStart(file, item, pronostico_, sizeof pronostico_))
      return false;
    if (!ElementItemPath(item, path_, "Sezioni") ||
        !ReadItemStart(file, item, sections_, sizeof sections_))
      return false;
    for (int m = 0; m < 13; ++m) {
      const uint8_t s = sections_[m];
      if (s == 255) integral_ = 1;
      // Only sections 1 and 2 have a record; other bytes are passed over.
      if (s != 1 && s != 2) continue;
      Section& r = records_[s - 1];
      // A section covers several matches but has one record, so only its first match loads it:
      // byte 2 fills records_[1] from Adat2.
      if (r.loaded) continue;
      r.loaded = 1;
      r.number = s;
      if (!ElementItemPath(item, path_, "Adat", s) ||
          !ReadItemStart(file, item, r.adat, sizeof r.adat))
        return false;
    }
  }
  // The result is ignored on purpose: team names are only shown, and a prognosis without them is
  // still complete.
  ReadTeams();
  return true;
}

bool CPronostico::ReadTeams() {
  std::memset(teams_, 0, sizeof teams_);
  try {
    registry::Key software, concorso;
    if (registry::openKey(registry::Key::root(registry::Hive::CurrentUser), "Software", software) !=
            registry::kOk ||
        registry::openKey(software, "Ardeno\\Ternal\\1.0\\Concorso", concorso) != registry::kOk)
      return false;
    for (int i = 1; i <= 13; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Partita%d", i);
      registry::Key partita;
      if (registry::openKey(concorso, name, partita) != registry::kOk) continue;
      const char* values[2] = {"SquadraA", "SquadraB"};
      for (int side = 0; side < 2; ++side) {
        uint32_t type = 0, length = 0;
        // The first query only asks for the length, the second fetches the data into a buffer of
        // that size.
        if (registry::queryValue(partita, values[side], &type, nullptr, &length) != registry::kOk)
          continue;
        std::vector<char> data(length + 1, '\0');
        if (registry::queryValue(partita, values[side], &type, data.data(), &length) !=
            registry::kOk)
          continue;
        // A name of kTeamSize bytes or more fills its field without a closing zero, so readers
        // must bound it by kTeamSize, as GetBox does.
        std::memcpy(teams_[i - 1][side], data.data(), length < kTeamSize ? length : kTeamSize);
      }
    }
    return true;
  } catch (...) {
    std::memset(teams_, 0, sizeof teams_);
    return false;
  }
}

int32_t CPronostico::GetBoxInfo(CondBoxInfoRec& info) const {
  info.rows = 6;
  info.cells = 13;
  info.kindRow = GetType();
  info.number = GetNumber();
  info.kindCode = GetKindCode();
  info.enabled = 1;
  info.statistical = 0;
  info.pages = 0;
  info.zero = 0;
  std::snprintf(info.title, sizeof info.title, "%s", caption_);
  const char* kind = kindRow_ == 2   ? "Pronostico"
                     : kindRow_ == 3 ? "Pronostico da file"
                     : kindRow_ == 4 ? "Pronostico per accoppiate"
                                     : nullptr;
  if (kind) std::snprintf(info.kindName, sizeof info.kindName, "%s", kind);
  return 1;
}

int32_t CPronostico::GetBox(CondBoxRowRec& row, int32_t index) const {
  row.style = 585;
  row.zero1 = row.zero2 = 0;
  row.textRow = 0;
  row.empty = 1;
  row.cellCount = 13;
  row.title[0] = '\0';
  std::memset(row.cells, 0, sizeof row.cells);
  // The row is already blank here, so a bad index leaves no old content behind. A valid row with
  // nothing to show returns 1 and keeps empty set.
  if (index < 0 || index > 5) return 0;
  char text[64];
  switch (index) {
    case 0:
      for (int k = 0; k < 13; ++k) {
        std::snprintf(text, sizeof text, "%-2d", k + 1);
        Cell(row, k, text);
      }
      row.empty = 0;
      break;
    case 1:
      row.textRow = 1;
      std::snprintf(row.title, sizeof row.title, "Partite");
      for (int k = 0; k < 13; ++k) {
        std::snprintf(text, sizeof text, "%.*s - %.*s", static_cast<int>(kTeamSize), teams_[k][0],
                      static_cast<int>(kTeamSize), teams_[k][1]);
        Cell(row, k, text);
      }
      row.empty = 0;
      break;
    case 2:
      if (kindRow_ != 2) break;
      row.textRow = 1;
      std::snprintf(row.title, sizeof row.title, "Pron.");
      for (int k = 0; k < 13; ++k) {
        for (int s = 0; s < 3; ++s) {
          const uint8_t v = pronostico_[3 * k + s];
          // Only a single sign has a letter.
          if (v != 1 && v != 2 && v != 4) continue;
          // Shifting turns the sign bits 1, 2 and 4 into 0, 1 and 2, the places of the letters 1,
          // X and 2.
          const char letter[2] = {"1X2"[v >> 1], '\0'};
          Append(row, k, letter);
          row.empty = 0;
        }
      }
      break;
    case 3:
    case 4: {
      // Rows 3 and 4 show records_[0] and records_[1], titled Rid.1 and Rid.2.
      const Section& r = records_[index - 3];
      if (kindRow_ != 2 || !r.loaded) break;
      row.empty = 0;
      std::snprintf(row.title, sizeof row.title, "Rid.%d", index - 2);
      // Each half of adat lists match indices and ends at its first negative value. If adat[0] is
      // 4, cell 4 shows D1; if adat[13] is 7, cell 7 shows T1. An index above 12 is skipped but
      // still uses up its number, and a match named in both halves keeps the T text.
      for (int half = 0; half < 2; ++half) {
        for (int k = 0; k < 13 && r.adat[13 * half + k] >= 0; ++k) {
          const int m = r.adat[13 * half + k];
          if (m > 12) continue;
          std::snprintf(text, sizeof text, half ? " T%d " : " D%d ", k + 1);
          Cell(row, m, text);
        }
      }
      break;
    }
    case 5:
      if (kindRow_ != 2 || !integral_) break;
      row.empty = 0;
      std::snprintf(row.title, sizeof row.title, "Int.");
      for (int k = 0; k < 13; ++k)
        if (sections_[k] == 255) Cell(row, k, " I ");
      break;
  }
  return 1;
}

}  // namespace ternacore
