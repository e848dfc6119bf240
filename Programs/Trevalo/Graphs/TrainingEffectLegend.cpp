#include "Programs/Trevalo/Graphs/TrainingEffectLegend.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Graphs/TTrainingElement.h"

#include <qcustomplot.h>

#include <QFontMetrics>

#include <algorithm>

namespace Vaskel {

namespace {

// A band's swatch and its text (one or two lines).
class BandItem final : public QCPAbstractLegendItem {
public:
    BandItem(QCPLegend* legend, const QColor& color) : QCPAbstractLegendItem(legend), m_color(color) {}

    QString text;

    QSize minimumOuterSizeHint() const override
    {
        const QSize icon = mParentLegend->iconSize();
        const QRect textBox = TextBox();
        return QSize(icon.width() + mParentLegend->iconTextPadding() + textBox.width(),
                     std::max(icon.height(), textBox.height())) +
               QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }

protected:
    void draw(QCPPainter* painter) override
    {
        const QSize icon = mParentLegend->iconSize();
        const QRect textBox = TextBox();
        const int height = std::max(icon.height(), textBox.height());
        painter->setPen(QPen(Qt::darkGray));
        painter->setBrush(m_color);
        painter->drawRect(QRect(mRect.left(), mRect.top() + (height - icon.height()) / 2, icon.width(), icon.height()));
        painter->setFont(mFont);
        painter->setPen(mParentLegend->textColor());
        painter->drawText(QRect(mRect.left() + icon.width() + mParentLegend->iconTextPadding(),
                                mRect.top() + (height - textBox.height()) / 2 + 1, textBox.width(), textBox.height()),
                          Qt::TextDontClip | Qt::AlignLeft | Qt::AlignTop, text);
    }

private:
    // The text's lines, each as wide as it is and as high as the font's
    // full line with its descent (a bounding box may leave the descent out).
    QRect TextBox() const
    {
        const QFontMetrics metrics(mFont);
        int width = 0;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        // A pixel of air over the text and three under it: the chart clips
        // what it draws a pixel higher than the item's place.
        return QRect(0, 0, width, static_cast<int>(lines.size()) * metrics.lineSpacing() + 4);
    }

    QColor m_color;
};

// The band's name without its limits: "Minor training effect" of "Minor
// training effect. ( 0 - ".
QString NameAlone(const std::string& label)
{
    QString name = Ui::ToQString(label);
    if (const qsizetype bracket = name.indexOf(QLatin1Char('(')); bracket >= 0)
        name.truncate(bracket);
    while (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

} // namespace

TrainingEffectLegend::TrainingEffectLegend(QCustomPlot* chart, TTrainingElement* levels)
    : m_chart(chart), m_levels(levels), m_legend(new QCPLegend)
{
    // Made in the plot's layout so that it belongs to the chart, then taken
    // out until it is shown.
    m_chart->plotLayout()->insertRow(0);
    m_chart->plotLayout()->addElement(0, 0, m_legend);
    m_legend->setLayer(QStringLiteral("legend"));
    m_legend->setBorderPen(Qt::NoPen);
    m_legend->setBrush(Qt::NoBrush);
    m_legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, false);
    for (int band = 0; band < m_levels->LevelCount(); ++band)
        m_legend->addItem(new BandItem(m_legend, Ui::ToQColor(m_levels->Level(band).color)));
    m_chart->plotLayout()->take(m_legend);
    m_chart->plotLayout()->simplify();
    m_legend->setVisible(false);
    m_updates = QObject::connect(m_chart, &QCustomPlot::beforeReplot, m_legend, [this] { Update(); });
}

TrainingEffectLegend::~TrainingEffectLegend()
{
    // The legend stays with the chart; nothing drives it any more.
    QObject::disconnect(m_updates);
}

void TrainingEffectLegend::SetShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    QCPLayoutGrid* layout = m_chart->plotLayout();
    if (shown) {
        layout->insertRow(0);
        layout->addElement(0, 0, m_legend);
        layout->setRowStretchFactor(0, 0.001);
    } else {
        layout->take(m_legend);
        layout->simplify();
    }
    m_legend->setVisible(shown);
    Update();
}

std::vector<QString> TrainingEffectLegend::Texts() const
{
    std::vector<QString> texts;
    for (int i = 0; i < m_legend->itemCount(); ++i)
        if (auto* item = dynamic_cast<BandItem*>(m_legend->item(i)))
            texts.push_back(item->text);
    return texts;
}

void TrainingEffectLegend::Update()
{
    if (!m_shown)
        return;
    m_legend->setFont(m_chart->xAxis->tickLabelFont());
    m_legend->setIconSize(QFontMetrics(m_legend->font()).height() * 3 / 2, QFontMetrics(m_legend->font()).height() * 2 / 3);
    std::vector<BandItem*> items;
    for (int i = 0; i < m_legend->itemCount(); ++i)
        if (auto* item = dynamic_cast<BandItem*>(m_legend->item(i)))
            items.push_back(item);
    // The limits of a log with a level for each band but the top one.
    K2SLineLevels::LinePoint point;
    const bool limits = m_levels->GetLinePointAtMaximum(point) == 0 && point.levels.size() + 1 >= items.size();
    // The forms, from the fullest: names and limits on one line; the limits
    // under the names; the limits alone (the names are in the bands' tips).
    enum Form { OneLine, TwoLines, LimitsAlone };
    const auto setTexts = [&](Form form) {
        for (std::size_t band = 0; band < items.size(); ++band) {
            const std::string& label = band < m_levels->levelLabels.size() ? m_levels->levelLabels[band] : std::string();
            QString text = limits ? Ui::ToQString(m_levels->BandText(static_cast<int>(band), point)) : NameAlone(label);
            if (limits && form == LimitsAlone)
                text = text.mid(std::max<qsizetype>(0, text.indexOf(QLatin1Char('('))));
            else if (form == TwoLines)
                text.replace(QStringLiteral(" ( "), QStringLiteral("\n( "));
            items[band]->text = text;
        }
    };
    const int available = std::max(1, m_chart->width() - 8);
    const int spacing = m_legend->columnSpacing();
    const int count = std::max(1, static_cast<int>(items.size()));
    int columns = 1;
    // A form fits when its widest name has room across the chart and its
    // rows take at most a fifth of the chart's height, so that the bands
    // keep room for at least two of their levels' values.
    const auto fits = [&] {
        int widest = 0;
        int tallest = 0;
        for (BandItem* item : items) {
            const QSize size = item->minimumOuterSizeHint();
            widest = std::max(widest, size.width());
            tallest = std::max(tallest, size.height());
        }
        columns = std::clamp((available + spacing) / std::max(1, widest + spacing), 1, count);
        const int rows = (count + columns - 1) / columns;
        return widest <= available && rows * (tallest + m_legend->rowSpacing()) <= m_chart->height() / 5;
    };
    for (Form form : {OneLine, TwoLines, LimitsAlone}) {
        setTexts(form);
        if (fits())
            break;
    }
    // Where none fits, the smallest stays.
    if (m_legend->wrap() != columns)
        m_legend->setWrap(columns);
    m_legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
}

} // namespace Vaskel
