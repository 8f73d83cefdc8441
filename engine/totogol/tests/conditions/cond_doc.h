// Condition elements of the engine's own kinds written into a test document
// with the record writers: every kind folder of a system, plain elements
// with their stored records, and composites naming their members.
#ifndef QUINTCORE_TESTS_CONDITIONS_COND_DOC_H
#define QUINTCORE_TESTS_CONDITIONS_COND_DOC_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pron_doc.h"
#include "qcrecords/records.h"
#include "qcrecords/store.h"

namespace quintcore::test {

// Plain and Composite take a bare name such as "20.101", work out the kind folder from the code
// after the dot, write the data and then the info item. The helpers are void so that ASSERT can
// leave them; a failure ends the helper, not the test that called it.
class CondDocTest : public PronDocTest {
 protected:
  // The kind folders a new system has.
  void KindFolders() {
    // Rows with codes below 100 are skipped. A folder that opens is left as it is and only a
    // missing one is created, so the call may be repeated on the same document.
    for (const records::ElementKindRow& row : records::kElementKinds) {
      if (row.code < 100)
        continue;
      ItemHandle h{};
      if (OpenFolder(doc, row.name, 0, &h))
        CloseFolder(&h);
      else
        ASSERT_NE(CreateFolder(doc, row.name, nullptr), 0) << row.name;
    }
  }

  static std::string PathOf(const std::string& name) {
    return std::string(records::KindFolderName(KindCodeOf(name))) + "\\" + name;
  }
  // The code is what follows the last dot: "3.108" gives 108. Without a dot the whole name is
  // parsed, since npos + 1 is 0; stoi throws if no number is there.
  static int KindCodeOf(const std::string& name) {
    return std::stoi(name.substr(name.rfind('.') + 1));
  }

  void Info(const std::string& path, const std::string& caption) {
    records::InfoItemRec info;
    info.kindSlot = records::KindSlotOfCode(KindCodeOf(path.substr(path.rfind('\\') + 1)));
    records::SetInfoName(info, caption);
    ASSERT_TRUE(records::WriteInfoItem(doc, path, info));
  }

  // A plain element ("20.101", "3.108" ...) with the kind's new record.
  void Plain(const std::string& name, int16_t state = 1, std::string caption = {}) {
    const std::string path = PathOf(name);
    MakeFolders(path);
    // Kinds that need ranges get one wide range, the others only their state. A kind with no
    // writer fails and returns here, so it gets no info item.
    switch (KindCodeOf(name)) {
      case records::kKindGruppiCondizionati:
        WriteWithState<records::GruppiCondRec>(path, state);
        break;
      case records::kKindPari:
        WriteWithState<records::PariRec>(path, state);
        break;
      case records::kKindSomme:
        WriteWithRange<records::SommeRec>(path, state, "0-400");
        break;
      case records::kKindCadenza:
        WriteWithState<records::CadenzaRec>(path, state);
        break;
      case records::kKindSimmetrie:
        WriteWithState<records::SimmetrieRec>(path, state);
        break;
      case records::kKindRecuperi:
      case records::kKindXLink:
        WriteWithRange<records::RecuperiRec>(path, state, "0-9");
        break;
      default:
        FAIL() << "no writer for " << name;
    }
    Info(path, caption.empty() ? "Cond " + name : caption);
  }

  // A Tra or Link element including the given element paths.
  void Composite(const std::string& name, std::vector<std::string> members, int16_t state = 1) {
    const std::string path = PathOf(name);
    MakeFolders(path);
    records::LinkTraRec rec;
    rec.state = state;
    // The counts in the record must match the members and ranges handed to the writer below.
    rec.memberCount = static_cast<int16_t>(members.size());
    rec.rangeCount = 1;
    const records::RangeRec range = Range("0-50");
    ASSERT_TRUE(records::WriteLinkTra(doc, path, KindCodeOf(name), rec, std::span(&range, 1),
                                      std::span<const std::string>(members)));
    Info(path, "Comp " + name);
  }

 private:
  static records::RangeRec Range(const char* text) {
    records::RangeRec range;
    range.code = 1;
    records::SetFieldText(range.text, text);
    return range;
  }

  template <class R>
  void WriteWithRange(const std::string& path, int16_t state, const char* text) {
    R rec;
    rec.state = state;
    rec.rangeCount = 1;
    const records::RangeRec range = Range(text);
    ASSERT_TRUE(records::WriteCondition(doc, path, rec, std::span(&range, 1)));
  }

  // A record type without a companion table uses the short call. The others must pass a table,
  // here an empty one, and the entry type depends on R, so the choice has to be made at compile
  // time.
  template <class R>
  void WriteWithState(const std::string& path, int16_t state) {
    R rec;
    rec.state = state;
    if constexpr (R::kCompanion == records::Companion::kNone)
      ASSERT_TRUE(records::WriteCondition(doc, path, rec));
    else
      ASSERT_TRUE(records::WriteCondition(
          doc, path, rec, std::span<const typename records::CompanionOf<R>::Entry>()));
  }
};

}  // namespace quintcore::test

#endif
