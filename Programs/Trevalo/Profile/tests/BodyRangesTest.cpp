// One table of weight and height limits, the ini file's [HRSettings], holds
// in every form that takes them: the login's new-user page, the new-athlete
// dialog and the profile editor accept and refuse the same values, in
// kilograms and in pounds, and name the same ends when they refuse one.
#include "Common/SWToolkit/IniFile.h"
#include "Common/Ui/RadioGroup.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"
#include "Programs/Trevalo/Navigator/NewAthleteForm.h"
#include "Programs/Trevalo/Navigator/ZkLoginForm.h"
#include "Programs/Trevalo/Profile/TfrmEditCoachAthlete.h"
#include "Programs/Trevalo/Profile/tests/ProfileFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Profile {
namespace {

// The enum picks both the box that is typed into and the unit selected first. Centimetres leaves a
// form on kilograms, because the height box does not depend on the weight unit.
enum class Value { Kilograms, Pounds, Centimetres };

// Each helper below builds a new form, enters one text and returns whether the form took it, so a
// case cannot inherit half-typed input from the one before.
class BodyRangesTest : public Testing::ProfileFixture {
protected:
    void SetUp() override
    {
        // The base class must run first: it installs the default ranges, which the narrower ones
        // below then replace.
        ProfileFixture::SetUp();
        const std::filesystem::path ini = m_folder / "Limits.ini";
        {
            // The block destroys the ini writer before AthleteRanges is given the same path, so
            // the file is not being written while its limits are read.
            SwToolkit::TIniFile file(ini);
            file.WriteInteger("HRSettings", "Weight_Min", 45);
            file.WriteInteger("HRSettings", "Weight_Max", 150);
            file.WriteInteger("HRSettings", "Height_Min", 120);
            file.WriteInteger("HRSettings", "Height_Max", 220);
        }
        Navigator::SetAthleteRanges(std::make_unique<Navigator::AthleteRanges>(ini));
        Navigator::TLoginServices services;
        services.TeamEdition = [] { return false; };
        services.PrepareLogin = [] {};
        // All three message routes end in m_shown, the list the fixture's own message box answer
        // fills too, so a test can compare refusals without knowing which route a form uses. The
        // lambdas hold this fixture's address.
        services.Message = [this](QWidget*, const std::string&, const std::string& text) {
            m_shown.push_back(text);
            return 1;
        };
        services.ShowMessage = [this](QWidget*, const std::string& text) {
            m_shown.push_back(text);
            return 1;
        };
        services.SharedShowMessage = [this](const std::string& text) {
            m_shown.push_back(text);
            return 1;
        };
        Navigator::SetLoginServices(std::move(services));
    }
    void TearDown() override
    {
        // The services are emptied while the fixture is still alive, because their lambdas write
        // to its m_shown.
        Navigator::SetLoginServices({});
        ProfileFixture::TearDown();
    }

    // A reading of -1 is the refusal here and in the new-athlete dialog. Neither helper presses
    // OK, so only the range check runs and no person is stored.
    bool LoginTakes(Value value, const char* typed)
    {
        Navigator::TfrmZkLogin login;
        login.SetIniFileName(m_folder / "Login.ini");
        login.GetCoaches(m_data.get());
        login.btnNewUser->click();
        login.grpUnit->SetItemIndex(value == Value::Pounds ? 1 : 0);
        // The unit handler is run by hand before the text goes in, so the number is entered with
        // the form already on its unit.
        login.grpUnitClick();
        if (value == Value::Centimetres) {
            login.dxHeight->setText(typed);
            return login.ReadHeight() != -1;
        }
        login.dxWeight->setText(typed);
        return login.ReadWeight() != -1;
    }

    bool NewAthleteTakes(Value value, const char* typed)
    {
        Navigator::TfrmNewAthlete dialog(nullptr, "Athlete");
        dialog.grpUnit->SetItemIndex(value == Value::Pounds ? 1 : 0);
        if (value == Value::Centimetres) {
            dialog.dxHeight->setText(typed);
            return dialog.ReadHeight() != -1;
        }
        dialog.dxWeight->setText(typed);
        return dialog.ReadWeight() != -1;
    }

    // The editor is judged by its whole OK step: mrOk means taken. A taken value is therefore
    // really stored, and the next editor opens with it, which does no harm as it lies inside the
    // limits.
    bool ProfileTakes(Value value, const char* typed)
    {
        TfrmEditCoachAthlete editor(nullptr);
        editor.show();
        // Pounds is button 0 in this editor but index 1 in the other two forms. Kilograms needs no
        // click because the editor opens on it.
        if (value == Value::Pounds)
            editor.grpWeight->Button(0)->click();
        QLineEdit* box = value == Value::Kilograms ? editor.editWeight_Kg
            : value == Value::Pounds               ? editor.editWeight_Lbs
                                                   : editor.editHeight_Cm;
        Type(box, typed);
        editor.btnOkClick();
        const bool taken = editor.ModalResult() == Ui::mrOk;
        editor.CloseForm();
        return taken;
    }
};

// The number 220 is used twice on purpose: refused as kilograms, where 150 is the maximum, and
// taken as centimetres, where it is the maximum itself. A form that checked weight against the
// height limits would fail here.
TEST_F(BodyRangesTest, EveryFormTakesTheSameValuesWithTheIniFilesLimits)
{
    // Limits 45 to 150 kg and 120 to 220 cm. Pounds become kilograms by
    // x 1/2.2 rounded: 98 lbs is 44.5 kg (45), 97 lbs 44.1; 331 lbs is
    // 150.45 kg (150), 332 lbs 150.9.
    const struct {
        Value value;
        const char* typed;
        bool taken;
    } cases[] = {
        {Value::Kilograms, "44", false}, {Value::Kilograms, "45", true},  {Value::Kilograms, "150", true},
        {Value::Kilograms, "151", false}, {Value::Kilograms, "220", false}, {Value::Pounds, "97", false},
        {Value::Pounds, "98", true},      {Value::Pounds, "331", true},    {Value::Pounds, "332", false},
        {Value::Centimetres, "119", false}, {Value::Centimetres, "120", true}, {Value::Centimetres, "220", true},
        {Value::Centimetres, "221", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(LoginTakes(c.value, c.typed), c.taken) << "login";
        EXPECT_EQ(NewAthleteTakes(c.value, c.typed), c.taken) << "new athlete";
        EXPECT_EQ(ProfileTakes(c.value, c.typed), c.taken) << "profile";
    }
}

// The pound ends are the outermost whole pounds that still round into the range, not the converted
// limits: 45 x 2.2 is 99, yet 98 is taken, and 150 x 2.2 is 330, yet 331 is taken.
TEST_F(BodyRangesTest, ARefusalNamesEndsThatAreTaken)
{
    const std::vector<std::string> kilograms {"Weight should be between 45 - 150 kg"};
    const std::vector<std::string> pounds {"Weight should be between 98 - 331 lbs"};
    const struct {
        Value value;
        const char* typed;
        const std::vector<std::string>& message;
    } cases[] = {{Value::Kilograms, "10", kilograms}, {Value::Pounds, "10", pounds}, {Value::Pounds, "900", pounds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The list is emptied before each form, and the whole list is compared, so a form that
        // stays silent or complains twice fails as well.
        m_shown.clear();
        LoginTakes(c.value, c.typed);
        EXPECT_EQ(m_shown, c.message) << "login";
        m_shown.clear();
        NewAthleteTakes(c.value, c.typed);
        EXPECT_EQ(m_shown, c.message) << "new athlete";
        m_shown.clear();
        ProfileTakes(c.value, c.typed);
        EXPECT_EQ(m_shown, c.message) << "profile";
    }
    // 65 / 2.2 is 29.5, which rounds to 30, while 64 gives 29.1. At the top 441 gives 200.45,
    // which rounds to 200, while 442 gives 200.9.
    EXPECT_EQ(Navigator::PoundsLimits({30, 200}).Min, 65);
    EXPECT_EQ(Navigator::PoundsLimits({30, 200}).Max, 441);
}

} // namespace
} // namespace Vaskel::Profile
