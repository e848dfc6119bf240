#pragma once
// The record of a training log: MSG with sixty header keys, one SAMPLE per
// sample index, one LAP per lap, IBI and CORRECTED with the beat intervals.
// The record is not lossless: the writer rounds most reals and writes keys
// the reader ignores (ACTIVITYID, PERSONAL_LENGTH, PERSONAL_WEIGHT,
// PERSONAL_SMOKING, PUBLIC), and the reader fills every missing key with its
// default.
//
// Logs come from the log manager; a received log is stored through the data
// module's InsertWholeLog, so Item row, Log row and file come together or
// not at all. Main thread only.
#include "Community/Xml.h"
#include "Data/LogManager.h"

#include <string>

namespace Vaskel::Community {

// Writes the log `logId` as a record file (replacing it). False, with no
// file of that name left, when the log has no stored file or the record
// cannot be written.
bool WriteLog(Training::LogManager& logs, const std::string& fileName, int logId, const std::string& userName, const std::string& password,
              const std::string& messageName, bool forService, bool isPublic);

// Reads the whole record of `document` (its root) and stores it as a new log
// of that item type under parentId, belonging to ownerId. The new item's ID.
// A failure of the data module passes on; nothing is then stored.
int ReadLog(const TXml& document, int parentId, int ownerId, int itemType);

} // namespace Vaskel::Community
