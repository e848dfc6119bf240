#pragma once
// The two requests through which service records are read and written: a
// received or imported record to store (XMLDataToSave) and a stored log or
// training program to write as a record file (XMLDataToLoad). Both are
// published synchronously on the user-interface thread; the one
// TXmlImportExport answers them before publishing returns. A caller that
// keeps its window answering through a long log splits the work: it reads
// the record on a thread of its own and hands the read log in (Received),
// or takes the writing of a log's record back to run elsewhere (Deferred).
#include "Common/SWToolkit/ValueEvent.h"
#include "Community/Xml.h"

#include <functional>
#include <memory>
#include <string>

namespace Vaskel::Community {

struct ReceivedLog;   // Community/LogRecord.h

struct XMLDataToSave {
    int ItemType = -1;     // 3, 5, 10, 11, 12 a log, 8 a program, -1 from the record's header
    int ParentId = -1;     // where the new item goes
    int OwnerId = -1;      // the athlete (or user) a received log belongs to
    std::string FileName;  // a record file to read, when XmlText is empty
    std::string XmlText;   // the record itself
    int* NewId = nullptr;  // out, optional: the stored item's ID, -1 when nothing was stored
    // The record already read (a service answer): when set, XmlText and
    // FileName are not looked at and the text is not parsed again.
    const TXml* Document = nullptr;
    // Out, optional: when set, a record that is not stored is not told to
    // the user; the reason (in the user's words, without the record's name)
    // is left here for the caller to tell, and stays empty when it was stored.
    std::string* Refusal = nullptr;
    // A log's record already read (ReadLogRecord, on any thread), with
    // ItemType the log's type: when set, only the storing is left, and
    // Document, XmlText and FileName are not looked at. Used up by it.
    std::shared_ptr<ReceivedLog> Received = nullptr;
};
using XMLDataToSaveEvent = SwToolkit::TValueEvent<XMLDataToSave>;

struct XMLDataToLoad {
    int ItemType = 0;      // 3, 5, 10, 11, 12 a log, 8 a program
    std::string FileName;  // the record file to write (replaced)
    std::string UserName;  // written only ForService
    std::string Password;  // written only ForService
    std::string MessageName;
    int ItemId = 0;
    bool ForService = false;
    bool IsPublic = false;
    bool* Written = nullptr;  // out, optional: whether the file now holds the record
    // Out, optional: why nothing was written (in the user's words, without
    // the item's name); empty when the record was written.
    std::string* Refusal = nullptr;
    // Optional, with Refusal given: a log's record is then not written while
    // the request is answered; what writes it is left here instead, to be
    // run once, on any thread, while the diary stays open, and it sets
    // Written and Refusal (which must live until it has run). Left empty
    // when the record was written at once (a training program's).
    std::function<void()>* Deferred = nullptr;
};
using XMLDataToLoadEvent = SwToolkit::TValueEvent<XMLDataToLoad>;

} // namespace Vaskel::Community
