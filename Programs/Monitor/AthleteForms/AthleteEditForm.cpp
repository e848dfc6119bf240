/*
 * Lays out the editor of one athlete and connects each field to a model through an adapter, so
 * that typing changes no model until Save. Save runs in three stages: every field is checked, then
 * the commit group writes the fields to the models, and only then is the athlete manager asked to
 * store them. A failure in either of the first two keeps the dialog open and remembers the control
 * to blame. Cancel tells the same group to give up its changes. The models can be handed in, and
 * by default come from the running program.
 */
#include "Programs/Monitor/AthleteForms/AthleteEditForm.h"

#include "Programs/Monitor/AthleteForms/FormParts.h"

#include "Programs/Monitor/Adapters/AthleteEditAdapters.h"
#include "Programs/Monitor/Adapters/CommittingNameAdapter.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/AthleteManager/AthleteManager.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

namespace Vaskel::Monitor {

namespace {
// Ties this editor's adapters together: a commit published for this group is meant for them and
// not for fields in other windows.
constexpr int AthleteEditGroup = BuilderToolkit::AthleteEditCommitGroup;
} // namespace

AthleteEditModels AthleteEditModels::Program()
{
    AthleteManager& athletes = AthleteManager::Instance();
    AthleteEditModels m;
    m.Name = &athletes.NameModel(-1);
    m.MaxHr = &athletes.MaxHrModel(-1);
    m.BeltId = &athletes.BeltIdModel(-1);
    // The managers count zones and bands from 1 and the arrays from 0, so zone 5 lands in Zones[4]
    // and band 6, the colour for over, in Colors[5].
    for (int zone = 1; zone <= 5; ++zone)
        m.Zones[std::size_t(zone - 1)] = &athletes.ZoneModel(zone, -1);
    m.EditExisting = &athletes.EditExistingModel();
    m.ManagerEditEnabled = &athletes.ManagerEditEnabledModel();
    for (int band = 1; band <= 6; ++band)
        m.Colors[std::size_t(band - 1)] = &ApplicationManager::Instance().IndividualZoneColorModel(band);
    return m;
}

// In construction order; destroyed in reverse.
struct TfrmAthleteEdit::Adapters {
    std::unique_ptr<TCommittingNameAdapter> name;
    std::unique_ptr<TNumberEditAdapter> maxHr;
    std::unique_ptr<TCommittingBeltEditAdapter> belt;
    std::array<std::unique_ptr<TIndividualHrZoneAdapter>, 5> zones;
    std::unique_ptr<TEditFormCaptionAdapter> caption;
    std::array<std::unique_ptr<THrZoneColorAdapter>, 6> colours;
    std::vector<std::unique_ptr<TAthleteEditEnabledAdapter>> enabled;
    std::unique_ptr<TOverValueAdapter> over;

    // Follows the reverse order by hand, because an array or vector of adapters would otherwise
    // decide its own. The value for over goes first, as it was built on the zone fields.
    ~Adapters()
    {
        over.reset();
        enabled.clear();
        for (auto& colour : colours)
            colour.reset();
        caption.reset();
        for (auto zone = zones.rbegin(); zone != zones.rend(); ++zone)
            zone->reset();
        belt.reset();
        maxHr.reset();
        name.reset();
    }
};

TfrmAthleteEdit::TfrmAthleteEdit(AthleteEditModels models, QWidget* owner, THrZoneColorAdapter::Picker picker)
    : TForm(owner)
{
    setObjectName("frmAthleteEdit");
    QWidget* panel = AddClientPanel(this, "pnlEditAthlete", 0xEBEBEB);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    int row = 0;
    // Takes the next free grid row and moves the counter on, so the order of the calls is the
    // order on screen. Without a colour the middle column stays empty.
    const auto addRow = [&](const QString& caption, QWidget* colour, QWidget* value) {
        grid->addWidget(new QLabel(caption, panel), row, 0);
        if (colour)
            grid->addWidget(colour, row, 1);
        grid->addWidget(value, row, 2);
        ++row;
    };
    const auto makeEdit = [&](const char* name) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(name);
        return edit;
    };
    txtName = makeEdit("txtName");
    txtMaxHr = makeEdit("txtMaxHr");
    txtBeltId = makeEdit("txtBeltId");
    addRow(tr("Name"), nullptr, txtName);
    addRow(tr("Max HR"), nullptr, txtMaxHr);
    addRow(tr("Belt ID"), nullptr, txtBeltId);
    auto* heading = new QLabel(tr("Individual HR zones:"), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, row++, 0, 1, 3);
    for (int band = 0; band < 6; ++band) {
        pnlZoneColor[std::size_t(band)] = MakeSwatch(panel, QStringLiteral("pnlZone%1Color").arg(band + 1));
    }
    for (int zone = 0; zone < 5; ++zone)
        txtHrZone[std::size_t(zone)] = makeEdit(QStringLiteral("txtHrZone%1").arg(zone + 1).toLatin1().constData());
    lblOverValue = new QLabel(panel);
    lblOverValue->setObjectName("lblOverValue");
    addRow(tr("Over"), pnlZoneColor[5], lblOverValue);
    const QString names[5] = {tr("Under"), tr("HR Zone 1"), tr("HR Zone 2"), tr("HR Zone 3"), tr("HR Zone 4")};
    // Runs downwards so that the highest zone stands directly below Over. Each caption names the
    // band that ends at the limit: index 4 puts "HR Zone 4" beside the fifth swatch and
    // txtHrZone5, and index 0 puts "Under" beside txtHrZone1.
    for (int zone = 4; zone >= 0; --zone)
        addRow(names[zone], pnlZoneColor[std::size_t(zone)], txtHrZone[std::size_t(zone)]);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    std::tie(btnSave, btnCancel) = AddSaveCancel(panel, buttons);
    grid->addLayout(buttons, row, 0, 1, 3);

    m_adapters = std::make_unique<Adapters>();
    Adapters& a = *m_adapters;
    a.name = std::make_unique<TCommittingNameAdapter>(txtName, models.Name, AthleteEditGroup, StringManager::Format(5003));
    a.maxHr = std::make_unique<TNumberEditAdapter>(txtMaxHr, models.MaxHr, AthleteEditGroup);
    a.belt = std::make_unique<TCommittingBeltEditAdapter>(txtBeltId, models.BeltId, AthleteEditGroup);
    // Each limit knows its neighbours, the next higher one first and then the next lower. The
    // first limit has none below it and the fifth none above, so these get null.
    for (std::size_t k = 0; k < 5; ++k)
        a.zones[k] = std::make_unique<TIndividualHrZoneAdapter>(txtHrZone[k], models.Zones[k], AthleteEditGroup,
                                                                k < 4 ? txtHrZone[k + 1] : nullptr,
                                                                k > 0 ? txtHrZone[k - 1] : nullptr);
    a.caption = std::make_unique<TEditFormCaptionAdapter>(this, models.EditExisting);
    for (std::size_t band = 0; band < 6; ++band)
        a.colours[band] = std::make_unique<THrZoneColorAdapter>(pnlZoneColor[band], models.Colors[band], AthleteEditGroup, picker);
    // The belt field is left out on purpose of this list: it stays open for an athlete of the
    // diary, whose other fields are locked.
    for (QWidget* edit : {txtName, txtMaxHr, txtHrZone[0], txtHrZone[1], txtHrZone[2], txtHrZone[3], txtHrZone[4]})
        a.enabled.push_back(std::make_unique<TAthleteEditEnabledAdapter>(edit, models.ManagerEditEnabled));
    a.over = std::make_unique<TOverValueAdapter>(lblOverValue, txtHrZone);

    connect(btnSave, &QPushButton::clicked, this, &TfrmAthleteEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAthleteEdit::btnCancelClick);
}

// The controls are let go first, while the adapters attached to them still exist.
TfrmAthleteEdit::~TfrmAthleteEdit()
{
    Ui::ReleaseControls(this);
    m_adapters.reset();
}

void TfrmAthleteEdit::btnSaveClick()
{
    // In the order the user reads the fields, name first, so that each
    // wrong one reports in that order and the cursor lands on the first.
    QWidget* first = nullptr;
    // Each Check stands to the left of the &&, so it runs even when an earlier field has failed.
    // The other way round, a wrong name would keep a wrong belt from being reported.
    Adapters& a = *m_adapters;
    bool valid = a.name->Check(&first);
    valid = a.maxHr->Check(&first) && valid;
    valid = a.belt->Check(&first) && valid;
    valid = CheckTopDown(a.zones, &first) && valid;
    m_rejected = first;
    if (!valid)
        return;
    // The commit can still refuse although all checks passed. It then returns the control
    // concerned and the dialog stays open, with nothing sent to be stored.
    m_rejected = BuilderToolkit::PublishCommitData(true, AthleteEditGroup);
    if (m_rejected != nullptr)
        return;
    // Published only now, since the athlete manager stores what the models hold and the commit has
    // just filled them.
    PublishEvent(SaveAthleteChangesData{});
    SetModalResult(Ui::mrOk);
}

void TfrmAthleteEdit::btnCancelClick()
{
    BuilderToolkit::PublishCommitData(false, AthleteEditGroup);
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::Monitor
