// Condition items through the shell's Docstore binding, decoded with the
// records' own codec. A record is read over the values it already holds: an
// item shorter than the record fills only the fields it holds, so an older,
// shorter record keeps the defaults of the rest. Lists are read by the count
// a record gives, cut to the entries the item really holds.
#pragma once

#include "qcrecords/layout.h"
#include "qcrecords/records.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace quintor::conditions {

namespace rec = quintcore::records;

// The largest item a condition reader takes whole.
inline constexpr uint32_t kMaxConditionItem = 1u << 20;

QString ItemOf(const QString& element, const char* item);

// The whole item; false when it is missing or larger than the limit.
bool ReadItem(uint32_t file, const QString& path, QByteArray& out, uint32_t limit = kMaxConditionItem);
bool WriteItem(uint32_t file, const QString& path, const QByteArray& bytes);

template <class R>
bool ReadRecordItem(uint32_t file, const QString& element, const char* item, R& record) {
  QByteArray bytes;
  if (!ReadItem(file, ItemOf(element, item), bytes)) return false;
  rec::Decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), record);
  return true;
}

template <class R>
bool WriteRecordItem(uint32_t file, const QString& element, const char* item, const R& record) {
  const rec::RecordBytes<R> bytes = rec::Encode(record);
  return WriteItem(file, ItemOf(element, item),
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// At most count entries, never more than the item holds; a count below 1
// gives none without reading. False when the item cannot be read.
template <class E>
bool ReadArrayItem(uint32_t file, const QString& element, const char* item, int count, std::vector<E>& out) {
  out.clear();
  if (count < 1) return true;
  QByteArray bytes;
  if (!ReadItem(file, ItemOf(element, item), bytes)) return false;
  const size_t held = size_t(bytes.size()) / E::kSize;
  const size_t n = size_t(count) < held ? size_t(count) : held;
  out = rec::DecodeArray<E>(reinterpret_cast<const uint8_t*>(bytes.constData()), n * E::kSize);
  return true;
}

template <class E>
bool WriteArrayItem(uint32_t file, const QString& element, const char* item, const std::vector<E>& entries) {
  const std::vector<uint8_t> bytes = rec::EncodeArray(entries.data(), entries.size());
  return WriteItem(file, ItemOf(element, item),
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// The element folders of a kind folder, as "<folder>\<element>".
std::vector<QString> KindElements(uint32_t file, const QString& kindFolder);

}  // namespace quintor::conditions
