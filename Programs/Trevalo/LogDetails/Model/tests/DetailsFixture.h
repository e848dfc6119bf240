#pragma once
// A details model over a real training database and Data folder: logs are
// stored the way a download stores them and shown by publishing
// RefreshLogDetails, as the program does.
#include "Data/tests/TrDataLogsFixture.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <functional>
#include <memory>

namespace Vaskel::Testing {

class RefreshCounter : public Training::IRefresh, public Training::IRefreshModels {
public:
    void Refresh() override { ++refreshes; }
    void Redraw() override {}
    void RefreshModels() override { ++modelRefreshes; }
    int refreshes = 0;
    int modelRefreshes = 0;
};

class DetailsFixture : public TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        m_athlete = NewTestAthlete("Anna");
        MakeModel();
    }

    void TearDown() override
    {
        m_model.reset();
        TrDataLogsFixture::TearDown();
    }

    // A model over the current log manager, told like the facade is told.
    void MakeModel()
    {
        m_model = std::make_unique<Training::TrainingLogDetailsModel>(*m_logs);
        m_model->m_refresh = &m_counter;
        m_model->m_refreshModels = &m_counter;
    }

    // As after a restart: a new manager and module, and a model over them.
    void Restart()
    {
        m_model.reset();
        Reopen();
        MakeModel();
    }

    int Store(const std::function<void(Training::TrainingLog&)>& fill)
    {
        return NewStoredLog(m_athlete, m_athlete, fill);
    }

    static void Show(int logId)
    {
        Training::RefreshLogDetails record{logId};
        Training::RefreshLogDetailsEvent event(record);
        Training::RefreshLogDetailsEvent::Instance();
        Training::RefreshLogDetailsEvent::Publisher().Notify(event);
    }

    static void Span(double start, double end, double high, double low)
    {
        Training::TimeWindow record{end, start, high, low};
        Training::TimeWindowEvent event(record);
        Training::TimeWindowEvent::Instance();
        Training::TimeWindowEvent::Publisher().Notify(event);
    }

    std::unique_ptr<Training::TrainingLogDetailsModel> m_model;
    RefreshCounter m_counter;
    int m_athlete = -1;
};

} // namespace Vaskel::Testing
