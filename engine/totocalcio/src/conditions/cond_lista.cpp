/*
 * Loads the conditions of a system document into one owned, ordered list and then runs developed
 * columns through it. Load walks the kinds in a fixed order, creating, reading and filtering each
 * element, and gathers failures in errorBits_ while going on with the next kind. A development
 * then calls AskLevel for each level and AskComplete for a finished column, where the first
 * refusal ends the step. PackCounts may first turn a list of plain sign counts into per-level
 * tables; PackedLevel and PackedComplete work on these and fall back to the ordinary steps when no
 * tables exist.
 */
#include "conditions/cond_lista.h"

#include "conditions/composita.h"
#include "conditions/cond_segni.h"
#include "conditions/kinds.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

namespace ternacore {

namespace {

// The kinds in the order a list loads them; 0 stands for the composites.
constexpr int32_t kLoadOrder[] = {
    kKindGruppiMultipli, kKindColonneCondizionate, kKindSegni, kKindInterruzioni,
    kKindConsecutivi,    kKindPari,                kKindSimmetrie, kKindSequele,
    kKindFormuleDerivate, kKindPuntiSquadra,      kKindDistanzaSegni, kKindPercentuali,
    kKindDistanzaColonne, kKindSequenze,          kKindAccoppiate, kKindPuntoAttrazione,
    0,                    kKindRecuperi,          kKindXLink};

// Folds ASCII letters only, independent of the locale; other bytes stay as they are. FindCycles
// uses the result as its lookup key.
std::string FoldedName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

struct CompositeName {
  std::string name;
  int32_t number;
};

// Walks one composite folder; false when it cannot be walked to its end.
bool ListComposites(uint32_t file, int32_t code, std::vector<CompositeName>& out,
                    uint32_t& errorBits) {
  EnumContext ectx{};
  ElementStatusRec scratch{};
  // Unlike in LoadKind, a composite folder that cannot be started is an error here, and
  // LoadComposites then adds nothing.
  if (EnumStart(file, KindName(code), &ectx, &scratch) != 1) {
    errorBits |= kErrSystemFile;
    return false;
  }
  bool ok = true;
  for (;;) {
    ElementInfoRec info{};
    const uint32_t r = EnumGetNext(&ectx, &scratch, &info);
    if (r == DS_S_FALSE) break;
    if (r != DS_S_OK) {
      errorBits |= kErrSystemFile;
      ok = false;
      break;
    }
    if (info.kind != 1) continue;
    // The name is a fixed-size field, so it is terminated before anything reads it as a string.
    info.name[sizeof info.name - 1] = '\0';
    if (ElementKindCode(info.name) != code) {
      errorBits |= kErrMemory;
      ok = false;
      break;
    }
    // In front of the first name with a larger number, so that equal
    // numbers keep the order of the folders.
    const int32_t number = ElementNumber(info.name);
    // With numbers 3, 1, 3 arriving in turn, the 1 goes before the first 3 and the second 3 finds
    // nothing larger and goes last. Since the Link folder is walked before the Tra folder, a Link
    // 3 precedes a Tra 3.
    auto at = std::find_if(out.begin(), out.end(),
                           [number](const CompositeName& n) { return n.number > number; });
    // Caught here and not left to LoadComposites, so that EnumStop below still runs.
    try {
      out.insert(at, CompositeName{info.name, number});
    } catch (const std::bad_alloc&) {
      errorBits |= kErrMemory;
      ok = false;
      break;
    }
  }
  EnumStop(file, &ectx, &scratch);
  return ok;
}

}  // namespace

bool StateWanted(const CCondizione& c, uint32_t flags) {
  return enginecommon::ListTakes(c.Enabled(), c.Statistical(), flags);
}

CCondLista::~CCondLista() {
  // Composites stand after their members: they go first.
  for (auto it = conds_.rbegin(); it != conds_.rend(); ++it) delete *it;
}

bool CCondLista::Append(CCondizione* c) {
  if (!c || &c->Context() != &context_) return false;
  try {
    // Reserving is the step that can throw; push_back then has its room, so the list either takes
    // the condition or stays unchanged and the caller keeps ownership.
    conds_.reserve(conds_.size() + 1);
  } catch (const std::bad_alloc&) {
    errorBits_ |= kErrMemory;
    return false;
  }
  conds_.push_back(c);
  return true;
}

CCondizione* CCondLista::At(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  cursor_ = index;
  return conds_[index];
}

CCondizione* CCondLista::FindByName(const char* name) const {
  if (!name) return nullptr;
  for (CCondizione* c : conds_)
    if (SameElementName(c->GetElementName(), name)) return c;
  return nullptr;
}

// Skipping the statistical conditions keeps one that stands earlier in the list from hiding a
// usable one of the same name.
CCondizione* CCondLista::FindMember(const char* name) const {
  if (!name) return nullptr;
  for (CCondizione* c : conds_)
    if (!c->Statistical() && SameElementName(c->GetElementName(), name)) return c;
  return nullptr;
}

bool CCondLista::Load(uint32_t file, bool sortComposites, uint32_t flags) {
  if (file == 0) return false;
  for (int32_t code : kLoadOrder) {
    if (code == 0) LoadComposites(file, sortComposites, flags);
    else LoadKind(code, file, flags);
  }
  // The bits are not cleared at the start, so an error recorded before this call also makes it
  // answer false.
  return errorBits_ == 0;
}

void CCondLista::LoadKind(int32_t code, uint32_t file, uint32_t flags) {
  EnumContext ectx{};
  ElementStatusRec scratch{};
  // A document without this kind's folder has no condition of the kind.
  if (EnumStart(file, KindName(code), &ectx, &scratch) != 1) return;
  for (;;) {
    ElementInfoRec info{};
    const uint32_t r = EnumGetNext(&ectx, &scratch, &info);
    if (r == DS_S_FALSE) break;
    if (r != DS_S_OK) {
      errorBits_ |= kErrCondition;
      break;
    }
    if (info.kind != 1) continue;
    info.name[sizeof info.name - 1] = '\0';
    // An element of another kind has no place in this folder.
    std::unique_ptr<CCondizione> c;
    // A name of another kind leaves c null and so ends this folder just as a failed creation does;
    // conditions already added stay in the list.
    if (ElementKindCode(info.name) == code) c = CreateCondition(context_, info.name, file, &ectx);
    if (!c) {
      errorBits_ |= kErrMemory;
      break;
    }
    if (!c->ReadData(file, &ectx) || !c->ReadInfo(file, &ectx)) {
      errorBits_ |= kErrCondition;
      break;
    }
    // The state is only known after the reads above, so the filter cannot come earlier. A
    // condition left out here is destroyed with c.
    if (!StateWanted(*c, flags)) continue;
    if (flags & kListReadStat) c->ReadStat(file, &ectx);
    errorBits_ |= c->ErrorBits();
    // On true the list holds the pointer, so c must let go of it or it would be deleted twice; on
    // false c deletes it.
    if (c->AddToList(*this)) c.release();
  }
  EnumStop(file, &ectx, &scratch);
}

void CCondLista::LoadComposites(uint32_t file, bool sortComposites, uint32_t flags) {
  try {
    std::vector<CompositeName> names;
    if (!ListComposites(file, kKindLink, names, errorBits_) ||
        !ListComposites(file, kKindTra, names, errorBits_))
      return;
    // Marks where the composites begin, so that the sort below leaves the conditions loaded
    // earlier in place.
    const size_t before = conds_.size();
    std::vector<std::string> read;
    std::vector<std::vector<std::string>> members;
    int32_t added = 0;
    for (const CompositeName& n : names) {
      std::unique_ptr<CCondizione> c = CreateCondition(context_, n.name.c_str(), file, nullptr);
      if (!c) {
        errorBits_ |= kErrMemory;
        break;
      }
      if (!c->ReadData(file, nullptr) || !c->ReadInfo(file, nullptr)) {
        errorBits_ |= kErrCondition;
        break;
      }
      // Recorded before the state filter, so a cycle that runs through a composite left out by
      // flags is still found.
      read.push_back(n.name);
      // The cast relies on ListComposites letting through only names of the Link and Tra kinds.
      members.push_back(static_cast<CCondComposite*>(c.get())->MemberNames());
      if (!StateWanted(*c, flags)) continue;
      if (flags & kListReadStat) c->ReadStat(file, nullptr);
      errorBits_ |= c->ErrorBits();
      if (c->AddToList(*this)) {
        c.release();
        ++added;
      }
    }
    FindCycles(read, members);
    if (errorBits_ == 0 && added > 0 && sortComposites) {
      std::stable_sort(conds_.begin() + static_cast<ptrdiff_t>(before), conds_.end(),
                       [](const CCondizione* a, const CCondizione* b) {
                         if (a->GetKindCode() != b->GetKindCode())
                           return a->GetKindCode() < b->GetKindCode();
                         return a->GetNumber() < b->GetNumber();
                       });
    }
  } catch (const std::bad_alloc&) {
    errorBits_ |= kErrMemory;
  }
}

// names and members run in parallel. If A names B, B names A and C names A, then A and B are
// reported but C is not: it leads into the cycle without being reached again itself.
void CCondLista::FindCycles(const std::vector<std::string>& names,
                            const std::vector<std::vector<std::string>>& members) {
  std::unordered_map<std::string, size_t> index;
  // When two names fold to the same key, emplace keeps the first index.
  for (size_t i = 0; i < names.size(); ++i) index.emplace(FoldedName(names[i]), i);
  // A member that is not among the composites read finds no index and gets no edge.
  std::vector<std::vector<size_t>> edges(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    for (const std::string& m : members[i])
      if (auto it = index.find(FoldedName(m)); it != index.end()) edges[i].push_back(it->second);
  // A composite lies on a cycle when it can reach itself through members.
  std::vector<char> seen(names.size());
  std::vector<size_t> stack;
  for (size_t start = 0; start < names.size(); ++start) {
    std::fill(seen.begin(), seen.end(), 0);
    // The search starts from the direct members with start itself unmarked, so meeting start means
    // a way back to it; a composite naming itself is caught at the first pop. The seen marks keep
    // the walk finite on cycles that do not include start.
    stack.assign(edges[start].begin(), edges[start].end());
    bool cyclic = false;
    while (!stack.empty() && !cyclic) {
      const size_t at = stack.back();
      stack.pop_back();
      if (at == start) cyclic = true;
      else if (!seen[at]) {
        seen[at] = 1;
        stack.insert(stack.end(), edges[at].begin(), edges[at].end());
      }
    }
    if (cyclic) ReportCycle(names[start].c_str());
  }
}

void CCondLista::ReportCycle(const char* name) {
  for (const std::string& c : cycles_)
    if (SameElementName(c.c_str(), name)) return;
  try {
    cycles_.emplace_back(name);
  } catch (const std::bad_alloc&) {
    errorBits_ |= kErrMemory;
  }
}

// Each true needs a matching LeaveComposite. After false nothing was pushed, so leaving would
// remove the enclosing composite's entry.
bool CCondLista::EnterComposite(const char* name) {
  if (entered_.size() >= kMaxNesting) {
    errorBits_ |= kErrCondition;
    return false;
  }
  try {
    entered_.emplace_back(name);
  } catch (const std::bad_alloc&) {
    errorBits_ |= kErrMemory;
    return false;
  }
  return true;
}

void CCondLista::LeaveComposite() {
  if (!entered_.empty()) entered_.pop_back();
}

bool CCondLista::IsEntered(const char* name) const {
  for (const std::string& e : entered_)
    if (SameElementName(e.c_str(), name)) return true;
  return false;
}

int32_t CCondLista::AskLevel(int sign, int level) {
  context_.SetLevelSign(level, sign);
  // Link failures and Tra sums are cleared before any condition is asked at this level. If that
  // fails, the 0 looks like a pruned branch; only the error bits tell them apart.
  if (!context_.ClearLinkFailures() || !context_.ClearTraSums()) {
    errorBits_ |= kErrMemory;
    return 0;
  }
  // Conditions after the first refusal do not see this level, so the caller must not go deeper
  // after a 0.
  for (CCondizione* c : conds_)
    if (!c->AskLevel(sign, level)) return 0;
  return 1;
}

int32_t CCondLista::AskComplete() {
  // The recovery counters apply to one column, so they restart before the conditions judge the
  // next.
  context_.ResetRecoveryCounters();
  for (CCondizione* c : conds_)
    if (c->TakesCompleteStep() && !c->AcceptColumn()) return 0;
  return 1;
}

bool CCondLista::PackCounts() {
  // Dropping the old tables first means that a false answer sends PackedLevel and PackedComplete
  // to the ordinary steps.
  packed_.reset();
  if (context_.Analysis() || context_.LinkOrdinals() > 0 || context_.TraOrdinals() > 0 ||
      conds_.size() > static_cast<size_t>(kMaxPacked))
    return false;
  std::vector<const CCondSegni*> counts;
  for (CCondizione* c : conds_) {
    const auto* segni = c->GetKindCode() == kKindSegni ? dynamic_cast<const CCondSegni*>(c) : nullptr;
    if (!segni || !segni->PlainCount()) return false;
    counts.push_back(segni);
  }
  auto p = std::unique_ptr<PackedCounts>(new (std::nothrow) PackedCounts);
  if (!p) return false;
  std::memset(p->add, 0, sizeof p->add);
  std::memset(p->low, 0, sizeof p->low);
  // With low 0, high 255 and add 0, an unused lane, or a level its condition does not ask, passes
  // and carries its count on unchanged.
  std::memset(p->high, 0xFF, sizeof p->high);
  std::memset(p->count, 0, sizeof p->count);
  std::memset(p->accepted, 0, sizeof p->accepted);
  p->n = static_cast<int>(counts.size());
  for (int k = 0; k < p->n; ++k) {
    const CCondSegni& c = *counts[static_cast<size_t>(k)];
    const ScoreCodes& codes = c.codes();
    // Accepted scores 3 and 5, for example, give the mask 0x28.
    for (int s = 0; s < kCondScores; ++s)
      if (codes.Accepts(s)) p->accepted[k] = static_cast<uint16_t>(p->accepted[k] | (1u << s));
    for (int level = 1; level <= kCondMatches; ++level) {
      if (c.ChainAt(level) == -1) continue;
      // A hit can only exceed the highest count and a miss can only lose the lowest, so each sign
      // needs one bound. With lowest 5 and 3 asked levels left, a miss requires a count of 2,
      // since 1 + 3 would reach only 4.
      for (int sign = 0; sign < 3; ++sign) {
        if (sign == c.sign()) {
          // One more of the sign must stay within the highest count.
          p->add[level][sign][k] = 1;
          // Clamping keeps a highest of -1 from becoming 255 in a byte; at 0 the first hit already
          // fails.
          p->high[level][sign][k] = static_cast<uint8_t>(std::max<int>(codes.highest, 0));
          if (codes.highest < 0) p->high[level][sign][k] = 0;
        } else {
          // The levels still asked must be able to reach the lowest.
          p->low[level][sign][k] =
              static_cast<uint8_t>(std::max(0, codes.lowest - c.RemainingAt(level)));
        }
      }
    }
  }
  packed_ = std::move(p);
  return true;
}

int32_t CCondLista::PackedLevel(int sign, int level) {
  if (!packed_ || sign < 0 || sign > 2 || level < 1 || level > kCondMatches)
    return AskLevel(sign, level);
  context_.SetLevelSign(level, sign);
  PackedCounts& p = *packed_;
  const uint8_t* add = p.add[level][sign];
  const uint8_t* low = p.low[level][sign];
  const uint8_t* high = p.high[level][sign];
  // Each level reads the row of the one before and writes its own, so trying another sign at the
  // same level needs no undoing. Row 0 stays zero from PackCounts, and levels must be taken in
  // ascending order along a branch.
  const uint8_t* before = p.count[level - 1];
  uint8_t* after = p.count[level];
  bool held = true;
  // Runs over the full fixed width without an early exit, which suits vectorising. A count is at
  // most 13, so the byte cannot overflow.
  for (int k = 0; k < kMaxPacked; ++k) {
    const uint8_t v = static_cast<uint8_t>(before[k] + add[k]);
    after[k] = v;
    held &= v >= low[k] && v <= high[k];
  }
  return held ? 1 : 0;
}

int32_t CCondLista::PackedComplete() {
  if (!packed_) return AskComplete();
  context_.ResetRecoveryCounters();
  const PackedCounts& p = *packed_;
  // Valid only once PackedLevel has taken this column through level 13. With mask 0x28, a count of
  // 5 shifts a set bit down and passes, while 4 finds a clear bit and refuses.
  const uint8_t* last = p.count[kCondMatches];
  for (int k = 0; k < p.n; ++k)
    if (!((p.accepted[k] >> last[k]) & 1u)) return 0;
  return 1;
}

// The caller owns the result and must keep ctx alive as long as it. Statistics are not read here,
// and the null answer does not tell which step failed.
std::unique_ptr<CCondizione> LoadSingle(CondContext& ctx, uint32_t file, const char* name) {
  std::unique_ptr<CCondizione> c = CreateCondition(ctx, name, file, nullptr);
  if (!c || !c->ReadData(file, nullptr) || !c->ReadInfo(file, nullptr)) return nullptr;
  return c;
}

}  // namespace ternacore
