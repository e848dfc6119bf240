#pragma once
// TfrmSynchProperties: the modal question "Synchronize properties". It puts
// the personal values stored in a connected device next to those of the
// user's profile and asks whether the profile takes the device's values. It
// writes nothing; its modal result is the answer: OK from "Yes", cancel from
// "No" and from the title bar.
//
// One dialog per question, made by the main form's handler of
// ValueEvents::ConfirmSettings and deleted after it closed. The records are
// copied; a row whose value differs (the device record's difference flags)
// shows its caption in bold.
//
// Main thread; owned by its Qt parent or the caller.
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/PropertyAdapters.h"
#include "Data/PersonalData.h"
#include "Programs/Trevalo/DeviceSettings/Model/UserDataModel.h"

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace Vaskel::DeviceSettings {

class TfrmSynchProperties : public Ui::TForm {
    Q_OBJECT

public:
    TfrmSynchProperties(QWidget* owner, const DevicePersonalData& device, const DevicePersonalData& stored);
    ~TfrmSynchProperties() override;

    // One row of the comparison: caption, value in the profile, value after update.
    struct Row {
        QLabel* caption;
        QLabel* current;
        QLabel* afterUpdate;
    };
    // The thirteen rows in member order: year of birth, weight, height,
    // gender, activity class, resting HR (hidden), max HR, max MET, vital
    // capacity, EPOC levels 1 to 4.
    const std::vector<Row>& Rows() const { return m_rows; }

    // Controls, named as on the form.
    QLabel* Label4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel *lblYearOfBirth, *lblCurYearOfBirth, *lblk7eYearOfBirth;
    QLabel *lblWeight, *lblCurWeight, *lblk7eWeight;
    QLabel *lblHeight, *lblCurHeight, *lblk7eHeight;
    QLabel *lblGender, *lblCurGender, *lblk7eGender;
    QLabel *lblActivityClass, *lblCurActivityClass, *lblk7eActivityClass;
    QLabel *lblRestHR, *lblCurRestingHR, *lblk7eRestingHR;
    QLabel *lblMaxHR, *lblCurMaxHR, *lblk7eMaxHR;
    QLabel *lblMaxMet, *lblCurMaxMet, *lblk7eMaxMet;
    QLabel *lblVitalCapacity, *lblCurVitalCapacity, *lblk7eVitalCapacity;
    QLabel *lblEpocLevel1, *lblCurEpocLevel1, *lblk7eEpocLevel1;
    QLabel *lblEpocLevel2, *lblCurEpocLevel2, *lblk7eEpocLevel2;
    QLabel *lblEpocLevel3, *lblCurEpocLevel3, *lblk7eEpocLevel3;
    QLabel *lblEpocLevel4, *lblCurEpocLevel4, *lblk7eEpocLevel4;
    QPushButton* btnOk;
    QPushButton* btnNo;

private:
    using BoldAdapter = Adapters::TBooleanModelAdapter<QLabel, Adapters::BoldProperty>;
    using CaptionAdapter = Adapters::TTextModelAdapter<QLabel, Adapters::CaptionProperty>;

    struct RowModels {
        std::unique_ptr<ModelToolkit::TValueModel<bool>> differs;
        std::unique_ptr<ModelToolkit::ITextModel> storedText;
        std::unique_ptr<ModelToolkit::ITextModel> deviceText;
    };

    void BuildControls();

    Training::UserDataModel m_device;
    Training::UserDataModel m_stored;
    std::vector<RowModels> m_models;
    // Declared after the models: adapters unsubscribe before the models die.
    std::vector<std::unique_ptr<BoldAdapter>> m_boldAdapters;
    std::vector<std::unique_ptr<CaptionAdapter>> m_captionAdapters;
    std::vector<Row> m_rows;
};

} // namespace Vaskel::DeviceSettings
