#pragma once
// The process-wide application logic root as the frames and dialogs reach
// it, over a real training database, with a calculator and an analysis
// queue that record what they are given (set up once, before the root is
// first made).
#include "Analysis/Worker/thrAnalyze.h"
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Data/LogInterfaces.h"
#include "Data/LogManager.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Testing {

struct RootStandIns : Training::ICalcPersonalParameters, Training::IAnalyzeLog {
    void CalcPersonalParameters(TCoachAthleteData& person) override
    {
        ++calculations;
        person.MaxHR = 187;
        person.MaxMet = 14.5;
        person.VitalCapacity = 5.0;
    }
    void AnalyzeLog(int logId) override { queued.push_back(logId); }

    int calculations = 0;
    std::vector<int> queued;

    static RootStandIns& Instance()
    {
        static RootStandIns standIns;
        static const bool setUp = [] {
            Training::ApplicationLogicSetup setup;
            setup.calculator = &standIns;
            setup.logQueue = &standIns;
            Training::ApplicationLogic::SetUp(setup);
            return true;
        }();
        (void)setUp;
        return standIns;
    }
};

// Answers the modal forms while it lives: the ask dialog with `answer`
// (recording "caption | message"), any other form through `other`, which
// may click, type and read; a form left open is closed with Cancel.
class ModalAnswers {
public:
    explicit ModalAnswers(int answer = Ui::mrYes, std::function<void(Ui::TForm&)> other = nullptr)
        : m_answer(answer), m_other(std::move(other))
    {
        m_previous = Ui::TForm::SetShowModalHook([this](Ui::TForm& form) {
            if (auto* ask = qobject_cast<Shell::TfrmAsk*>(&form)) {
                asked.push_back(ask->windowTitle().toStdString() + " | " + ask->lblMessage->text().toStdString());
                QPushButton* button = m_answer == Ui::mrYes ? ask->btnYes : m_answer == Ui::mrNo ? ask->btnNo : ask->btnOk;
                if (ask->AskType() == Shell::TfrmAsk::atMessage)
                    button = ask->btnOk;
                button->click();
                return;
            }
            if (m_other)
                m_other(form);
        });
    }
    ~ModalAnswers() { Ui::TForm::SetShowModalHook(m_previous); }
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    std::vector<std::string> asked;

private:
    int m_answer;
    std::function<void(Ui::TForm&)> m_other;
    Ui::TForm::ShowModalHook m_previous;
};

class FrameFixture : public TrDataFixture {
protected:
    void SetUp() override
    {
        RootStandIns::Instance().calculations = 0;
        RootStandIns::Instance().queued.clear();
        TrDataFixture::SetUp();
        // Made at start-up in the program, before any selection.
        Training::ApplicationLogic::Instance();
        m_user = NewUser("Coach");
        LogIn(m_user);
    }

    void TearDown() override
    {
        // The next test's database gives out the same ids again.
        for (int id : m_stored)
            Training::LogManager::Instance().Discard(id);
        TrDataFixture::TearDown();
    }

    int Store(const std::function<void(Training::TrainingLog&)>& fill)
    {
        Training::TrainingLog* log = m_data->InstantiateLog(m_user, m_user, 6, "2010-06-01 08:00:00.000");
        fill(*log);
        m_data->CommitLog(log);
        m_stored.push_back(log->GetLogId().GetValue());
        return m_stored.back();
    }

    static void Select(int id) { Training::ItemController().SelectLogs({id}); }

    int m_user = -1;
    std::vector<int> m_stored;
};

} // namespace Vaskel::Testing
