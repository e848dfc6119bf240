/*
 * Draws list cells straight from cached glyphs where it can and leaves the others to Qt's own item
 * painting. paint fills a copy of the option from the index and hands it to DrawPlain, which
 * checks the cell, has Lay turn the text into glyphs and positions, checks the fit and only then
 * paints. A false from either method comes before anything has been painted, so the normal path
 * can still take the whole cell. The font, its raw form and the glyph table are shared by
 * successive cells and change inside const methods.
 */
#include "Programs/Trevalo/LogDetails/SampleCellDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace Vaskel::Training {

SampleCellDelegate::SampleCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool SampleCellDelegate::Lay(const QString& text, const QFont& font, QList<quint32>& glyphs,
                             QList<QPointF>& positions, qreal& width) const
{
    // Glyph numbers belong to one raw font, so another font empties the table; cells that
    // alternate between two fonts would refill it each time.
    if (!(font == m_font) || !m_rawFont.isValid()) {
        m_font = font;
        m_rawFont = QRawFont::fromFont(font);
        m_glyphs.fill(0);
        if (!m_rawFont.isValid())
            return false;
    }
    glyphs.resize(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        // This test must come before the lookup, since c indexes a table of exactly PlainLimit
        // entries: 0x24F is the last that fits.
        if (c >= PlainLimit || c < 0x20 || c == u'f')
            return false;
        quint32& glyph = m_glyphs[c];
        if (glyph == 0) {
            const QChar character(c);
            int count = 1;
            if (!m_rawFont.glyphIndexesForChars(&character, 1, &glyph, &count) || count != 1)
                glyph = 0;
            if (glyph == 0)
                return false;   // the font has none: the full path finds a fallback
        }
        glyphs[k] = glyph;
    }
    // Advances of the whole run, so that pairs such as "AV" are kerned.
    positions.resize(text.size());
    // positions first receives the advances; the loop below turns them into places, so advances of
    // 7, 6 and 8 become x 0, 7 and 13 with a width of 21.
    if (!m_rawFont.advancesForGlyphIndexes(glyphs.constData(), positions.data(), static_cast<int>(glyphs.size()),
                                           QRawFont::KernedAdvances))
        return false;
    qreal x = 0;
    for (QPointF& position : positions) {
        const qreal advance = position.x();
        position = QPointF(x, 0);
        x += advance;
    }
    width = x;
    return true;
}

bool SampleCellDelegate::DrawPlain(QPainter* painter, const QStyleOptionViewItem& option, const QString& text) const
{
    const QStyleOptionViewItem::ViewItemFeatures others =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    if (text.isEmpty() || (option.features & others) || option.direction != Qt::LeftToRight ||
        option.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter))
        return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qreal width = 0;
    if (!Lay(text, option.font, glyphs, positions, width))
        return false;

    // The text's place as the style lays out one line: inside the focus
    // frame's margin, the line box centred in the cell.
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    if (width > textRect.width())
        return false;   // to be shortened with an ellipsis
    const QFontMetricsF metrics(option.font);
    // Rounded up, so that 11.2 above and 3.1 below the baseline need 15 pixels; a cell 14 high
    // takes the full path.
    const int lineHeight = static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    if (lineHeight > textRect.height())
        return false;   // to be cut at the cell's edges
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignVCenter, QSize(textRect.width(), lineHeight),
                                           textRect);

    // Most cells of a long list have nothing behind their text: no
    // selection, no focus frame, no brush of their own.
    if ((option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) ||
        option.backgroundBrush.style() != Qt::NoBrush) {
        // With its text cleared, the style paints only what lies behind; the glyphs follow on top.
        QStyleOptionViewItem panel = option;
        panel.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);
    }

    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    const QPen pen = painter->pen();
    painter->setPen(option.palette.color(
        group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    // The run is placed by its baseline, hence the ascent; its glyph positions have y 0.
    painter->drawGlyphRun(QPointF(line.left(), line.top() + metrics.ascent()), run);
    painter->setPen(pen);
    return true;
}

void SampleCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The fallback gets the untouched option, because the base class fills a copy from the index
    // itself.
    if (!DrawPlain(painter, cell, cell.text))
        QStyledItemDelegate::paint(painter, option, index);
}

} // namespace Vaskel::Training
