#pragma once
// TWholeGlyphsDelegate: list rows tall enough for letters that reach above
// the font's ascent or below its descent, such as the dots of a capital "Ö"
// or the ring of "Å" in a profile's name. A list's rows are as high as its
// font's line, and each row is drawn clipped to itself, which cut those
// marks off. Every row gets the room that such names need, centred, so the
// rows stay alike. Main thread; owned by its view.
#include <QStyledItemDelegate>

namespace Vaskel::Converter {

class TWholeGlyphsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace Vaskel::Converter
