/*
 * Puts five zone limits and twelve zone colours into one dialog that holds changes back until
 * Save. Each of these controls is tied to a value model by an adapter, and the adapters share one
 * commit group, so a single published commit or cancel is addressed to them together. Save first
 * checks the limits from the top down and then commits, and the dialog stays open if either step
 * names a control. The adapters work on the dialog's widgets and are destroyed before them.
 */
#include "Programs/Monitor/AthleteForms/HrSettingsForm.h"

#include "Programs/Monitor/AthleteForms/FormParts.h"

#include "Programs/Monitor/Adapters/AthleteEditAdapters.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/Ui/MessageBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace Vaskel::Monitor {

namespace {
constexpr int HrSettingsGroup = BuilderToolkit::HrSettingsCommitGroup;
} // namespace

// Zones and bands count from 1 in the application and from 0 in the arrays: zone 5 goes to
// Limits[4], band 6 to GeneralColors[5].
HrSettingsModels HrSettingsModels::Program()
{
    ApplicationManager& application = ApplicationManager::Instance();
    HrSettingsModels m;
    for (int zone = 1; zone <= 5; ++zone)
        m.Limits[std::size_t(zone - 1)] = &application.TargetHrZoneModel(zone);
    for (int band = 1; band <= 6; ++band) {
        m.GeneralColors[std::size_t(band - 1)] = &application.GeneralZoneColorModel(band);
        m.IndividualColors[std::size_t(band - 1)] = &application.IndividualZoneColorModel(band);
    }
    return m;
}

struct TfrmHrSettings::Adapters {
    std::array<std::unique_ptr<TIndividualHrZoneAdapter>, 5> limits;
    std::vector<std::unique_ptr<THrZoneColorAdapter>> colours;
    // Takes the adapters down in the reverse of the order they were built: colours before limits,
    // and the last of each first. The standard leaves open in which order a vector destroys its
    // elements, so the loop settles it.
    ~Adapters()
    {
        while (!colours.empty())
            colours.pop_back();
        for (auto limit = limits.rbegin(); limit != limits.rend(); ++limit)
            limit->reset();
    }
};

TfrmHrSettings::TfrmHrSettings(HrSettingsModels models, QWidget* owner, THrZoneColorAdapter::Picker picker)
    : TForm(owner)
{
    setObjectName("frmHrSettings");
    setWindowTitle(tr("Hr Zone Settings"));
    QWidget* panel = AddClientPanel(this, "pnlMain", 0xEBEBEB);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    QFont bold = font();
    bold.setBold(true);
    auto* general = new QLabel(tr("General target zones (%)"), panel);
    general->setFont(bold);
    auto* individual = new QLabel(tr("Individual hr zone colors"), panel);
    individual->setFont(bold);
    grid->addWidget(general, 0, 0, 1, 3);
    grid->addWidget(individual, 0, 4, 1, 2);
    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 0, 3, 8, 1);
    for (int band = 0; band < 6; ++band) {
        generalColor[std::size_t(band)] = MakeSwatch(panel, QStringLiteral("pnlGeneralZone%1").arg(band + 1));
        individualColor[std::size_t(band)] = MakeSwatch(panel, QStringLiteral("pnlIndividualZone%1").arg(band + 1));
    }
    for (int zone = 0; zone < 5; ++zone) {
        txtZone[std::size_t(zone)] = new QLineEdit(panel);
        txtZone[std::size_t(zone)]->setObjectName(QStringLiteral("txtZone%1").arg(zone + 1));
    }
    const QString generalNames[6] = {tr("Under"), tr("Zone 1"), tr("Zone 2"), tr("Zone 3"), tr("Zone 4"), tr("Zone 5")};
    const QString individualNames[6] = {tr("Under"), tr("Zone 1"), tr("Zone 2"), tr("Zone 3"), tr("Zone 4"), tr("Over")};
    for (int band = 5; band >= 0; --band) {
        // The highest band goes on top: band 5 lands in row 1 and band 0 in row 6. Band b gets the
        // edit at b - 1, so Under has none.
        const int row = 6 - band;
        grid->addWidget(new QLabel(generalNames[band], panel), row, 0);
        grid->addWidget(generalColor[std::size_t(band)], row, 1);
        if (band > 0)
            grid->addWidget(txtZone[std::size_t(band - 1)], row, 2);
        grid->addWidget(new QLabel(individualNames[band], panel), row, 4);
        grid->addWidget(individualColor[std::size_t(band)], row, 5);
    }
    auto* buttons = new QHBoxLayout;
    std::tie(btnSave, btnCancel) = AddSaveCancel(panel, buttons);
    grid->addLayout(buttons, 8, 0, 1, 6);

    m_adapters = std::make_unique<Adapters>();
    // All five edits must exist by now, because each adapter is also given the edits of the next
    // higher and next lower zone. The ends get null: zone 5 has no higher one and zone 1 no lower
    // one.
    for (std::size_t k = 0; k < 5; ++k)
        m_adapters->limits[k] = std::make_unique<TIndividualHrZoneAdapter>(
            txtZone[k], models.Limits[k], HrSettingsGroup, k < 4 ? txtZone[k + 1] : nullptr, k > 0 ? txtZone[k - 1] : nullptr);
    for (std::size_t band = 0; band < 6; ++band)
        m_adapters->colours.push_back(
            std::make_unique<THrZoneColorAdapter>(generalColor[band], models.GeneralColors[band], HrSettingsGroup, picker));
    for (std::size_t band = 0; band < 6; ++band)
        m_adapters->colours.push_back(
            std::make_unique<THrZoneColorAdapter>(individualColor[band], models.IndividualColors[band], HrSettingsGroup, picker));
    connect(btnSave, &QPushButton::clicked, this, &TfrmHrSettings::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmHrSettings::btnCancelClick);
}

// Defined here because the unique_ptr needs the complete Adapters type, which the header only
// declares. The adapters go while the edits and swatches still exist; Qt deletes those child
// widgets later, in the base destructor.
TfrmHrSettings::~TfrmHrSettings()
{
    Ui::ReleaseControls(this);
    m_adapters.reset();
}

void TfrmHrSettings::btnSaveClick()
{
    QWidget* first = nullptr;
    const bool valid = CheckTopDown(m_adapters->limits, &first);
    // Stored before the early return, so that RejectedControl() names the limit this attempt
    // stopped at. The commit below is then not published.
    m_rejected = first;
    if (!valid)
        return;
    m_rejected = BuilderToolkit::PublishCommitData(true, HrSettingsGroup);
    if (m_rejected == nullptr)
        SetModalResult(Ui::mrOk);
}

void TfrmHrSettings::btnCancelClick()
{
    BuilderToolkit::PublishCommitData(false, HrSettingsGroup);
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::Monitor
