/*
 * Shows which colour stands for which heart-rate zone, as two legends stacked in one place: one
 * for the athletes' own zones and one for the general percent limits. The constructor builds both
 * panels and then attaches adapters, which fill in swatches, texts and the front panel from the
 * models and follow their changes. Swatches, captions, colours and adapters share one index, 0 for
 * the lowest band to 5 for the highest, so the order of the arrays must stay the same throughout.
 */
#include "Programs/Monitor/Frames/ZoneColorsView.h"

#include "Programs/Monitor/Adapters/ZoneColorAdapter.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Common/Ui/ModelObserver.h"
#include "Common/Ui/QtText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

#include <vector>

namespace Vaskel::Monitor {

namespace {

using IntModel = ModelToolkit::IValueModel<int>;

// Brings the legend of the zones in use to the front.
class THrZoneColorsViewAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<bool>> {
public:
    // Both widgets must already be pages of the stack, because the first Notify() selects one of
    // them at once. It is called by hand before subscribing, so the right legend is in front
    // without waiting for a change.
    THrZoneColorsViewAdapter(QStackedLayout* stack, QWidget* general, QWidget* individual,
                             ModelToolkit::IValueModel<bool>* model)
        : TModelObserver(model), m_stack(stack), m_general(general), m_individual(individual)
    {
        Notify({model});
        SubscribeModel();
    }
    void Notify(const ModelToolkit::IValueModel<bool>::Event&) override
    {
        m_stack->setCurrentWidget(m_model->GetValue() ? m_general : m_individual);
    }

private:
    QStackedLayout* m_stack;
    QWidget* m_general;
    QWidget* m_individual;
};

// "lower - upper %".
class TGeneralZoneViewAdapter : private IntModel::Observer {
public:
    // Both limits are required. The event passed to Notify() is not looked at, so the lower model
    // serves for the first call, and a change of either limit rewrites the whole text from both.
    TGeneralZoneViewAdapter(QLabel* label, IntModel* lower, IntModel* upper) : m_label(label), m_lower(lower), m_upper(upper)
    {
        Notify({lower});
        m_lower->Subscribe(this);
        m_upper->Subscribe(this);
    }
    ~TGeneralZoneViewAdapter()
    {
        m_upper->Unsubscribe(this);
        m_lower->Unsubscribe(this);
    }

private:
    void Notify(const IntModel::Event&) override
    {
        // Limits of 60 and 70 give "60 - 70 %"; the last percent sign has no number after it, so
        // arg() leaves it as it is.
        m_label->setText(QStringLiteral("%1 - %2 %").arg(m_lower->GetValue()).arg(m_upper->GetValue()));
    }
    QLabel* m_label;
    IntModel* m_lower;
    IntModel* m_upper;
};

// "Over n %" or "Under n %".
class THrEndZoneAdapter : public Ui::TModelObserver<IntModel> {
public:
    // For the two open-ended bands, which have a single limit; the flag picks the word in front of
    // it.
    THrEndZoneAdapter(QLabel* label, IntModel* limit, bool over) : TModelObserver(limit), m_label(label), m_over(over)
    {
        Notify({limit});
        SubscribeModel();
    }
    void Notify(const IntModel::Event&) override
    {
        m_label->setText(Ui::ToQString(StringManager::Format(m_over ? 6009 : 6010) + " " +
                                       std::to_string(m_model->GetValue()) + " %"));
    }

private:
    QLabel* m_label;
    bool m_over;
};

QWidget* Swatch(QWidget* parent)
{
    auto* swatch = new QFrame(parent);
    swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    swatch->setFixedSize(16, 16);
    return swatch;
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: white;");
    return label;
}

} // namespace

// Bands and zones count from 1 in the managers and from 0 here, so limit 5 is in GeneralLimits[4]
// and the colour above it in GeneralColors[5].
ZoneLegendModels ZoneLegendModels::Program()
{
    PresentationManager& presentation = PresentationManager::Instance();
    ZoneLegendModels m;
    m.GeneralZones = &presentation.GeneralZonesModel();
    for (int band = 1; band <= 6; ++band) {
        m.IndividualColors[std::size_t(band - 1)] = &presentation.IndividualZoneColorModel(band);
        m.GeneralColors[std::size_t(band - 1)] = &presentation.GeneralZoneColorModel(band);
    }
    for (int zone = 1; zone <= 5; ++zone)
        m.GeneralLimits[std::size_t(zone - 1)] = &ApplicationManager::Instance().TargetHrZoneModel(zone);
    return m;
}

struct TfraHrZoneColorsView::Adapters {
    std::unique_ptr<THrZoneColorsViewAdapter> view;
    std::vector<std::unique_ptr<THrZoneColorAdapter>> colours;
    std::vector<std::unique_ptr<TGeneralZoneViewAdapter>> ranges;
    std::vector<std::unique_ptr<THrEndZoneAdapter>> ends;
    // Releases the groups in the reverse of the order in which the constructor fills them; the
    // members' own destruction would give the same order.
    ~Adapters()
    {
        ends.clear();
        ranges.clear();
        colours.clear();
        view.reset();
    }
};

// The model pointers are used without a null test, so the struct must be filled completely. Panels
// come first, adapters last, as the adapters write to the swatches and labels while being built.
TfraHrZoneColorsView::TfraHrZoneColorsView(QWidget* owner, ZoneLegendModels models) : QWidget(owner)
{
    setObjectName("fraHrZoneColorsView");
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#fraHrZoneColorsView, #pnlHrZoneColors, #pnlHrTargetZones { background-color: rgb(148, 144, 139); }");
    m_stack = new QStackedLayout(this);
    pnlHrZoneColors = new QWidget(this);
    pnlHrZoneColors->setObjectName("pnlHrZoneColors");
    pnlHrTargetZones = new QWidget(this);
    pnlHrTargetZones->setObjectName("pnlHrTargetZones");

    auto* individual = new QHBoxLayout(pnlHrZoneColors);
    individual->setContentsMargins(8, 4, 8, 4);
    individual->addWidget(Caption(tr("Used individual hr zone colors"), pnlHrZoneColors));
    const QString names[6] = {tr("Under"), tr("Zone 1"), tr("Zone 2"), tr("Zone 3"), tr("Zone 4"), tr("Over")};
    // Runs downwards so that the highest band stands on the left, while the arrays keep their
    // index from the lowest band up.
    for (int band = 5; band >= 0; --band) {
        individual->addSpacing(12);
        individualSwatches[std::size_t(band)] = Swatch(pnlHrZoneColors);
        individual->addWidget(individualSwatches[std::size_t(band)]);
        individual->addWidget(Caption(names[band], pnlHrZoneColors));
    }
    individual->addStretch(1);

    auto* general = new QHBoxLayout(pnlHrTargetZones);
    general->setContentsMargins(8, 4, 8, 4);
    general->addWidget(Caption(tr("Used General Hr Zone Limits"), pnlHrTargetZones));
    for (int band = 5; band >= 0; --band) {
        general->addSpacing(12);
        generalSwatches[std::size_t(band)] = Swatch(pnlHrTargetZones);
        general->addWidget(generalSwatches[std::size_t(band)]);
        // Starts empty; the range and end adapters below write the text from the limits.
        lblZoneDesc[std::size_t(band)] = Caption(QString(), pnlHrTargetZones);
        lblZoneDesc[std::size_t(band)]->setObjectName(QStringLiteral("lblZoneDesc%1").arg(band + 1));
        general->addWidget(lblZoneDesc[std::size_t(band)]);
    }
    general->addStretch(1);
    // The pages have to be in the stack before the view adapter is created, since it picks one by
    // its widget.
    m_stack->addWidget(pnlHrZoneColors);
    m_stack->addWidget(pnlHrTargetZones);

    m_adapters = std::make_unique<Adapters>();
    m_adapters->view = std::make_unique<THrZoneColorsViewAdapter>(m_stack, pnlHrTargetZones, pnlHrZoneColors,
                                                                  models.GeneralZones);
    for (std::size_t band = 0; band < 6; ++band)
        m_adapters->colours.push_back(
            std::make_unique<THrZoneColorAdapter>(individualSwatches[band], models.IndividualColors[band], 0));
    for (std::size_t band = 0; band < 6; ++band)
        m_adapters->colours.push_back(
            std::make_unique<THrZoneColorAdapter>(generalSwatches[band], models.GeneralColors[band], 0));
    // Each inner band lies between two neighbouring limits. With 50, 60, 70, 80 and 90, band index
    // 1 reads limits 0 and 1 and shows "50 - 60 %", and index 4 shows "80 - 90 %".
    for (std::size_t band = 1; band <= 4; ++band)
        m_adapters->ranges.push_back(std::make_unique<TGeneralZoneViewAdapter>(
            lblZoneDesc[band], models.GeneralLimits[band - 1], models.GeneralLimits[band]));
    // The outer bands take the first and last limit: with the same numbers, index 0 stands for
    // under 50 % and index 5 for over 90 %.
    m_adapters->ends.push_back(std::make_unique<THrEndZoneAdapter>(lblZoneDesc[0], models.GeneralLimits[0], false));
    m_adapters->ends.push_back(std::make_unique<THrEndZoneAdapter>(lblZoneDesc[5], models.GeneralLimits[4], true));
}

// The adapters go while the labels and the stack they write to still exist; Qt deletes those
// afterwards with the widget.
TfraHrZoneColorsView::~TfraHrZoneColorsView() { m_adapters.reset(); }

QWidget* TfraHrZoneColorsView::FrontPanel() const { return m_stack->currentWidget(); }

} // namespace Vaskel::Monitor
