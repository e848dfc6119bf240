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
// not at all. Reading a record (ReadLogRecord) and writing one (WriteLog)
// may run on any thread: they touch neither the database nor the user
// interface, and WriteLog holds the log's lock throughout. StoreLog is the
// data module's thread's (the user-interface thread).
#include "Community/Xml.h"
#include "Data/LogManager.h"
#include "Data/PendingLogFiles.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Vaskel::Community {

// What the reader keeps of a record is bounded by what a real log holds, so
// that a small hostile record cannot cost much; a record beyond any bound is
// refused before anything is stored, and the writer writes no log beyond
// them, so that every record the diary writes reads back.
//
// Samples: the streamed bound, 262,144 (72.8 hours at one a second).
// Laps: a wrist computer counts a log's laps in one byte (255 at most, 50 on
// the smallest watches); marks the user adds come on top, so ten thousand
// leave a wide margin and cost at most 5.8 MB of lap records.
inline constexpr std::size_t MaxRecordLaps = 10000;
// Beat intervals, each list: the longest recording a record holds (262,144
// seconds) at 250 beats a minute, above the highest heart rate a person
// reaches; 8.7 MB of values.
inline constexpr std::size_t MaxRecordBeats = 262144u * 250u / 60u;

// Writes the log `logId` as a record file (replacing it). False, with no
// file of that name left, when the log has no stored file or the record
// cannot be written; when the log is beyond what the reader reads back,
// `refusal` (when given) says why in the user's words.
bool WriteLog(Training::LogManager& logs, const std::string& fileName, int logId, const std::string& userName, const std::string& password,
              const std::string& messageName, bool forService, bool isPublic, std::string* refusal = nullptr);

// The heart-rate gaps a log notes (Data/HeartRateGaps.h) travel under the
// key HRGAPS, after LOGTYPE: "first-end;first-end" in whole seconds from the
// log's start, ascending and apart ("20-60;250-300"); written only for a
// log that notes gaps. A note that is damaged (an item that is no pair, a
// gap that ends before it starts, overlaps the one before or lies beyond
// the log) is dropped whole; the rest of the record reads as without it.
// The log ends where its samples end (each lasts its interval), or
// for a log of beats alone, where its beats do: the duration the record
// states does not stretch it.

// A log record read whole, not yet stored.
struct ReceivedLog;

// Reads the whole record of `document` (its root). None, with the reason in `refusal` (in the user's words; when
// `named`, naming the log by the title and start its record gives, for a
// caller that does not name it itself), for a
// record that holds no log, a start time the diary cannot
// hold, an empty beat item or more than the bounds above. The document is
// not needed afterwards: dropping it before the log is stored keeps the
// record's text and the stored log from being held at once. Any thread;
// the document and the log are the caller's alone while it runs.
std::shared_ptr<ReceivedLog> ReadLogRecord(const TXml& document, std::string& refusal, bool named);

// Stores the read log as a new log of that item type under parentId,
// belonging to ownerId; the new item's ID. A failure of the data module
// passes on; nothing is then stored.
int StoreLog(ReceivedLog& received, int parentId, int ownerId, int itemType);

// StoreLog in three steps, for a caller whose window answers while a long
// log's file is written on another thread, with the same promise: the Item
// row, the Log row and the file come together or not at all.
// ReserveStore (the data module's thread) reserves the new item's ID and
// notes its file in `note` (that of the caller's run, see
// Data/PendingLogFiles.h); WriteStore (any thread, once) writes the file
// and flushes it to disk; FinishStore (the data module's thread) commits
// the rows and gives the new item's ID. A failure of any step passes on.
// A store dropped before FinishStore succeeded removes the file it wrote.
struct PendingStore;
std::shared_ptr<PendingStore> ReserveStore(std::shared_ptr<ReceivedLog> received, int parentId, int ownerId,
                                           int itemType, Training::TPendingLogFiles& note);
void WriteStore(PendingStore& store);
int FinishStore(PendingStore& store);

// Both in one, for a caller that keeps the document anyway: the new item's
// ID, or -1 with the reason in `refusal` (when given).
int ReadLog(const TXml& document, int parentId, int ownerId, int itemType, std::string* refusal = nullptr);

} // namespace Vaskel::Community
