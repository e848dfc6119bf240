#pragma once
// TVaskelSplitter: the splitter bar between the main form's panels, painted
// with a hatched pattern, a small red arrow in a 30-pixel band and an
// optional bevel. It is the handle of a TVaskelSplitterBox (a QSplitter),
// which does the dragging and resizing of the neighbours; the bar only
// paints. A bar between panels stacked top to bottom is horizontal (aligned
// top), one between panels side by side vertical (aligned left), unless an
// alignment is set.
//
// Changing ArrowPlace or ArrowBackgr shows at the next repaint. Main thread;
// owned by its box.
#include <QPixmap>
#include <QSplitter>
#include <QSplitterHandle>

#include <functional>

namespace Vaskel::Ui {

enum TArrowPlace { apCenter = 0, apLeftOrTop = 1, apRightOrBottom = 2 };
enum TAlign { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

class TVaskelSplitter : public QSplitterHandle {
    Q_OBJECT

public:
    TVaskelSplitter(Qt::Orientation orientation, QSplitter* parent);
    ~TVaskelSplitter() override;

    TArrowPlace ArrowPlace() const { return m_arrowPlace; }
    void setArrowPlace(TArrowPlace value);
    bool ArrowBackgr() const { return m_arrowBackgr; }
    void setArrowBackGr(bool value);

    TAlign Align() const;
    void SetAlign(TAlign align) { m_align = align; }
    bool Beveled() const { return m_beveled; }
    void SetBeveled(bool beveled) { m_beveled = beveled; }
    QColor Color() const;

    // Called at the end of every paint with the bar.
    std::function<void(TVaskelSplitter*)> OnPaint;

    static constexpr int BarThickness = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsHorizontalBar() const;
    bool IsVerticalBar() const;
    void PaintBevel(QPainter& painter);
    void InitPattern(QPainter& painter);
    void InitArrows();
    void PaintArrows(QPainter& painter);

    QPixmap m_arrow;                 // drawn by InitArrows, copied by PaintArrows
    TArrowPlace m_arrowPlace = apCenter;
    bool m_arrowBackgr = true;
    int m_lastAlign = alClient;      // the alignment the pattern was made for
    int m_arrowOffset = 10;
    QRect m_paintRect;
    TAlign m_align = alNone;         // alNone: from the box's orientation
    bool m_beveled = false;
};

// A QSplitter whose handles are TVaskelSplitter bars.
class TVaskelSplitterBox : public QSplitter {
    Q_OBJECT

public:
    explicit TVaskelSplitterBox(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The bar before widget `index` (1 for the first bar).
    TVaskelSplitter* Bar(int index) const;

    // Makes the widget `size` pixels high (wide, side by side); its next
    // neighbour, or for the last widget the one before, gives or takes the
    // difference, as far as the neighbour's minimum allows.
    void SetWidgetSize(QWidget* widget, int size);
    int WidgetSize(QWidget* widget) const;

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace Vaskel::Ui
