#pragma once
// SampleCellDelegate: draws the cells of the samples list. A day of samples
// is scrolled through in big jumps, each showing rows never drawn before, so
// a cell's text must be cheap to draw the first time: a one-line text of
// Latin characters that fits its cell is drawn straight from glyphs looked
// up once per character of the list's font, without shaping or eliding.
// Anything else (a text too wide, other scripts, icons, check boxes, right
// to left) is drawn as any list draws it. Main thread.
#include <QRawFont>
#include <QStyledItemDelegate>

#include <array>

namespace Vaskel::Training {

class SampleCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit SampleCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Characters below this code need no shaping: one glyph each, side by
    // side, kerned (Latin scripts, digits, units and punctuation). The one
    // exception, a lowercase f that may begin a ligature, takes the full path.
    static constexpr char16_t PlainLimit = 0x250;

    // The glyphs of `text` and their positions from the left edge, with the
    // text's width; false when a character has no plain glyph.
    bool Lay(const QString& text, const QFont& font, QList<quint32>& glyphs, QList<QPointF>& positions,
             qreal& width) const;
    // Draws a plain text into the cell; false when it cannot be drawn so.
    bool DrawPlain(QPainter* painter, const QStyleOptionViewItem& option, const QString& text) const;

    mutable QFont m_font;                          // the font the glyphs belong to
    mutable QRawFont m_rawFont;
    mutable std::array<quint32, PlainLimit> m_glyphs{};   // per character; 0: not looked up, or none
};

} // namespace Vaskel::Training
