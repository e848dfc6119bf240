#pragma once
// A data module over a real SQLite file in a temporary folder (the Data
// fixture), an ini file beside it, and login services that record what the
// dialog tells the user instead of showing it.
#include "Data/tests/TrDataFixture.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"

#include <memory>

#include <string>
#include <vector>

namespace Vaskel::Navigator::Testing {

struct ShownMessage {
    std::string caption;   // empty for the captionless forms
    std::string text;
    bool shared = false;   // through the program's shared ask dialog
    bool operator==(const ShownMessage&) const = default;
};

class LoginFixture : public Vaskel::Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        m_ini = m_folder / "Trevalix.ini";
        // The default limits, from a file of the test's own.
        SetAthleteRanges(std::make_unique<AthleteRanges>(m_folder / "Ranges.ini"));
        TLoginServices services;
        services.TeamEdition = [this] { return m_teamEdition; };
        services.PrepareLogin = [this] { ++m_prepared; };
        services.CalcPersonalParameters = [](TCoachAthleteData& person) { person.MaxHR = 190; };
        services.CalcEpocLevels = [](TCoachAthleteData& person) { person.EpocLevel4 = 150; };
        services.Message = [this](QWidget*, const std::string& caption, const std::string& text) {
            m_shown.push_back({caption, text, false});
            return 1;
        };
        services.ShowMessage = [this](QWidget*, const std::string& text) {
            m_shown.push_back({std::string(), text, false});
            return 1;
        };
        services.SharedShowMessage = [this](const std::string& text) {
            m_shown.push_back({std::string(), text, true});
            return 1;
        };
        SetLoginServices(std::move(services));
    }

    void TearDown() override
    {
        SetLoginServices({});
        SetAthleteRanges(nullptr);
        TrDataFixture::TearDown();
    }

    std::filesystem::path m_ini;
    bool m_teamEdition = false;
    int m_prepared = 0;
    std::vector<ShownMessage> m_shown;
};

} // namespace Vaskel::Navigator::Testing
