// Records of a work file read and written in place, whole records only.
// Writes go straight to the file, so that a full disk or any other write
// error is seen by the caller that asked for the write.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace archive {

// Up to count whole records from record first on (fewer at the end of the
// file); nothing when the file cannot be read.
std::optional<std::vector<QByteArray>> ReadWorkRecords(const QString& path, int64_t first, int64_t count);

// Writes the records one after the other from record first on; a gap
// before first is filled with empty records. False with the system's text
// in error when the file cannot be opened or a write or the close fails.
bool WriteWorkRecords(const QString& path, int64_t first, const std::vector<QByteArray>& records,
                      QString* error = nullptr);

// Cuts the file after its first records; false as for a write.
bool TruncateWork(const QString& path, int64_t records, QString* error = nullptr);

}  // namespace archive
