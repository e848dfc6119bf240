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

const int RecordTooLargeText = 61620;     // "The record %s is larger than the diary reads"
const int RecordNotReadableText = 61621;  // "The record %s is not well-formed XML"
const int RecordFileText = 61622;         // "The record file %s cannot be read"

// Tells the user why the record was not read.
void ShowLoadFailure(const XMLDataToSave& request, TXmlFailure failure)
{
    const std::string name = request.XmlText.empty()
        ? "\"" + std::filesystem::path(request.FileName).filename().string() + "\""
        : std::string("received");
    const int text = failure == TXmlFailure::TooLarge ? RecordTooLargeText
        : failure == TXmlFailure::Unreadable         ? RecordFileText
                                                     : RecordNotReadableText;
    SwToolkit::ShowMessage(SwToolkit::FormatResString(text, name.c_str()) + ".");
}

} // namespace

TXmlImportExport::TXmlImportExport(Training::LogManager* logs)
    : m_logs(logs ? logs : &Training::LogManager::Instance()),
      m_saveProxy(this, static_cast<SaveHandler>(&TXmlImportExport::Notify)),
      m_loadProxy(this, static_cast<LoadHandler>(&TXmlImportExport::Notify))
{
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
    const XMLDataToSave request = event.Value();
    if (request.NewId)
        *request.NewId = -1;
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
        ShowLoadFailure(request, failure);
        return;
    }
    const int type = request.ItemType == -1 ? GetMessageType(document) : request.ItemType;
    int newId = -1;
    if (IsLogType(type))
        newId = ReadLog(document, request.ParentId, request.OwnerId, type);
    else if (type == ProgramItemType)
        newId = ReadSession(document, request.ParentId, request.OwnerId);
    if (request.NewId)
        *request.NewId = newId;
}

void TXmlImportExport::Notify(const XMLDataToLoadEvent& event)
{
    const XMLDataToLoad request = event.Value();
    bool written = false;
    if (!request.FileName.empty()) {
        if (IsLogType(request.ItemType))
            written = WriteLog(*m_logs, request.FileName, request.ItemId, request.UserName, request.Password,
                               request.MessageName, request.ForService, request.IsPublic);
        else if (request.ItemType == ProgramItemType)
            written = WriteSession(request.FileName, request.ItemId, request.UserName, request.Password,
                                   request.MessageName, request.ForService, request.IsPublic);
    }
    if (request.Written)
        *request.Written = written;
}

} // namespace Vaskel::Community
