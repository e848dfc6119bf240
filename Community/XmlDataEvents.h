#pragma once
// The two requests through which service records are read and written: a
// received or imported record to store (XMLDataToSave) and a stored log or
// training program to write as a record file (XMLDataToLoad). Both are
// published synchronously on the user-interface thread; the one
// TXmlImportExport answers them before publishing returns.
#include "Common/SWToolkit/ValueEvent.h"
#include "Community/Xml.h"

#include <string>

namespace Vaskel::Community {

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
};
using XMLDataToLoadEvent = SwToolkit::TValueEvent<XMLDataToLoad>;

} // namespace Vaskel::Community
