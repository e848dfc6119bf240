#pragma once
// A real data module and database (with a log manager of its own), the one
// record exchange, and the locale under test: every record test runs in the
// "C" locale and in de_DE (decimal comma, point as thousands separator).
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/tests/NumberLocaleFixture.h"
#include "Community/XmlImportExport.h"
#include "Data/LogEvents.h"
#include "Data/tests/TrDataLogsFixture.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vaskel::Community::Support {

class RecordTest : public Testing::TrDataLogsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        m_locale.emplace(GetParam());
        TrDataLogsFixture::SetUp();
        m_exchange = std::make_unique<TXmlImportExport>(m_logs.get());
    }
    void TearDown() override
    {
        m_exchange.reset();
        TrDataLogsFixture::TearDown();
        m_locale.reset();
    }

    // A stored log under parentId whose fields the callback sets.
    int StoreLog(int parentId, const std::function<void(Training::TrainingLogFields&)>& fill, int type = 3)
    {
        int id = -1;
        ValueEvents::InsertWholeLogEvent store(ValueEvents::InsertWholeLog{
            &id, type, parentId, "stored", SwToolkit::EncodeDate(2008, 3, 5),
            [&](Training::TrainingLog& log, int newId) {
                log.GetFields().LogFileName.Set() = "Log" + std::to_string(newId) + ".dat";
                fill(log.GetFields());
            },
            false});
        ValueEvents::InsertWholeLogEvent::Publisher().Notify(store);
        return id;
    }

    bool Write(int type, int id, const std::filesystem::path& file, bool forService, bool isPublic,
               const std::string& message)
    {
        bool written = false;
        XMLDataToLoadEvent request(
            XMLDataToLoad{type, file.string(), "anna", "pw&1", message, id, forService, isPublic, &written});
        XMLDataToLoadEvent::Publisher().Notify(request);
        return written;
    }

    int Read(int type, int parentId, int ownerId, const std::string& file, const std::string& text)
    {
        int id = -1;
        XMLDataToSaveEvent request(XMLDataToSave{type, parentId, ownerId, file, text, &id});
        XMLDataToSaveEvent::Publisher().Notify(request);
        return id;
    }

    std::shared_ptr<Training::TrainingLog> Log(int id) { return m_logs->GetLog(id); }

    std::optional<SwToolkit::LocaleSettings> m_locale;
    std::unique_ptr<TXmlImportExport> m_exchange;
};

} // namespace Vaskel::Community::Support
