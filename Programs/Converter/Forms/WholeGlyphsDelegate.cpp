#include "Programs/Converter/Forms/WholeGlyphsDelegate.h"

#include <QFontMetrics>

#include <algorithm>

namespace Vaskel::Converter {

QSize TWholeGlyphsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QFontMetrics metrics(item.font);
    // The row's own text, and accented capitals and descenders that other
    // rows may hold.
    const QRect ink = metrics.tightBoundingRect(item.text + QStringLiteral("\u00c5\u00d6\u00c9\u00c7gjpqy"));
    const int over = std::max({0, -ink.top() - metrics.ascent(), ink.bottom() + 1 - metrics.descent()});
    // The text is centred in its row: room on both sides.
    size.setHeight(size.height() + 2 * over);
    return size;
}

} // namespace Vaskel::Converter
