/*
 * Keeps a list of 13-byte columns, one sign mask per match, where 0 means the column says nothing
 * about that match. A constructor maps the reducer's own order of signs to match positions, then
 * LoadReducer or BuildIntegral fills the columns. AdaptSigns rewrites them through the slots, so
 * SetPronostico has to come before it. Product merges two lists into one, and FillFrom closes the
 * zero matches from outside masks.
 */
#include "riduttore.h"

#include <byteorder/little_endian.h>
#include <enginecommon/bounded_text.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "colonnare.h"

namespace ternacore {

namespace {

int SignCount(uint8_t mask) { return (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1); }

}  // namespace

CRiduttore::CRiduttore(const char* itemPath, const uint8_t* sections, int number) {
  enginecommon::CopyCutText(path_, kMaxPath, itemPath);
  // With a number, npos_ is settled here, and BuildIntegral walks just that many positions.
  // Sections 0, 2, 2, 0 and so on with number 2 give positions 1 and 2.
  if (number != 0 && sections) {
    for (int m = 0; m < 13; ++m)
      if (sections[m] == number) positions_[listed_++] = static_cast<uint8_t>(m);
    npos_ = listed_;
  } else if (sections) {
    for (int j = 0; j < 13; ++j) {
      // Positions index 13-byte columns, so a larger byte would write outside them; LoadReducer
      // refuses the object once valid_ is false.
      if (sections[j] > 12) valid_ = false;
      positions_[j] = sections[j];
    }
    listed_ = 13;
  } else {
    for (int j = 0; j < 13; ++j) positions_[j] = static_cast<uint8_t>(j);
  }
}

CRiduttore::CRiduttore(const char* itemPath, const int8_t* doubles, const int8_t* triples) {
  enginecommon::CopyCutText(path_, kMaxPath, itemPath);
  for (const int8_t* half : {doubles, triples}) {
    // A negative entry ends its half: 3, 7, -1 adds two positions, and the triples continue right
    // after the doubles.
    for (int k = 0; k < 13 && half[k] >= 0; ++k) {
      if (half[k] > 12 || listed_ >= 13) {
        valid_ = false;
        return;
      }
      positions_[listed_++] = static_cast<uint8_t>(half[k]);
    }
  }
}

uint32_t CRiduttore::LoadReducer(uint32_t document) {
  if (!valid_) return 0x40;
  CColonnareItem item(path_, document, kMagicRiduttore);
  if (!item.Open()) return 0x40;
  const int32_t count = item.GetRecordCount();
  const int32_t most = item.GetMaxCount();
  const uint8_t* user = item.Header().userData();
  const uint32_t d = byteorder::LoadLE32(user + 4);
  const uint32_t t = byteorder::LoadLE32(user + 8);
  // The reducer must fit the positions its section lists, and a count
  // beyond every single column cannot be a reducer.
  if (d > 13 || t > 13 || d + t > listed_ || count < 0 || count > kAllSingles) return 0x40;
  try {
    cols_.assign(size_t{13} * static_cast<uint32_t>(count), 0);
  } catch (const std::bad_alloc&) {
    return 0x80;
  }
  count_ = static_cast<uint32_t>(count);
  // The weight is the larger of the two header counts, so it never falls below the number of
  // stored columns.
  weight_ = static_cast<uint32_t>(std::max(count, most));
  doubles_ = d;
  triples_ = t;
  npos_ = d + t;
  item.Rewind();
  for (uint32_t k = 0; k < count_; ++k) {
    TotocalcioColRec rec;
    if (!item.ReadNext(&rec)) return 0x40;
    uint8_t* out = cols_.data() + 13 * k;
    // Sign j of a record belongs to match positions_[j]. With positions 4 and 9, the first two
    // signs land in bytes 4 and 9, and the bytes of unlisted matches stay 0.
    for (uint32_t j = 0; j < npos_; ++j)
      out[positions_[j]] = static_cast<uint8_t>(GetSign(rec, static_cast<int>(j)));
  }
  return 0;
}

// Builds one column from the allowed masks themselves; its weight is the number of single columns
// it stands for. Masks 7, 3 and 1 give 3 * 2 = 6, with one double and one triple. Both counters
// grow from their present values, so this belongs on a fresh object.
bool CRiduttore::BuildIntegral(const uint8_t* allowed) {
  try {
    cols_.assign(13, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  count_ = 1;
  weight_ = 1;
  for (uint32_t j = 0; j < npos_; ++j) {
    const uint8_t mask = allowed[positions_[j]] & 7;
    cols_[positions_[j]] = mask;
    const int n = SignCount(mask);
    if (n == 2) ++doubles_;
    if (n == 3) ++triples_;
    // A match without signs stands for no column at all.
    if (n != 1) weight_ *= static_cast<uint32_t>(n);
  }
  return true;
}

void CRiduttore::SetPronostico(const uint8_t* slots) { std::memcpy(slots_, slots, sizeof slots_); }

// Replaces the masks in place, so a second call would translate signs already translated. On
// false, the columns handled before the failure stay changed.
bool CRiduttore::AdaptSigns(const uint8_t* sections) {
  const uint32_t n = std::min<uint32_t>(npos_, 13);
  for (uint32_t k = 0; k < count_; ++k) {
    uint8_t* col = cols_.data() + 13 * k;
    for (uint32_t j = 0; j < n; ++j) {
      const int m = positions_[j];
      if (sections[m] == 255) continue;
      // Bit b of the mask picks slot 3 * m + b, and the picked slots are joined. With slots 4, 1,
      // 2 for a match, mask 3 picks the first two and becomes 5.
      uint8_t real = 0;
      for (int b = 0; b < 3; ++b)
        if (col[m] & (1u << b)) real |= slots_[3 * m + b];
      // Without a real sign the match would keep the development's
      // placeholder.
      if ((real & 7) == 0) return false;
      col[m] = real & 7;
    }
  }
  return true;
}

std::unique_ptr<CRiduttore> CRiduttore::Product(const CRiduttore& a, const CRiduttore& b,
                                                uint32_t& error) {
  // Both products are formed in 64 bits, so the limits are tested before the values are narrowed
  // to the 32-bit members.
  const uint64_t count = uint64_t{a.count_} * b.count_;
  const uint64_t weight = uint64_t{a.weight_} * b.weight_;
  if (a.npos_ + b.npos_ > 13) {
    error = 0x40;
    return nullptr;
  }
  if (count > kAllSingles || weight > 0xFFFFFFFFu) {
    error = 0x80;
    return nullptr;
  }
  std::unique_ptr<CRiduttore> p(new (std::nothrow) CRiduttore());
  if (!p) {
    error = 0x80;
    return nullptr;
  }
  std::memcpy(p->path_, a.path_, sizeof p->path_);
  std::memcpy(p->slots_, a.slots_, sizeof p->slots_);
  for (uint32_t j = 0; j < a.npos_; ++j) p->positions_[j] = a.positions_[j];
  for (uint32_t j = 0; j < b.npos_; ++j) p->positions_[a.npos_ + j] = b.positions_[j];
  p->npos_ = p->listed_ = a.npos_ + b.npos_;
  p->doubles_ = a.doubles_ + b.doubles_;
  p->triples_ = a.triples_ + b.triples_;
  p->count_ = static_cast<uint32_t>(count);
  p->weight_ = static_cast<uint32_t>(weight);
  try {
    p->cols_.assign(13 * count, 0);
  } catch (const std::bad_alloc&) {
    error = 0x80;
    return nullptr;
  }
  // Column (i, j) is stored at i * b.count_ + j: with three columns in b, i = 2 and j = 1 give
  // column 7. Where both have a sign for a match, that of a stays.
  for (uint32_t i = 0; i < a.count_; ++i)
    for (uint32_t j = 0; j < b.count_; ++j)
      a.FillFrom(i, b.Column(j), p->cols_.data() + 13 * (uint64_t{i} * b.count_ + j));
  return p;
}

void CRiduttore::FillFrom(uint32_t k, const uint8_t* record, uint8_t* out) const {
  const uint8_t* col = Column(k);
  for (int m = 0; m < 13; ++m) out[m] = col[m] ? col[m] : record[m];
}

void CRiduttore::Combine(uint32_t k, const uint8_t* masks, uint8_t* out) const {
  FillFrom(k, masks, out);
}

// A hit is a match where the column and the masks share at least one sign. One column whose hits
// equal doubles plus triples is enough; without columns the answer is false.
bool CRiduttore::Covers(const uint8_t* masks) const {
  for (uint32_t k = 0; k < count_; ++k) {
    const uint8_t* col = Column(k);
    uint32_t hits = 0;
    for (int m = 0; m < 13; ++m)
      if (col[m] && (col[m] & masks[m])) ++hits;
    if (hits == doubles_ + triples_) return true;
  }
  return false;
}

}  // namespace ternacore
