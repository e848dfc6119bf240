#pragma once
// TfraTreeGrid: the summary tree grid frame. Owners declare columns, set the
// switches and hand over group records through the content it derives from
// (TreeGridContent); the frame shows them in treeRep, a QTreeView with banded
// headers, next to the column chooser treeColumns, and turns the user's
// actions (header clicks, chooser ticks, check boxes, hints, the band-style
// menu, expanding rows) into calls on the content.
//
// Errors of a rebuild step are shown in the plain message box. Main thread;
// owned by its Qt parent. Not copyable.
#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QFontMetrics;
class QMenu;
class QTimer;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel::ZkTools {

class BandedHeader;
class TreeGridModel;

class TfraTreeGrid : public QWidget, public TreeGridContent {
    Q_OBJECT

public:
    explicit TfraTreeGrid(QWidget* owner = nullptr);
    ~TfraTreeGrid() override;

    // The item-type icons that image indices refer to.
    void SetImages(std::vector<QIcon> images);
    // Expands a group row with its children.
    void FullExpand(const GridRow& row);

    TreeGridModel* Model() const { return m_model; }
    BandedHeader* Header() const { return m_header; }

    // Controls, named as on the frame. Columns of treeColumns by index.
    QWidget* panCanvas;
    QTreeView* treeRep;
    QTreeWidget* treeColumns;
    static constexpr int colCaption = 0;
    static constexpr int colCheckColumns = 0;
    static constexpr int colColumns = 1;
    QTimer* HintTimer;
    QTimer* timColChanged;
    QTimer* timColumns;
    QMenu* mnuPop;
    QMenu* mnuBandStyle;
    std::vector<QAction*> mnuPeriods;   // "User", "User Daily" ... by PeriodMode order of the menu

    int timColumnsTag = 1;              // slide direction of the chooser: 1 opening, -1 closing
    QRect checkBoxRect;

public slots:
    void treeRepColumnClick(int column);
    void treeRepMouseMove(QPoint point);
    void HintTimerTimer();
    void treeRepMouseDown(QPoint point);
    void treeRepBandClick(int band);
    void timColumnsTimer();
    void treeColumnsMouseDown(QPoint point);
    void timColChangedTimer();
    void mnuPopPopup(QPoint point);
    void UserPeriodClick(int mode);
    void NodeColOrExp(const QModelIndex& index, bool expanded);

protected:
    void ContentAboutToChange() override;
    void ContentChanged() override;
    void WidthsChanged() override;
    int MeasureCell(std::string_view text, int column, bool groupRow) const override;
    int MeasureLimit(std::size_t bytes, int column, bool groupRow) const override;
    int MeasureCaption(const std::string& caption, int column) const override;
    void Log(const std::string& text) override;
    void ShowRefusal(const std::string& text) override;
    std::string ShortDate(TDateTime date) const override;
    bool ReadDateTime(const std::string& text, TDateTime& value) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kChooserCheckWidth = 30;
    static constexpr int kChooserOpenWidth = 151;
    void FillChooser();
    // Sizes the chooser's check column for the present font and returns
    // the width the opened chooser slides to.
    int ChooserOpenWidth();
    // The check box's rectangle in a caption cell.
    static QRect CheckBoxRect(const QRect& cell);

    TreeGridModel* m_model;
    BandedHeader* m_header;
    QPoint m_lastMouse;
    struct MeasureCache {
        std::unique_ptr<QFontMetrics> metrics;
        std::vector<int> advances;                      // of the ASCII characters
        int widest = 0;                                 // the largest of them
        std::unordered_map<std::string, int> texts;     // of other texts
    };
    mutable MeasureCache m_measured[2];                 // plain and bold
    // The cache of the row kind's font, its advances looked up.
    MeasureCache& Measured(bool groupRow) const;
    // What MeasureCell adds to a text's width in the column, for a group
    // row or a child row.
    int CellPadding(int column, bool groupRow) const;
    mutable QFont m_captionFont;                        // the header font m_captionWidths hold for
    mutable std::unordered_map<std::string, int> m_captionWidths;
};

} // namespace Vaskel::ZkTools
