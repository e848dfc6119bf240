/*
 * Paints a grid header in two lines and splits mouse presses along the same middle line. The base
 * class paints the sections first, each with its column caption in the lower half, and the band
 * captions then go over the upper half. Columns, bands and sorting are read from the content at
 * each paint, with a section's logical index used as the index into the columns.
 */
#include "Programs/Trevalo/LogLists/BandedHeader.h"

#include "Common/Ui/QtText.h"

#include <QMouseEvent>
#include <QPainter>

namespace Vaskel::ZkTools {

namespace {

// The header and band colour of the grid (RGB 235, 235, 235).
const QColor kBandColor(235, 235, 235);

} // namespace

BandedHeader::BandedHeader(const TreeGridContent& content, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_content(content)
{
    setSectionsClickable(true);
    // Qt's own indicator stays off because paintSection appends an arrow to the sorted column's
    // caption.
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Room for two lines of text and 12 pixels around them: a font 16 high gives 44, so 22 for
    // each half.
    size.setHeight(fontMetrics().height() * 2 + 12);
    return size;
}

// Only the horizontal position counts, so a point on the caption line gives its column's band too;
// callers that care ask OverBandLine first. Right of the last section logicalIndexAt gives -1, and
// so does this.
int BandedHeader::BandAt(QPoint point) const
{
    const int section = logicalIndexAt(point);
    const auto& columns = m_content.Columns();
    if (section < 0 || static_cast<std::size_t>(section) >= columns.size())
        return -1;
    return columns[static_cast<std::size_t>(section)].band;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The column caption in the lower half; the bands are painted over the top.
    const QRect lower(rect.left(), rect.top() + rect.height() / 2, rect.width(), rect.height() - rect.height() / 2);
    painter->save();
    painter->fillRect(lower, kBandColor);
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(lower.adjusted(0, 0, -1, -1));
    painter->setPen(palette().color(QPalette::WindowText));
    QString caption = model() != nullptr ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    if (logicalIndex == m_content.SortedColumn())
        caption += m_content.SortedUp() ? QStringLiteral(" \u25B2") : QStringLiteral(" \u25BC");
    // The arrow is already part of the caption here, so in a narrow column it is cut off with the
    // end of the text. The 6 pixels are the margins of 3 on both sides.
    painter->drawText(lower.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                      fontMetrics().elidedText(caption, Qt::ElideRight, lower.width() - 6));
    painter->restore();
}

void BandedHeader::paintEvent(QPaintEvent* event)
{
    // Must come first: it paints the sections, which the bands then cover, and is done with the
    // viewport before a second painter opens on it.
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const int half = height() / 2;
    const auto& columns = m_content.Columns();
    const auto& bands = m_content.Bands();
    std::size_t c = 0;
    // Each pass takes one run of neighbouring columns with the same band: bands 0, 0, 1 give the
    // runs 0 to 1 and 2 to 2. A band whose columns are not adjacent is drawn once per run.
    while (c < columns.size()) {
        const int band = columns[c].band;
        const int left = sectionViewportPosition(static_cast<int>(c));
        std::size_t last = c;
        while (last + 1 < columns.size() && columns[last + 1].band == band)
            ++last;
        const int right = sectionViewportPosition(static_cast<int>(last)) + sectionSize(static_cast<int>(last));
        const QRect rect(left, 0, right - left, half);
        painter.fillRect(rect, kBandColor);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        // A band wider than the view keeps its caption in the part shown.
        const QRect shown = rect.intersected(viewport()->rect());
        // The cast turns a negative band into a huge index, so it fails the test like one past the
        // end; its box is drawn without a caption.
        if (static_cast<std::size_t>(band) < bands.size() && !shown.isEmpty())
            painter.drawText(shown.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                             painter.fontMetrics().elidedText(Ui::ToQString(bands[static_cast<std::size_t>(band)].caption),
                                                              Qt::ElideRight, shown.width() - 6));
        c = last + 1;
    }
}

void BandedHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A press on the band line never reaches the base class, so it neither sorts nor starts a
    // resize, even where no band lies under it.
    if (OverBandLine(point)) {
        const int band = BandAt(point);
        if (band >= 0)
            emit bandClicked(band);
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

} // namespace Vaskel::ZkTools
