#include "Community/XmlImportExport.h"

#include "Community/LogRecord.h"
#include "Community/ProgramRecord.h"
#include "Community/XmlValues.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"

#include <filesystem>

namespace Vaskel::Community {

namespace {

using SaveHandler = void (TXmlImportExport::*)(const XMLDataToSaveEvent&);
using LoadHandler = void (TXmlImportExport::*)(const XMLDataToLoadEvent&);

bool IsLogType(int type)
{
    return type == 3 || type == 5 || type == 10 || type == 11 || type == 12;
}

const int ProgramItemType = 8;

// Why a record was not read: with the record's name for the message box,
// and without it for a caller that tells the user itself.
const int RecordTooLargeText = 61620;       // "The record %s is larger than the diary reads"
const int RecordNotReadableText = 61621;    // "The record %s is not well-formed XML"
const int RecordFileText = 61622;           // "The record file %s cannot be read"
const int RecordUnsupportedText = 61652;    // "The record %s holds a document type declaration or ..."
const int TooLargeReason = 61640;           // "The record is larger than the diary reads."
const int NotReadableReason = 61641;        // "The record is not well-formed XML."
const int FileReason = 61642;               // "The record file cannot be read."
const int UnsupportedReason = 61643;        // "The record holds a document type declaration or ..."
const int NotStoredText = 61651;            // "The record %s was not stored. %s"
const int NoItemReason = 61654;             // "The record holds neither a log nor a training program."

// How the user reads of the record: its file's name in quotes, or "received".
std::string RecordName(const XMLDataToSave& request)
{
    return request.XmlText.empty() && !request.Document
        ? "\"" + std::filesystem::path(request.FileName).filename().string() + "\""
        : std::string("received");
}

// Why the record was not read: for the request's slot, or told to the user.
void TellLoadFailure(const XMLDataToSave& request, TXmlFailure failure)
{
    const bool tooLarge = failure == TXmlFailure::TooLarge;
    const bool unreadable = failure == TXmlFailure::Unreadable;
    const bool unsupported = failure == TXmlFailure::Unsupported;
    if (request.Refusal) {
        *request.Refusal = TXmlImportExport::LoadFailureReason(failure);
        return;
    }
    const int text = tooLarge ? RecordTooLargeText
        : unreadable          ? RecordFileText
        : unsupported         ? RecordUnsupportedText
                              : RecordNotReadableText;
    SwToolkit::ShowMessage(SwToolkit::FormatResString(text, RecordName(request).c_str()) + ".");
}

// Why a record that was read was not stored: for the slot, or told.
void TellRefusal(const XMLDataToSave& request, const std::string& reason)
{
    if (request.Refusal)
        *request.Refusal = reason;
    else
        SwToolkit::ShowMessage(SwToolkit::FormatResString(NotStoredText, RecordName(request).c_str(), reason.c_str()));
}

} // namespace

TXmlImportExport::TXmlImportExport(Training::LogManager* logs)
    : m_logs(logs ? logs : &Training::LogManager::Instance()),
      m_saveProxy(this, static_cast<SaveHandler>(&TXmlImportExport::Notify)),
      m_loadProxy(this, static_cast<LoadHandler>(&TXmlImportExport::Notify))
{
}

std::string TXmlImportExport::LoadFailureReason(TXmlFailure failure)
{
    switch (failure) {
    case TXmlFailure::TooLarge: return SwToolkit::LoadResString(TooLargeReason);
    case TXmlFailure::Unreadable: return SwToolkit::LoadResString(FileReason);
    case TXmlFailure::Unsupported: return SwToolkit::LoadResString(UnsupportedReason);
    default: return SwToolkit::LoadResString(NotReadableReason);
    }
}

int TXmlImportExport::GetMessageType(const TXml& document)
{
    const std::optional<TXml> header = document.FindChild("HEADER");
    const std::string name = header ? ReadText(*header, "MSGNAME", "") : std::string();
    int type = -1;
    if (name == "R6005A")
        type = 3;
    else if (name == "R6013A")
        type = 10;
    else if (name == "R6014A")
        type = 12;
    else if (name == "R6006A")
        type = ProgramItemType;
    if (type == 3 || type == 10 || type == 12) {
        const std::optional<TXml> body = document.FindChild("MSG");
        type = body ? ReadInt(*body, "LOGTYPE", 3) : 3;
    }
    return type;
}

void TXmlImportExport::Notify(const XMLDataToSaveEvent& event)
{
    // Not copied: the text of a record may be tens of megabytes.
    const XMLDataToSave& request = event.Value();
    if (request.NewId)
        *request.NewId = -1;
    if (request.Refusal)
        request.Refusal->clear();
    if (request.Received) {
        const int newId = StoreLog(*request.Received, request.ParentId, request.OwnerId, request.ItemType);
        if (request.NewId)
            *request.NewId = newId;
        return;
    }
    if (!request.Document && request.XmlText.empty() && request.FileName.empty())
        return;
    TXml document;
    TXmlFailure failure = TXmlFailure::None;
    if (request.Document)
        document = *request.Document;
    else if (!request.XmlText.empty())
        document.LoadXml(std::string_view(request.XmlText), TXmlLimits(), &failure);
    else
        document.LoadXmlFile(request.FileName, TXmlLimits(), &failure);
    // A record that was not read is never stored, not even as an empty item.
    if (failure != TXmlFailure::None) {
        TellLoadFailure(request, failure);
        return;
    }
    const int type = request.ItemType == -1 ? GetMessageType(document) : request.ItemType;
    int newId = -1;
    if (IsLogType(type)) {
        std::string refusal;
        // A caller that takes the reason names the record itself.
        const std::shared_ptr<ReceivedLog> log = ReadLogRecord(document, refusal, !request.Refusal);
        // The record's text and tree are given back before the log is stored.
        document.Clear();
        if (log)
            newId = StoreLog(*log, request.ParentId, request.OwnerId, type);
        else
            TellRefusal(request, refusal);
    }
    else if (type == ProgramItemType)
        newId = ReadSession(document, request.ParentId, request.OwnerId);
    else if (request.Refusal)
        *request.Refusal = SwToolkit::FormatResString(NoItemReason);
    if (request.NewId)
        *request.NewId = newId;
}

void TXmlImportExport::Notify(const XMLDataToLoadEvent& event)
{
    const XMLDataToLoad request = event.Value();
    if (request.Deferred)
        *request.Deferred = nullptr;
    // The log and its file come from the log manager, on whichever thread
    // asks; nothing else is touched, so the writing may go elsewhere.
    if (request.Deferred && request.Refusal && !request.FileName.empty() && IsLogType(request.ItemType)) {
        *request.Deferred = [logs = m_logs, request] {
            std::string refusal;
            const bool written = WriteLog(*logs, request.FileName, request.ItemId, request.UserName, request.Password,
                                          request.MessageName, request.ForService, request.IsPublic, &refusal);
            *request.Refusal = refusal;
            if (request.Written)
                *request.Written = written;
        };
        return;
    }
    bool written = false;
    std::string refusal;
    if (!request.FileName.empty()) {
        if (IsLogType(request.ItemType))
            written = WriteLog(*m_logs, request.FileName, request.ItemId, request.UserName, request.Password,
                               request.MessageName, request.ForService, request.IsPublic, &refusal);
        else if (request.ItemType == ProgramItemType)
            written = WriteSession(request.FileName, request.ItemId, request.UserName, request.Password,
                                   request.MessageName, request.ForService, request.IsPublic, &refusal);
    }
    // Left out with its reason: the caller names the item and goes on, or
    // the user reads it here when the caller takes no reason.
    if (request.Refusal)
        *request.Refusal = refusal;
    else if (!refusal.empty())
        SwToolkit::ShowMessage(refusal);
    if (request.Written)
        *request.Written = written;
}

} // namespace Vaskel::Community
