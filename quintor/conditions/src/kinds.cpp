#include "quintor/conditions/kinds.h"

#include "shell/messages.h"

#include <algorithm>
#include <cstring>

namespace quintor::conditions {
namespace {

template <size_t N>
bool anySet(const uint8_t (&v)[N]) {
  return std::any_of(std::begin(v), std::end(v), [](uint8_t c) { return c != 0; });
}

// Levels L > slen with their Azione flag set.
bool levelBeyond(const uint8_t (&azione)[8], int slen) {
  for (int l = std::max(slen, 0); l < 8; ++l)
    if (azione[l] != 0) return true;
  return false;
}

// A value v above bound accepted, where scores[i] is the value i + first.
template <size_t N>
bool valueBeyond(const uint8_t (&scores)[N], int first, int bound) {
  for (size_t i = 0; i < N; ++i)
    if (scores[i] != 0 && int(i) + first > bound) return true;
  return false;
}

template <class R>
R zeroRecord(uint32_t file, const QString& element) {
  R r;
  const R zero = [] {
    R z;
    std::vector<uint8_t> bytes(R::kSize, 0);
    rec::Decode(bytes.data(), bytes.size(), z);
    return z;
  }();
  r = zero;
  ReadRecordItem(file, element, rec::kItemData, r);
  return r;
}

// Half of slen to the nearest whole, a half to the even neighbour.
int halfSlen(int slen) {
  const int whole = slen / 2;
  if (slen % 2 == 0) return whole;
  return whole % 2 == 0 ? whole : whole + 1;
}

}  // namespace

bool ConsecutiviLogic::Validate(const Record& r) {
  if (anySet(r.scores) && anySet(r.azione)) return true;
  shell::ShowError(1);
  return false;
}

bool ConsecutiviLogic::Same(const Record& a, const Record& b) { return rec::Encode(a) == rec::Encode(b); }

bool SezCondiz(uint32_t file, const QString& element, int kindCode, int slen, const uint8_t* pronost) {
  switch (kindCode) {
    case rec::kKindGruppiCondizionati: {
      const auto r = zeroRecord<rec::GruppiCondRec>(file, element);
      for (int i = std::max(slen, 0); i < 8; ++i)
        if (r.azione[i] != 0 || r.scores[i + 1] != 0) return false;
      if (pronost != nullptr)
        for (int n = 0; n < 30; ++n)
          if (r.group[n] != 0 && pronost[n] != 3) return false;
      return true;
    }
    case rec::kKindGrupCondMultipli: {
      const auto r = zeroRecord<rec::GrupCondMultRec>(file, element);
      for (int i = std::max(slen, 0); i < 8; ++i)
        if (r.azione[i] != 0 || r.scores[i + 1] != 0) return false;
      return true;
    }
    case rec::kKindPari: {
      const auto r = zeroRecord<rec::PariRec>(file, element);
      for (int i = std::max(slen, 0); i < 8; ++i)
        if (r.azione[i] != 0 || r.scores[i + 1] != 0) return false;
      return true;
    }
    case rec::kKindPuntoAttrazione:
      return zeroRecord<rec::PuntoAttrazioneRec>(file, element).startPos < slen;
    case rec::kKindCadenza:
      return !levelBeyond(zeroRecord<rec::CadenzaRec>(file, element).azione, slen);
    case rec::kKindInterruzioni: {
      const auto r = zeroRecord<rec::InterruzioniRec>(file, element);
      return !levelBeyond(r.azione, slen) && !valueBeyond(r.scores, 0, slen - 1);
    }
    case rec::kKindConsecutivi: {
      const auto r = zeroRecord<rec::ConsecutiviRec>(file, element);
      return !levelBeyond(r.azione, slen) && !valueBeyond(r.scores, 1, slen);
    }
    case rec::kKindSimmetrie:
      return !valueBeyond(zeroRecord<rec::SimmetrieRec>(file, element).scores, 0, halfSlen(slen));
    case rec::kKindResti:
      return !levelBeyond(zeroRecord<rec::RestiRec>(file, element).azione, slen);
    case rec::kKindPresenzaDistanze:
      return !valueBeyond(zeroRecord<rec::PresenzaDistanzeRec>(file, element).scores, 0, slen - 1);
    case rec::kKindSequele: {
      const auto r = zeroRecord<rec::SequeleRec>(file, element);
      return !levelBeyond(r.azione, slen) && !valueBeyond(r.scores, 0, slen);
    }
    case rec::kKindDistanze:
      return !levelBeyond(zeroRecord<rec::DistanzeRec>(file, element).azione, slen);
    case rec::kKindSomme:
      return !levelBeyond(zeroRecord<rec::SommeRec>(file, element).azione, slen);
    default:
      return true;
  }
}

}  // namespace quintor::conditions

#include "quintor/sistema.h"

namespace quintor::conditions {

bool HasStatistics(uint32_t file, const QString& element) {
  if (file == 0 || ReadSistemaFlags(file, QString()).statistics == 0) return false;
  rec::StatInfoRec info;
  info.flags = 0;
  QByteArray bytes;
  if (!ReadItem(file, ItemOf(element, rec::kItemStatInfo), bytes) || bytes.size() < qsizetype(rec::StatInfoRec::kSize))
    return false;
  rec::Decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), info);
  return info.flags == 2;
}

}  // namespace quintor::conditions
