#pragma once
// TXmlImportExport turns received or imported records into stored logs and
// training programs (XMLDataToSave) and stored ones into record files
// (XMLDataToLoad). It subscribes to both requests while it lives; the
// community tree handler owns the one instance. Every request is handled
// from its record alone: the object keeps no state between them.
//
// Main thread only (the writing a request defers runs where its caller puts
// it, touching only the log manager and the record's file); not copyable.
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Community/XmlDataEvents.h"
#include "Community/XmlHelperFunctions.h"
#include "Community/Xml.h"
#include "Data/LogManager.h"

namespace Vaskel::Community {

class TXmlImportExport : public TXmlHelperFunctions {
public:
    // Logs are written from `logs` (the process's log manager when null; not owned).
    explicit TXmlImportExport(Training::LogManager* logs = nullptr);
    virtual ~TXmlImportExport() = default;
    TXmlImportExport(const TXmlImportExport&) = delete;
    TXmlImportExport& operator=(const TXmlImportExport&) = delete;

    // Reads the record and stores what it holds.
    virtual void Notify(const XMLDataToSaveEvent& event);
    // Writes the stored item as a record file.
    virtual void Notify(const XMLDataToLoadEvent& event);

    // The item type a record's header names: R6005A, R6013A and R6014A a log
    // of the type its LOGTYPE gives (3 without one), R6006A a program (8);
    // -1 for anything else.
    static int GetMessageType(const TXml& document);

    // Why a record that failed to load was not read, in the user's words
    // (a sentence that does not name the record).
    static std::string LoadFailureReason(TXmlFailure failure);

private:
    Training::LogManager* m_logs;   // not owned
    SwToolkit::TValueEventObserverProxy<TXmlImportExport, XMLDataToSaveEvent> m_saveProxy;
    SwToolkit::TValueEventObserverProxy<TXmlImportExport, XMLDataToLoadEvent> m_loadProxy;
};

} // namespace Vaskel::Community
