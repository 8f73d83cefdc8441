/*
 * Translates between stored values and text: kind codes to slots and names, one-byte recovery
 * codes to strings and table indexes, and fixed-width character fields to strings. Lookups answer
 * -1 or null for an unknown kind, and the bool setters check the whole input before they touch the
 * record.
 */
#include "qcrecords/records.h"

#include "text/field.h"

namespace quintcore::records {

int KindSlotOfCode(int code) { return SlotOfKind(code); }

int KindCodeOfSlot(int slot) {
  const ElementKindRow* row = FindKindBySlot(slot);
  return row ? row->code : -1;
}

const char* KindFolderName(int code) {
  const ElementKindRow* row = FindKindByCode(code);
  return row ? row->name : nullptr;
}

const char* MemberItemName(int code) {
  if (code == kKindTra)
    return kItemTra;
  if (code == kKindLink)
    return kItemLink;
  return nullptr;
}

std::string RecCodeText(uint8_t code) {
  if (code == kRecCodeNone)
    return {};
  if (code == kRecCodeStar)
    return "*";
  return std::string(1, static_cast<char>(code));
}

uint8_t RecCodeOf(std::string_view text) {
  if (text.empty())
    return kRecCodeNone;
  if (text == "*")
    return kRecCodeStar;
  return static_cast<uint8_t>(text.front());
}

int8_t RecCodeIndex(uint8_t code) {
  // A raw '*' counts as the star too, because RecCodeOf turns a longer text such as "*a" into that
  // character and not into kRecCodeStar.
  if (code == kRecCodeStar || code == '*')
    return kRecIndexStar;
  if (code >= 'A' && code <= 'Z')
    return static_cast<int8_t>(code - 'A');
  if (code >= 'a' && code <= 'z')
    return static_cast<int8_t>(code - 'a');
  return kRecIndexNone;
}

std::string FieldText(const char* field, size_t width) { return text::readField(field, width); }

bool SetFieldText(char* field, size_t width, std::string_view s, size_t maxLength) {
  // Too long a text is refused, not cut. A maxLength below width keeps the last bytes free for a
  // terminator.
  if (s.size() > maxLength || s.size() > width)
    return false;
  text::writeField(field, width, s);
  return true;
}

void SetInfoName(InfoItemRec& info, std::string_view name) {
  SetFieldText(info.name, name.substr(0, InfoItemRec::kNameLength));
}

std::string RecuperiLetters(const RecuperiRec& rec) {
  std::string letters;
  for (uint8_t c : rec.letters) {
    if (c == RecuperiRec::kEndOfLetters)
      break;
    letters.push_back(static_cast<char>(c));
  }
  return letters;
}

bool SetRecuperiLetters(RecuperiRec& rec, std::string_view letters) {
  // One byte must stay free for the end mark, and a mark among the letters would end the list
  // early on reading.
  if (letters.size() >= sizeof rec.letters ||
      letters.find(static_cast<char>(RecuperiRec::kEndOfLetters)) != std::string_view::npos)
    return false;
  size_t i = 0;
  for (char c : letters)
    rec.letters[i++] = static_cast<uint8_t>(c);
  rec.letters[i++] = RecuperiRec::kEndOfLetters;
  while (i < sizeof rec.letters)
    rec.letters[i++] = 0;
  return true;
}

}  // namespace quintcore::records
