#pragma once
// BandedHeader: the header of the summary tree grid's list with two lines:
// the band captions above (each spanning its band's columns) and the column
// captions below. A press on the band line reports the band instead of
// sorting. Main thread; owned by its Qt parent; the content must outlive it.
#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include <QHeaderView>

namespace Vaskel::ZkTools {

class BandedHeader : public QHeaderView {
    Q_OBJECT

public:
    BandedHeader(const TreeGridContent& content, QWidget* parent);

    // The band under the point of the header's viewport, or -1.
    int BandAt(QPoint point) const;
    bool OverBandLine(QPoint point) const { return point.y() < height() / 2; }

signals:
    void bandClicked(int band);

protected:
    QSize sizeHint() const override;
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const TreeGridContent& m_content;
};

} // namespace Vaskel::ZkTools
