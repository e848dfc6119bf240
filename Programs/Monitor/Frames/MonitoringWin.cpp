/*
 * Connects one athlete's cell to its models. Small observer classes read the current model values
 * in Show() and write a label or the background, once when built and again at a notification. The
 * two colour adapters share SetCellColor() and divide the cases between them by the ShowColors and
 * GeneralZones switches, so they do not overwrite each other. The controls must exist before the
 * adapters, since building an adapter already writes to them. Resize and mouse events of the child
 * controls come in through one event filter, which fits the name, publishes drags and opens the
 * live chart.
 */
#include "Programs/Monitor/Frames/MonitoringWin.h"

#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/AthleteManager/AthleteManager.h"
#include "Programs/Monitor/Frames/MonitoringCellText.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"
#include "Programs/Monitor/WindowManager/WindowManager.h"

#include "Common/Ui/QtText.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

namespace {

using IntModel = ModelToolkit::IValueModel<int>;
using IntObserver = IntModel::Observer;

// Subscribes an observer to a list of int models for its lifetime.
class IntModels {
public:
    // Null entries are allowed and skipped, here and in the destructor, so an adapter can list
    // optional models without testing them. Notifications can arrive from this point on, so the
    // adapters declare their IntModels member last: their other members are then already set.
    IntModels(IntObserver* observer, std::vector<IntModel*> models) : m_observer(observer), m_models(std::move(models))
    {
        for (IntModel* model : m_models)
            if (model)
                model->Subscribe(m_observer);
    }
    // Being the last member of its adapter, this is destroyed first, so the int models are let go
    // while the adapter's other members still exist.
    ~IntModels()
    {
        for (auto model = m_models.rbegin(); model != m_models.rend(); ++model)
            if (*model)
                (*model)->Unsubscribe(m_observer);
    }

private:
    IntObserver* m_observer;
    std::vector<IntModel*> m_models;
};

// A missing model reads as 0, which the callers treat as no heart rate, no maximum or an unused
// limit.
int Read(const IntModel* model) { return model ? model->GetValue() : 0; }

// Takes the limits as they are at this moment, in array order, for ZoneBand(). A null model
// becomes a limit of 0, and ZoneBand() skips that band.
template <std::size_t N>
std::array<int, N> ReadAll(const std::array<IntModel*, N>& models)
{
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = Read(models[i]);
    return values;
}

} // namespace

// Gathers pointers, not values: the adapters read the models again at each update. Name, heart
// rate, maximum and own zone limits are looked up by athlete; the view mode, switches, general
// limits, colours and font sizes are the same for any athleteId.
MonitoringCellModels MonitoringCellModels::Program(int athleteId)
{
    PresentationManager& presentation = PresentationManager::Instance();
    ApplicationManager& application = ApplicationManager::Instance();
    AthleteManager& athletes = AthleteManager::Instance();
    MonitoringCellModels m;
    m.Name = &presentation.AthleteNameModel(athleteId);
    m.CurrentHr = &presentation.CurrentHrModel(athleteId);
    m.MaxHr = &presentation.MaxHrModel(athleteId);
    m.ViewMode = &presentation.ViewModeSelection();
    m.ShowColors = &presentation.ShowColorsModel();
    m.GeneralZones = &presentation.GeneralZonesModel();
    // The managers count zones and bands from 1, the arrays from 0: zone 5 goes into slot 4, and
    // band 6 below into slot 5.
    for (int zone = 1; zone <= 5; ++zone) {
        m.AthleteZones[std::size_t(zone - 1)] = &athletes.ZoneModel(zone, athleteId);
        m.GeneralLimits[std::size_t(zone - 1)] = &application.TargetHrZoneModel(zone);
    }
    for (int band = 1; band <= 6; ++band) {
        m.IndividualColors[std::size_t(band - 1)] = &presentation.IndividualZoneColorModel(band);
        m.GeneralColors[std::size_t(band - 1)] = &presentation.GeneralZoneColorModel(band);
    }
    m.Recording = &presentation.RecordingModel();
    m.LiveChart = &WindowManager::Instance().ShowLiveChartCommand();
    m.FontSizes = &presentation.FontSizeModel();
    return m;
}

// The name, cut to 127 characters, written only when it changed.
class TMonitoringAthleteNameAdapter : private ModelToolkit::ITextModel::Observer {
public:
    // The model must not be null; unlike the int models it is used without a test. Show() runs
    // before Subscribe(), so the label holds the name even if no notification ever comes.
    TMonitoringAthleteNameAdapter(TfraMonitoringWin* cell, ModelToolkit::ITextModel* model) : m_cell(cell), m_model(model)
    {
        Show();
        m_model->Subscribe(this);
    }
    ~TMonitoringAthleteNameAdapter() { m_model->Unsubscribe(this); }

private:
    void Notify(const ModelToolkit::ITextModel::Event&) override { Show(); }
    void Show()
    {
        char name[128];
        m_model->GetText(name, sizeof name);
        const QString text = Ui::ToQString(name);
        if (m_cell->lblAthleteName->text() != text)
            m_cell->lblAthleteName->setText(text);
        // Runs even when the text is unchanged: no layout manages the name label, so FitName() is
        // what gives it its place in the panel.
        m_cell->FitName();
    }
    TfraMonitoringWin* m_cell;
    ModelToolkit::ITextModel* m_model;
};

// The heart-rate text of the view mode; while a session records, a belt
// without beats shows that the recording has a gap.
class TMonitoringHrAdapter : private IntObserver,
                             private ModelToolkit::ISelectionModel::Observer,
                             private ModelToolkit::IValueModel<bool>::Observer {
public:
    // The view model is required, the recording model optional: without one the cell behaves as if
    // no session records. The int models are subscribed by m_models in the initializer list, the
    // other two in the body.
    TMonitoringHrAdapter(QLabel* label, IntModel* hr, IntModel* max, ModelToolkit::ISelectionModel* view,
                         ModelToolkit::IValueModel<bool>* recording)
        : m_label(label), m_hr(hr), m_max(max), m_view(view), m_recording(recording), m_models(this, {hr, max})
    {
        Show();
        m_view->Subscribe(this);
        if (m_recording)
            m_recording->Subscribe(this);
    }
    // Ends the two subscriptions made in the constructor body; those of the int models end right
    // after, when m_models is destroyed.
    ~TMonitoringHrAdapter()
    {
        if (m_recording)
            m_recording->Unsubscribe(this);
        m_view->Unsubscribe(this);
    }

private:
    void Notify(const IntModel::Event&) override { Show(); }
    void Notify(const ModelToolkit::ISelectionModel::Event&) override { Show(); }
    void Notify(const ModelToolkit::IValueModel<bool>::Event&) override { Show(); }
    // Any of the four models leads here, and the text is built afresh from all of them, so it does
    // not matter which one changed or in what order.
    void Show()
    {
        const bool recording = m_recording && m_recording->GetValue();
        const QString text =
            QString::fromStdString(MonitoringText(Read(m_hr), Read(m_max), m_view->GetSelection(), recording));
        if (m_label->text() != text)
            m_label->setText(text);
    }
    QLabel* m_label;
    IntModel* m_hr;
    IntModel* m_max;
    ModelToolkit::ISelectionModel* m_view;
    ModelToolkit::IValueModel<bool>* m_recording;
    IntModels m_models;
};

// The colour of the athlete's own zones; runs while colours are on and the
// athlete's zones apply.
class TMonitoringIndividualColorAdapter : private IntObserver {
public:
    // Keeps its own copy of the model pointers, so the struct passed in may go once the
    // constructor returns. Watches the heart rate and the athlete's five limits.
    TMonitoringIndividualColorAdapter(TfraMonitoringWin* cell, const MonitoringCellModels& m)
        : m_cell(cell), m_m(m), m_models(this, {m.CurrentHr, m.AthleteZones[0], m.AthleteZones[1], m.AthleteZones[2],
                                                 m.AthleteZones[3], m.AthleteZones[4]})
    {
        Show();
    }

private:
    void Notify(const IntModel::Event&) override { Show(); }
    void Show()
    {
        // Leaves the cell untouched when this adapter is not in charge: with colours off or
        // general zones in use, TMonitoringGeneralColorAdapter sets the colour. Without a
        // GeneralZones model neither adapter applies a zone colour.
        if (!m_m.ShowColors || !m_m.ShowColors->GetValue() || !m_m.GeneralZones || m_m.GeneralZones->GetValue())
            return;
        const int hr = Read(m_m.CurrentHr);
        // A heart rate below 1 must not reach ZoneBand(), which would put it in the lowest band.
        // With limits 100, 120, 140, 160 and 180, a heart rate of 130 is in band 3 and takes
        // IndividualColors[2].
        const int band = hr < 1 ? 0 : ZoneBand(hr, ReadAll(m_m.AthleteZones));
        // Band 0 has to be caught before the lookup, since band - 1 would then be far outside the
        // array.
        m_cell->SetCellColor(band == 0 ? TfraMonitoringWin::clWindow : Read(m_m.IndividualColors[std::size_t(band - 1)]));
    }
    TfraMonitoringWin* m_cell;
    MonitoringCellModels m_m;
    IntModels m_models;
};

// The colour of the general (percent) zones; resets the cell when colours are off.
class TMonitoringGeneralColorAdapter : private IntObserver {
public:
    // Also watches the maximum, because the same heart rate is another percentage, and perhaps
    // another band, when the maximum changes.
    TMonitoringGeneralColorAdapter(TfraMonitoringWin* cell, const MonitoringCellModels& m)
        : m_cell(cell), m_m(m), m_models(this, {m.CurrentHr, m.MaxHr, m.GeneralLimits[0], m.GeneralLimits[1],
                                                 m.GeneralLimits[2], m.GeneralLimits[3], m.GeneralLimits[4]})
    {
        Show();
    }

private:
    void Notify(const IntModel::Event&) override { Show(); }
    void Show()
    {
        // The reset for switched-off colours is done here alone; the individual adapter just
        // returns in that case.
        if (!m_m.ShowColors || !m_m.ShowColors->GetValue()) {
            m_cell->SetCellColor(TfraMonitoringWin::clWindow);
            return;
        }
        if (!m_m.GeneralZones || !m_m.GeneralZones->GetValue())
            return;
        const int hr = Read(m_m.CurrentHr);
        const int max = Read(m_m.MaxHr);
        // Band 0 stays when there is no beat or no maximum, which also keeps the division below
        // from a zero divisor.
        int band = 0;
        // The limits are percentages, so the heart rate is converted first and its fraction cut
        // off: 151 of 200 is 75.5, taken as 75. With limits 50, 60, 70, 80 and 90 that is band 4,
        // so GeneralColors[3].
        if (max > 0 && hr >= 1)
            band = ZoneBand(static_cast<int>(static_cast<double>(hr) / max * 100.0), ReadAll(m_m.GeneralLimits));
        m_cell->SetCellColor(band == 0 ? TfraMonitoringWin::clWindow : Read(m_m.GeneralColors[std::size_t(band - 1)]));
    }
    TfraMonitoringWin* m_cell;
    MonitoringCellModels m_m;
    IntModels m_models;
};

// The digits' size for the view mode.
class TMonitoringWinFontSizeAdapter : private ModelToolkit::IValueModel<MonitoringFontSizeData>::Observer,
                                      private ModelToolkit::ISelectionModel::Observer {
public:
    // The sizes model may be null, and the defaults of MonitoringFontSizeData then apply; the view
    // model is required.
    TMonitoringWinFontSizeAdapter(QLabel* label, ModelToolkit::IValueModel<MonitoringFontSizeData>* sizes,
                                  ModelToolkit::ISelectionModel* view)
        : m_label(label), m_sizes(sizes), m_view(view)
    {
        Show();
        if (m_sizes)
            m_sizes->Subscribe(this);
        m_view->Subscribe(this);
    }
    ~TMonitoringWinFontSizeAdapter()
    {
        m_view->Unsubscribe(this);
        if (m_sizes)
            m_sizes->Unsubscribe(this);
    }

private:
    void Notify(const ModelToolkit::IValueModel<MonitoringFontSizeData>::Event&) override { Show(); }
    void Notify(const ModelToolkit::ISelectionModel::Event&) override { Show(); }
    void Show()
    {
        const MonitoringFontSizeData sizes = m_sizes ? m_sizes->GetValue() : MonitoringFontSizeData{};
        const int view = m_view->GetSelection();
        // View 1 takes the heart-rate size, view 0 the percentage size and any other view the size
        // for both. The floor of 2 matters because Qt rejects point sizes of 0 or less.
        const int size = std::max(2, view == 1 ? sizes.HeartRate : view == 0 ? sizes.Percentage : sizes.Both);
        // Setting a font makes Qt measure and lay out the label again, so an unchanged size ends
        // here.
        if (m_label->font().pointSize() == size)
            return;
        QFont font = m_label->font();
        font.setPointSize(size);
        m_label->setFont(font);
    }
    QLabel* m_label;
    ModelToolkit::IValueModel<MonitoringFontSizeData>* m_sizes;
    ModelToolkit::ISelectionModel* m_view;
};

// The adapters, built in this order and destroyed in reverse.
struct TfraMonitoringWin::Adapters {
    // The adapters write to the cell's labels while they are being built, so the cell must have
    // created its controls and set its first colour before this runs. The last two members are
    // plain pointers kept for the double click in eventFilter().
    Adapters(TfraMonitoringWin* cell, const MonitoringCellModels& m)
        : name(cell, m.Name),
          hr(cell->lblData, m.CurrentHr, m.MaxHr, m.ViewMode, m.Recording),
          individual(cell, m),
          general(cell, m),
          fontSize(cell->lblData, m.FontSizes, m.ViewMode),
          recording(m.Recording),
          liveChart(m.LiveChart)
    {
    }
    TMonitoringAthleteNameAdapter name;
    TMonitoringHrAdapter hr;
    TMonitoringIndividualColorAdapter individual;
    TMonitoringGeneralColorAdapter general;
    TMonitoringWinFontSizeAdapter fontSize;
    ModelToolkit::IValueModel<bool>* recording;
    SwToolkit::IFunction1<void, int>* liveChart;
};

// Builds the controls from the outside in, then installs the event filter, sets the first colour
// and creates the adapters last. Until then m_adapters is null, which eventFilter() has to allow
// for.
TfraMonitoringWin::TfraMonitoringWin(int athleteId, MonitoringCellModels models, QWidget* parent)
    : QWidget(parent), m_athleteId(athleteId)
{
    setObjectName("fraMonitoringWin");
    // An explicit hide keeps the cell hidden even when its parent is shown, so it first appears in
    // Place(), with its real geometry.
    setVisible(false);
    resize(247, 120);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName("pnlBottom");
    pnlBottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlBottom->setLineWidth(2);
    // Without this the panel would not paint the palette colour that SetCellColor() gives it.
    pnlBottom->setAutoFillBackground(true);
    frame->addWidget(pnlBottom);
    auto* column = new QVBoxLayout(pnlBottom);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    pnlName = new QWidget(pnlBottom);
    pnlName->setObjectName("pnlName");
    // A starting height that holds until pnlBottomResize() sets a third of the panel's height.
    pnlName->setFixedHeight(40);
    lblAthleteName = new QLabel(QStringLiteral("Athlete "), pnlName);
    lblAthleteName->setObjectName("lblAthleteName");
    lblAthleteName->setAlignment(Qt::AlignCenter);
    lblPoints = new QLabel(QStringLiteral("..."), pnlName);
    lblPoints->setObjectName("lblPoints");
    lblPoints->setVisible(false);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setBold(true);
    nameFont.setPointSize(26);
    lblAthleteName->setFont(nameFont);
    nameFont.setBold(false);
    lblPoints->setFont(nameFont);
    column->addWidget(pnlName);
    pnlData = new QWidget(pnlBottom);
    pnlData->setObjectName("pnlData");
    auto* data = new QVBoxLayout(pnlData);
    data->setContentsMargins(0, 0, 0, 0);
    lblData = new QLabel(QStringLiteral("100 / 100 %"), pnlData);
    lblData->setObjectName("lblData");
    lblData->setAlignment(Qt::AlignCenter);
    QFont digits(QStringLiteral("Arial"));
    digits.setBold(true);
    digits.setStyleHint(QFont::TypeWriter);
    digits.setPointSize(8);
    lblData->setFont(digits);
    // The minimum size and the ignored size hint let the cell be smaller than its digits.
    // Otherwise a large font or a long text would force the layout, and with it the cell, to grow.
    lblData->setMinimumSize(1, 1);
    lblData->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    data->addWidget(lblData);
    column->addWidget(pnlData, 1);
    // The children cover the cell and receive the mouse events first, so the filter sits on them.
    // pnlData is left out because lblData fills it.
    for (QWidget* control : {static_cast<QWidget*>(pnlBottom), pnlName, static_cast<QWidget*>(lblAthleteName),
                             static_cast<QWidget*>(lblPoints), static_cast<QWidget*>(lblData)})
        control->installEventFilter(this);
    // m_color starts at -1, which differs from clWindow, so this first call really writes the
    // palette.
    SetCellColor(clWindow);
    m_adapters = std::make_unique<Adapters>(this, models);
}

// The adapters unsubscribe here while the labels still exist; Qt deletes the child controls later,
// in the QWidget destructor.
TfraMonitoringWin::~TfraMonitoringWin()
{
    m_adapters.reset();
}

void TfraMonitoringWin::Place(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    setVisible(true);
}

// The unchanged colour is filtered out first because the colour adapters call this at each
// heart-rate value, mostly within the same band. The labels inherit the panel's palette, so they
// follow the new colour.
void TfraMonitoringWin::SetCellColor(int color)
{
    if (color == m_color)
        return;
    m_color = color;
    QPalette palette = pnlBottom->palette();
    palette.setColor(QPalette::Window, Ui::ToQColor(color));
    pnlBottom->setPalette(palette);
}

void TfraMonitoringWin::pnlBottomResize()
{
    // A panel 120 high gives the name 40; the lower bound of 1 keeps a very flat cell from a
    // height of 0.
    const int nameHeight = std::max(1, pnlBottom->height() / 3);
    pnlName->setFixedHeight(nameHeight);
    QFont font = lblAthleteName->font();
    int size = 26;
    font.setPointSize(size);
    // The name never goes below 2 pt, however low the cell.
    while (QFontMetrics(font).height() > nameHeight && size > 2) {
        // Starting at 26 and going down by 2, the size lands exactly on the lower limit of 2, so
        // the loop ends there at the latest.
        size -= 2;
        font.setPointSize(size);
    }
    lblAthleteName->setFont(font);
    QFont points = lblPoints->font();
    points.setPointSize(size);
    lblPoints->setFont(points);
    // The height change above can already have led to FitName() through the event filter, but with
    // the old font; this call measures with the new one.
    FitName();
}

// Depends on the panel's size, the font and the text, so it is called after a change of any of
// these. It places both labels by hand, as pnlName has no layout.
void TfraMonitoringWin::FitName()
{
    const int width = pnlName->width();
    const int height = pnlName->height();
    const int textWidth = QFontMetrics(lblAthleteName->font()).horizontalAdvance(lblAthleteName->text());
    if (textWidth > width) {
        // The label gets the full width of its text and starts at the left edge, so the beginning
        // of the name stays readable and the panel cuts off the end. Kept at the panel's width,
        // the centred text would lose both ends.
        lblAthleteName->setGeometry(0, 0, textWidth, height);
        const int pointsWidth = QFontMetrics(lblPoints->font()).horizontalAdvance(lblPoints->text()) + 4;
        // The dots cover the right end: in a panel 200 wide, dots of 24 plus 4 spare pixels start
        // at 172.
        lblPoints->setGeometry(width - pointsWidth, 0, pointsWidth, height);
        // The filled background hides the part of the name beneath the dots, in the cell's colour
        // inherited from pnlBottom.
        lblPoints->setAutoFillBackground(true);
        lblPoints->setVisible(true);
        lblPoints->raise();
    } else {
        lblPoints->setVisible(false);
        lblAthleteName->setGeometry(0, 0, width, height);
    }
}

// Watches the child controls without taking their events away: except for a drag move, each event
// goes on to its normal handling.
bool TfraMonitoringWin::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // After the layout has sized them: the name takes a third of the cell.
        if (watched == pnlBottom)
            pnlBottomResize();
        else if (watched == pnlName)
            FitName();
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Remembers the held button as 0 left, 1 right, 2 middle and 255 for none or another one.
        // Labels do not accept a press, so Qt may offer it to the parents as well, which stores
        // the same value again.
        m_pressedButton = mouse->button() == Qt::LeftButton    ? 0
                          : mouse->button() == Qt::RightButton ? 1
                          : mouse->button() == Qt::MiddleButton ? 2
                                                                : 255;
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressedButton = 255;
        break;
    case QEvent::MouseMove: {
        // A drag needs the left button. Qt reports the second press of a double click as
        // MouseButtonDblClick, so moving after it does not drag the cell.
        if (m_pressedButton != 0)
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the control under the mouse. It is mapped to the cell and
        // then shifted by the cell's own position, giving grid-frame coordinates: point (10, 20)
        // in a cell at (300, 120) becomes (310, 140).
        const QPoint inCell = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        PublishEvent(FrameData{this, x() + inCell.x(), y() + inCell.y()});
        return true;   // once, not again from the parents the move would reach
    }
    case QEvent::MouseButtonDblClick:
        // The test of the two labels also keeps the chart from being called twice, since an
        // unaccepted double click goes on to pnlBottom, which has this filter too. Without a
        // recording in progress the double click does nothing here.
        if ((watched == lblAthleteName || watched == lblData) && m_adapters && m_adapters->recording &&
            m_adapters->recording->GetValue() && m_adapters->liveChart)
            m_adapters->liveChart->Call(m_athleteId);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Vaskel::Monitor
