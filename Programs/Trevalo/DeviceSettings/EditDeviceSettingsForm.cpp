/*
 * Runs the modal dialog in which settings are edited and then saved as one batch. Each opening
 * refills the embedded frame from the facade it was lent; the frame checks single cells while the
 * user types. Save collects all rows of both editable lists, lets the facade check them together
 * and only then sends them. Cancel sends nothing, whereas a history reset acts at once.
 */
#include "Programs/Trevalo/DeviceSettings/EditDeviceSettingsForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsTexts.h"

#include <QHBoxLayout>
#include <QSizeGrip>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Vaskel::DeviceSettings {

TfrmEditDeviceSettings* frmEditDeviceSettings = nullptr;

namespace {
constexpr Ui::TColor FrameColor = 15395821;

// The parent must already have its layout, as the button is added to it here. With autoDefault
// off, pressing Enter in the dialog does not make one of these buttons the default and click it.
QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    parent->layout()->addWidget(button);
    return button;
}

// Takes every row, edited or not, and needs a list with the hidden key column. The text goes back
// to the device's single-byte form.
void AppendRows(const QTreeWidget* tree, NameValueList& values)
{
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* node = tree->topLevelItem(row);
        values.emplace_back(TfraDeviceSettings::FromDeviceText(node->text(TfraDeviceSettings::KeyCol)),
                            TfraDeviceSettings::FromDeviceText(node->text(TfraDeviceSettings::ValueCol)));
    }
}
} // namespace

TfrmEditDeviceSettings::TfrmEditDeviceSettings(QWidget* owner) : TForm(owner)
{
    setObjectName("TfrmEditDeviceSettings");
    setWindowTitle("Device settings");
    setSizeGripEnabled(true);
    resize(902, 523);

    // The settings fill the dialog above a row of buttons, each as wide as
    // its caption needs.
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    btnResetHistory = Button(Panel1, "btnResetHistory", "Reset history");
    btnSave = Button(Panel1, "btnSave", "Save");
    btnCancel = Button(Panel1, "btnCancel", "Cancel");
    // The window's size grip lies over the corner, right of the buttons.
    if (const auto* grip = findChild<QSizeGrip*>())
        buttons->addSpacing(grip->sizeHint().width());

    // Starts without a facade, so its lists stay empty until the main window's frame lends one.
    fraDeviceSettings1 = new TfraDeviceSettings(this, nullptr);
    fraDeviceSettings1->setObjectName("fraDeviceSettings1");
    Ui::SetPanelColor(fraDeviceSettings1, FrameColor);
    fraDeviceSettings1->setCursor(Qt::PointingHandCursor);
    // Only the General and Units pages can be brought to the front here.
    fraDeviceSettings1->btnHistory->hide();
    fraDeviceSettings1->btnInfo->hide();
    fraDeviceSettings1->btnPersonal->hide();
    // This button would open the very dialog it sits in. FillSettings may still enable it, but
    // that does not make it visible.
    fraDeviceSettings1->LMDSpeedButton1->hide();
    fraDeviceSettings1->SetEditable(true);

    connect(btnSave, &QPushButton::clicked, this, &TfrmEditDeviceSettings::btnSaveClick);
    connect(btnResetHistory, &QPushButton::clicked, this, &TfrmEditDeviceSettings::btnResetHistoryClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditDeviceSettings::btnCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fraDeviceSettings1, 1);
    layout->addWidget(Panel1);
}

TfrmEditDeviceSettings::~TfrmEditDeviceSettings()
{
    Ui::ReleaseControls(this);
    // Clears the global pointer only if it refers to this dialog, so callers testing it for null
    // do not reach a destroyed one.
    if (frmEditDeviceSettings == this)
        frmEditDeviceSettings = nullptr;
}

void TfrmEditDeviceSettings::FormShow()
{
    // Refilling at each opening drops whatever was typed and cancelled the time before.
    fraDeviceSettings1->FillSettings();
    // The History list is filled although its page cannot be reached here, so its row count still
    // shows whether there is anything to reset.
    btnResetHistory->setEnabled(fraDeviceSettings1->History->topLevelItemCount() > 0);
}

NameValueList TfrmEditDeviceSettings::EditedValues() const
{
    NameValueList values;
    AppendRows(fraDeviceSettings1->UnitSettings, values);
    AppendRows(fraDeviceSettings1->GeneralSettings, values);
    return values;
}

void TfrmEditDeviceSettings::btnSaveClick()
{
    SettingsFacade* facade = fraDeviceSettings1->GetFacade();
    // The device may have been unplugged while the dialog was open, so the connection is tested
    // again.
    if (!facade || !facade->IsSelectedDeviceConnected()) {
        Ui::ShowMessage(SwToolkit::FormatResString(TextFailedToUpdateSettings));
        SetModalResult(Ui::mrCancel);
        return;
    }
    // What the device would refuse is refused here, before anything is
    // sent: the dialog stays open with every value typed, the cursor on
    // the setting and the rule in words.
    const NameValueList values = EditedValues();
    if (const std::optional<SettingsRefusal> refusal = facade->CheckValues(values)) {
        // Done before the message, so the setting in question is already in view behind it.
        fraDeviceSettings1->FocusSetting(refusal->name);
        Ui::MessageDlg(refusal->words, windowTitle().toStdString(), Ui::mtWarning, Ui::mbOK);
        return;
    }
    facade->SetValues(values);
    SetModalResult(Ui::mrOk);
}

// The lists are not refilled here: FillSettings would rebuild the editable ones too and lose
// values typed but not yet saved.
void TfrmEditDeviceSettings::btnResetHistoryClick()
{
    if (SettingsFacade* facade = fraDeviceSettings1->GetFacade())
        facade->ResetHistory();
}

void TfrmEditDeviceSettings::btnCancelClick()
{
    // Typed values need no undoing, since they exist only in the cells.
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::DeviceSettings
