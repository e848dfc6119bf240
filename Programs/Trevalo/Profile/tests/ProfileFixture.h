#pragma once
// A real database with the logged-in user Ben (password "secret", 80 kg,
// 180 cm, zones 100 to 180) loaded as the current person and retrieved into
// the settings model; message boxes are answered OK and their texts kept.
#include "Common/Ui/MessageBox.h"
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Profile::Testing {

class ProfileFixture : public Vaskel::Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        // The default limits, from a file of the test's own.
        Navigator::SetAthleteRanges(std::make_unique<Navigator::AthleteRanges>(m_folder / "Ranges.ini"));
        TCoachAthleteData person;
        person.Type = 0;
        person.Name = "Ben";
        person.Password = "secret";
        person.Weight = 80;
        person.Length = 180;
        person.YearOfBirth = 1980;
        person.MaxHR = 190;
        person.RestingHR = 55;
        person.HRZoneValue1 = 100;
        person.HRZoneValue2 = 120;
        person.HRZoneValue3 = 140;
        person.HRZoneValue4 = 160;
        person.HRZoneValue5 = 180;
        m_data->SaveCoachAthlete(m_ben, person);
        LogIn(m_ben);
        Handler().Reset();
        Handler().Load(m_ben, 0);
        RetrieveCoachAthleteEvent::Instance();
        RetrieveCoachAthleteEvent::Publisher().Notify(RetrieveCoachAthleteEvent(RetrieveCoachAthlete {}));
    }

    void TearDown() override
    {
        Navigator::SetAthleteRanges(nullptr);
        TrDataFixture::TearDown();
    }

    TCoachAthleteData Stored()
    {
        TCoachAthleteData person;
        person.Type = 0;
        person.ID = m_ben;
        m_data->GetCoachAthlete(person);
        return person;
    }

    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    int m_ben = -1;
    std::vector<std::string> m_shown;
    Ui::ScopedMessageAnswer m_answer {[this](const Ui::MessageRequest& request) {
        m_shown.push_back(request.text);
        return Ui::mrOk;
    }};
};

} // namespace Vaskel::Profile::Testing
