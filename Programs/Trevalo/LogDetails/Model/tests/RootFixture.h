#pragma once
// The application logic root's parts over a real training database: the
// details model, facade, bottom panel manager and re-analyser, with a
// calculator and an analysis queue that record what they are given.
#include "Analysis/Worker/thrAnalyze.h"
#include "Programs/Trevalo/LogDetails/Model/ActivityChoices.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Data/tests/TrDataLogsFixture.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"

#include <ctime>
#include <memory>
#include <vector>

namespace Vaskel::Testing {

// Answers like a calculator with fixed results, keeping what it was given.
class RecordingCalculator : public Training::ICalcPersonalParameters {
public:
    void CalcPersonalParameters(TCoachAthleteData& person) override
    {
        given.push_back(person);
        person.MaxHR = 187;
        person.MaxMet = 14.5;
        person.VitalCapacity = 5.0;
    }
    std::vector<TCoachAthleteData> given;
};

// The coach's activities as the activity models would plug them in, for the
// life of the object.
class PluggedActivities {
public:
    explicit PluggedActivities(const Training::ActivityChoiceList& choices) : m_model(choices)
    {
        Training::ActivityChoices().SetModel(&m_model, false);
    }
    ~PluggedActivities() { Training::ActivityChoices().SetModel(nullptr, false); }

private:
    ModelToolkit::TValueModel<Training::ActivityChoiceList> m_model;
};

inline int ThisYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

class RootFixture : public TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        m_athlete = NewTestAthlete("Anna");
        MakeRoot();
    }

    void TearDown() override
    {
        m_root.reset();
        TrDataLogsFixture::TearDown();
    }

    void MakeRoot()
    {
        Training::ApplicationLogicSetup setup;
        setup.logQueue = &m_queue;
        setup.calculator = &m_calculator;
        m_root = std::make_unique<Training::ApplicationLogicImp>(*m_logs, setup);
    }

    void Restart()
    {
        m_root.reset();
        Reopen();
        MakeRoot();
    }

    int Store(const std::function<void(Training::TrainingLog&)>& fill)
    {
        return NewStoredLog(m_athlete, m_athlete, fill);
    }

    // As the navigator does for a single selected log.
    static void Select(int logId) { Training::ItemController().SelectLogs({logId}); }

    Training::LogDetailsFacade& Facade() { return m_root->Facade; }

    static std::string Text(const ModelToolkit::IText& model)
    {
        char text[300];
        model.GetText(text, sizeof text);
        return text;
    }

    RecordingCalculator m_calculator;
    RecordingAnalyzer m_queue;
    std::unique_ptr<Training::ApplicationLogicImp> m_root;
    int m_athlete = -1;
};

} // namespace Vaskel::Testing
