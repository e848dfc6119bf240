#include "Programs/Trevalo/DeviceSettings/SynchPropertiesForm.h"

#include "Common/Ui/MessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Vaskel::DeviceSettings {
namespace {

DevicePersonalData DeviceRecord()
{
    DevicePersonalData record;
    record.Weight = 72.46;
    record.Length = 180;
    record.ActivityClass = 7.5;
    record.IsMale = 1;
    record.YearOfBirth = 1971;
    record.MaxHR = 190;
    record.MaxMet = 12;
    record.RestingHR = 48;
    record.VitalCapacity = 5.26;
    record.EpocLevel1 = 25;
    record.EpocLevel2 = 50;
    record.EpocLevel3 = 100;
    record.EpocLevel4 = 200;
    record.WeightDiffers = true;
    record.MaxMetDiffers = true;
    return record;
}

DevicePersonalData StoredRecord()
{
    DevicePersonalData record;
    record.Weight = 70;
    record.Length = 180;
    record.ActivityClass = 7.5;
    record.IsMale = 0;
    record.YearOfBirth = 1971;
    record.MaxHR = 190;
    record.MaxMet = 11.5;
    record.RestingHR = 55;
    record.VitalCapacity = 4;
    record.EpocLevel1 = 20;
    record.EpocLevel2 = 40;
    record.EpocLevel3 = 80;
    record.EpocLevel4 = 160;
    return record;
}

class SynchPropertiesFormTest : public ::testing::Test {
protected:
    ~SynchPropertiesFormTest() override { Ui::TForm::SetShowModalHook(nullptr); }

    TfrmSynchProperties form{nullptr, DeviceRecord(), StoredRecord()};
};

struct Shown {
    const char* row;
    std::string current;
    std::string afterUpdate;
};

TEST_F(SynchPropertiesFormTest, PutsTheStoredValuesNextToTheDevicesValues)
{
    const Shown expected[] = {{"Year of birth", "1971", "1971"}, {"Weight", "70.0", "72.5"},
                              {"Height", "180", "180"},          {"Gender", "Female", "Male"},
                              {"Activity class", "7.5", "7.5"},  {"Resting HR", "55", "48"},
                              {"Max HR", "190", "190"},          {"Max met", "11.5", "12.0"},
                              {"Vital capacity", "4.0", "5.3"},  {"Epoc level 1", "20", "25"},
                              {"Epoc level 2", "40", "50"},      {"Epoc level 3", "80", "100"},
                              {"Epoc level 4", "160", "200"}};
    ASSERT_EQ(form.Rows().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TfrmSynchProperties::Row& row = form.Rows()[i];
        EXPECT_EQ(row.caption->text().toStdString(), expected[i].row);
        EXPECT_EQ(row.current->text().toStdString(), expected[i].current) << expected[i].row;
        EXPECT_EQ(row.afterUpdate->text().toStdString(), expected[i].afterUpdate) << expected[i].row;
    }
}

TEST_F(SynchPropertiesFormTest, TheRestingHeartRateIsCarriedButNotShown)
{
    for (const QLabel* label : {form.lblRestHR, form.lblCurRestingHR, form.lblk7eRestingHR})
        EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
    EXPECT_EQ(form.lblk7eRestingHR->text(), "48");
    EXPECT_FALSE(form.lblk7eWeight->isHidden());
}

TEST_F(SynchPropertiesFormTest, RowsThatDifferAreBold)
{
    EXPECT_TRUE(form.lblWeight->font().bold());
    EXPECT_TRUE(form.lblMaxMet->font().bold());
    EXPECT_FALSE(form.lblHeight->font().bold());
    EXPECT_FALSE(form.lblVitalCapacity->font().bold());
}

TEST_F(SynchPropertiesFormTest, YesIsTheOnlyAnswerThatTakesTheDevicesValues)
{
    Ui::TForm::SetShowModalHook([&](Ui::TForm&) { QTest::mouseClick(form.btnOk, Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), Ui::mrOk);
    Ui::TForm::SetShowModalHook([&](Ui::TForm&) { QTest::mouseClick(form.btnNo, Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), Ui::mrCancel);
    Ui::TForm::SetShowModalHook([&](Ui::TForm&) { form.close(); });
    EXPECT_EQ(form.ShowModal(), Ui::mrCancel);
}

} // namespace
} // namespace Vaskel::DeviceSettings
