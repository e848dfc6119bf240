#pragma once
// TfrmAthleteEdit: the modal editor of one athlete: name, maximum heart
// rate, belt, the five limits of the athlete's own zones and the six colours
// of those zones (shared by all athletes). It edits the athlete manager's
// edit target (the selected athlete, or the one being created). Save checks
// every enabled field first and writes only when all pass, then asks the
// athlete manager to store the athlete; Cancel writes nothing. For an
// athlete of the diary only the belt and the colours can be changed.
#include "Programs/Monitor/Adapters/ZoneColorAdapter.h"

#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/Form.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Vaskel::Monitor {

struct AthleteEditModels {
    template <class T>
    using Model = ModelToolkit::IValueModel<T>;
    ModelToolkit::ITextModel* Name = nullptr;
    Model<int>* MaxHr = nullptr;
    Model<int>* BeltId = nullptr;
    std::array<Model<int>*, 5> Zones{};
    Model<bool>* EditExisting = nullptr;
    Model<bool>* ManagerEditEnabled = nullptr;
    std::array<Model<int>*, 6> Colors{};   // under .. over
    // The athlete manager's edit target and the individual zone colours.
    static AthleteEditModels Program();
};

class TfrmAthleteEdit : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmAthleteEdit(AthleteEditModels models = AthleteEditModels::Program(), QWidget* owner = nullptr,
                             THrZoneColorAdapter::Picker picker = {});
    ~TfrmAthleteEdit() override;

    QLineEdit* txtName;
    QLineEdit* txtMaxHr;
    QLineEdit* txtBeltId;
    std::array<QLineEdit*, 5> txtHrZone{};      // 1 .. 5
    std::array<QWidget*, 6> pnlZoneColor{};     // 1 (under) .. 6 (over)
    QLabel* lblOverValue;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    void btnSaveClick();
    void btnCancelClick();
    // The control the last OK or Save stopped at; null when it passed.
    QWidget* RejectedControl() const { return m_rejected; }

private:
    QWidget* m_rejected = nullptr;
    struct Adapters;
    std::unique_ptr<Adapters> m_adapters;
};

} // namespace Vaskel::Monitor
