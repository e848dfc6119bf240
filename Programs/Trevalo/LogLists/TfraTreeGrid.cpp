/*
 * Joins a tree view, its model and a banded header into one grid, with a column chooser at the
 * left that slides open and shut. New content comes between ContentAboutToChange and
 * ContentChanged; the second puts back the widths, the open nodes and the chooser. Mouse events
 * arrive through filters on the two viewports, and hints, regrouping and the slide are carried out
 * by timers that each handler stops first. Text widths come from caches, because large grids
 * measure very many cells.
 */
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Programs/Trevalo/LogLists/BandedHeader.h"
#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"
#include "Programs/Trevalo/LogLists/TreeGridModel.h"

#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

namespace Vaskel::ZkTools {

namespace {

// Draws the caption cells: the entry's check box and its icon in the
// entry's colour.
class CaptionDelegate : public QStyledItemDelegate {
public:
    CaptionDelegate(TfraTreeGrid& grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    // The base class draws the whole cell first; the recoloured icon and the box then go over it.
    // A row without a check box entry keeps the plain drawing.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != TfraTreeGrid::colCaption)
            return;
        const GridRow* row = m_grid.Model()->RowOf(index);
        GridBand* entry = row != nullptr ? m_grid.CheckBoxEntry(*row) : nullptr;
        if (entry == nullptr)
            return;
        const QColor color = Ui::ToQColor(entry->color);
        RecolourIcon(painter, option, index, color);
        const QRect box(option.rect.right() - 30, option.rect.top() + 2, 12, 12);
        // Each painted box overwrites this one, so it holds the box drawn last. The mouse test
        // does not use it but works out the box of the pressed row with CheckBoxRect.
        m_grid.checkBoxRect = box;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(color, 2));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        if (entry->ticked) {
            const int r = option.rect.right();
            const int t = option.rect.top();
            painter->setPen(QPen(Qt::black, 2));
            // Seen from the top left corner of the box the points are (2, 6), (6, 10) and (9, 2):
            // a short stroke down, then a long one up.
            const QPoint tick[] = {{r - 28, t + 8}, {r - 24, t + 12}, {r - 21, t + 4}};
            painter->drawPolyline(tick, 3);
        }
        painter->restore();
    }

private:
    // Every pixel of the icon that is neither white, black nor clear takes
    // the entry's colour.
    static void RecolourIcon(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                             const QColor& color)
    {
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        if (icon.isNull())
            return;
        QStyleOptionViewItem itemOption = option;
        // The option handed to paint has not been filled from the index; the base class does that
        // in a copy of its own. Without the feature flag and the icon the style would set no place
        // aside for the decoration.
        itemOption.features |= QStyleOptionViewItem::HasDecoration;
        itemOption.icon = icon;
        itemOption.decorationSize = option.decorationSize;
        const QWidget* widget = option.widget;
        const QRect iconRect = widget->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &itemOption, widget);
        // ARGB32 is not premultiplied, so the colour of a half-clear pixel can be compared as it
        // is.
        QImage image = icon.pixmap(iconRect.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // The mask drops the alpha, so a half-clear white pixel still counts as white and
                // is left alone.
                const QRgb rgb = pixel & 0xFFFFFF;
                // QColor::rgb() is opaque, so a half-clear red pixel, 0x80FF0000, comes out in the
                // solid entry colour.
                if (qAlpha(pixel) != 0 && rgb != 0xFFFFFF && rgb != 0)
                    image.setPixel(x, y, color.rgb());
            }
        painter->drawImage(iconRect.topLeft(), image);
    }

    TfraTreeGrid& m_grid;
};

// Group rows and child rows are never selected together: a row of the other
// kind than the first selected one is refused and the first selected row
// takes the focus.
class SameKindSelection : public QItemSelectionModel {
public:
    using QItemSelectionModel::QItemSelectionModel;

    // Commands that clear first or that do not select go through whole: a plain click carries
    // Clear and so may start a selection of either kind. Just an addition to existing rows is
    // filtered.
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        const QModelIndexList selected = selectedRows();
        if (selected.isEmpty() || (command & QItemSelectionModel::Clear) || !(command & QItemSelectionModel::Select)) {
            QItemSelectionModel::select(selection, command);
            return;
        }
        const QModelIndex first = selected.first();
        // A top-level index has no valid parent, which is what marks a group row. With a group
        // selected first, a sweep over two groups and the children of one keeps the range of the
        // groups and drops that of the children.
        const bool groupKind = !first.parent().isValid();
        QItemSelection kept;
        for (const QItemSelectionRange& range : selection)
            if (!range.parent().isValid() == groupKind)
                kept.append(range);
        if (kept.isEmpty()) {
            // NoUpdate moves the current row alone; the selected rows stay as they were.
            setCurrentIndex(first, QItemSelectionModel::NoUpdate);
            return;
        }
        QItemSelectionModel::select(kept, command);
    }
};

} // namespace

TfraTreeGrid::TfraTreeGrid(QWidget* owner) : QWidget(owner)
{
    setObjectName("TfraTreeGrid");
    panCanvas = new QWidget(this);
    panCanvas->setObjectName("panCanvas");
    treeRep = new QTreeView(panCanvas);
    treeRep->setObjectName("treeRep");
    treeColumns = new QTreeWidget(panCanvas);
    treeColumns->setObjectName("treeColumns");
    HintTimer = new QTimer(this);
    HintTimer->setObjectName("HintTimer");
    timColChanged = new QTimer(this);
    timColChanged->setObjectName("timColChanged");
    timColumns = new QTimer(this);
    timColumns->setObjectName("timColumns");
    mnuPop = new QMenu(this);
    mnuPop->setObjectName("mnuPop");

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panCanvas);
    auto* canvas = new QHBoxLayout(panCanvas);
    canvas->setContentsMargins(0, 0, 0, 0);
    canvas->setSpacing(0);
    canvas->addWidget(treeColumns);
    canvas->addWidget(treeRep, 1);

    m_model = new TreeGridModel(*this, this);
    m_header = new BandedHeader(*this, treeRep);
    treeRep->setHeader(m_header);
    treeRep->setModel(m_model);
    // The view hands its own sorting state to a header it is given, which
    // makes the sections unclickable: the grid sorts on its own clicks.
    m_header->setSectionsClickable(true);
    // This comes after setModel, which gives the view a selection model of its own; the view also
    // refuses one that was built for a different model.
    treeRep->setSelectionModel(new SameKindSelection(m_model, treeRep));
    treeRep->setItemDelegateForColumn(colCaption, new CaptionDelegate(*this, treeRep));
    treeRep->setRootIsDecorated(true);
    // The view now takes one row's height for all of them, which spares it from asking each row.
    // Rows of differing height would be laid out wrongly.
    treeRep->setUniformRowHeights(true);
    treeRep->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeRep->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeRep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeRep->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without tracking, moves arrive only while a button is held, and resting the pointer on a
    // cell would bring no hint.
    treeRep->setMouseTracking(true);
    // Mouse events go to the viewport of a scroll area and not to the view itself, so the filter
    // has to sit there.
    treeRep->viewport()->installEventFilter(this);
    QFont headerFont("Verdana", 8);
    m_header->setFont(headerFont);

    treeColumns->setColumnCount(2);
    treeColumns->setHeaderHidden(true);
    treeColumns->setRootIsDecorated(false);
    treeColumns->setColumnWidth(colCheckColumns, kChooserCheckWidth);
    treeColumns->viewport()->installEventFilter(this);

    // These timers repeat by nature. Each handler stops its own timer first, and the slide of the
    // chooser starts its timer again for another step.
    HintTimer->setInterval(1000);
    timColChanged->setInterval(100);
    timColumns->setInterval(10);

    mnuBandStyle = mnuPop->addMenu("Select band style");
    auto* periods = new QActionGroup(this);
    const std::pair<const char*, PeriodMode> items[] = {
        {"User", pmUser}, {"User Daily", pmDaily}, {"User Weekly", pmWeekly},
        {"User Monthly", pmMonthly}, {"User Yearly", pmYearly}};
    for (const auto& [caption, mode] : items) {
        QAction* action = mnuBandStyle->addAction(caption);
        action->setCheckable(true);
        // The mode travels with the action so that mnuPopPopup can tell which entry to tick.
        action->setData(int(mode));
        periods->addAction(action);
        mnuPeriods.push_back(action);
        connect(action, &QAction::triggered, this, [this, mode = mode] { UserPeriodClick(mode); });
    }

    connect(m_header, &QHeaderView::sectionClicked, this, &TfraTreeGrid::treeRepColumnClick);
    connect(m_header, &BandedHeader::bandClicked, this, &TfraTreeGrid::treeRepBandClick);
    connect(HintTimer, &QTimer::timeout, this, &TfraTreeGrid::HintTimerTimer);
    connect(timColChanged, &QTimer::timeout, this, &TfraTreeGrid::timColChangedTimer);
    connect(timColumns, &QTimer::timeout, this, &TfraTreeGrid::timColumnsTimer);
    connect(treeRep, &QWidget::customContextMenuRequested, this, &TfraTreeGrid::mnuPopPopup);
    connect(treeRep, &QTreeView::expanded, this, [this](const QModelIndex& index) { NodeColOrExp(index, true); });
    connect(treeRep, &QTreeView::collapsed, this, [this](const QModelIndex& index) { NodeColOrExp(index, false); });
    FillChooser();
}

TfraTreeGrid::~TfraTreeGrid()
{
    Ui::ReleaseControls(this);
    // eventFilter leads to handlers that read m_model, which is deleted below; from here on no
    // mouse event gets to them.
    treeRep->viewport()->removeEventFilter(this);
    treeColumns->viewport()->removeEventFilter(this);
    // The content goes before the widgets; nothing may read it afterwards.
    HintTimer->stop();
    timColChanged->stop();
    timColumns->stop();
    // The view lets go of the model before the model is deleted. Left to its parent, the model
    // would outlive the members of this class, although it was given a reference to the grid.
    treeRep->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

void TfraTreeGrid::SetImages(std::vector<QIcon> images)
{
    m_model->SetImages(std::move(images));
    treeRep->viewport()->update();
}

void TfraTreeGrid::FullExpand(const GridRow& row)
{
    const QModelIndex index = m_model->IndexOf(row);
    treeRep->expandRecursively(index);
}

// Call this before rows or columns are touched, and ContentChanged once they are complete, so that
// the reset of the model encloses the whole change.
void TfraTreeGrid::ContentAboutToChange()
{
    m_model->BeginReset();
}

void TfraTreeGrid::ContentChanged()
{
    m_model->EndReset();
    // Widths wait for the end of the reset, when the header has taken over the new number of
    // columns.
    WidthsChanged();
    // A reset makes QTreeView forget which nodes are open, so the flag each row carries opens them
    // again. Opening a node emits expanded, so NodeColOrExp runs for it while Rows() is still
    // being walked.
    for (const auto& row : Rows())
        if (row->expanded)
            treeRep->setExpanded(m_model->IndexOf(*row), true);
    FillChooser();
    m_header->viewport()->update();
}

void TfraTreeGrid::WidthsChanged()
{
    // Columns that were never sized by their content still show their
    // captions whole.
    const auto& columns = Columns();
    // A column width of 40 with a caption measured at 62 gives a section of 62; a column width of
    // 90 stays 90.
    for (std::size_t c = 0; c < columns.size(); ++c)
        m_header->resizeSection(static_cast<int>(c),
                                std::max(columns[c].width, MeasureCaption(columns[c].caption, static_cast<int>(c))));
}

int TfraTreeGrid::MeasureCaption(const std::string& caption, int) const
{
    if (caption.empty())
        return 0;
    // A daily grid repeats the same few captions in over a thousand
    // columns: each is measured once for the header's font.
    if (m_captionFont != m_header->font()) {
        m_captionFont = m_header->font();
        m_captionWidths.clear();
    }
    const auto found = m_captionWidths.find(caption);
    if (found != m_captionWidths.end())
        return found->second;
    // The header draws the caption with a sort mark behind it when its
    // column is sorted, inside 3 pixels each side and the section's frame.
    const QFontMetrics metrics = m_header->fontMetrics();
    // The sort mark is counted in for unsorted columns too, so a caption still fits when its
    // column becomes the sorted one.
    const int width = metrics.horizontalAdvance(Ui::ToQString(caption) + QStringLiteral(" \u25BC")) + 12;
    m_captionWidths.emplace(caption, width);
    return width;
}

void TfraTreeGrid::FillChooser()
{
    treeColumns->setUpdatesEnabled(false);
    treeColumns->clear();
    for (const ChooserRow& row : Chooser()) {
        auto* item = new QTreeWidgetItem(treeColumns);
        // The check is kept as text: exactly "True" ticks the box, anything else leaves it clear.
        item->setCheckState(colCheckColumns, row.check == "True" ? Qt::Checked : Qt::Unchecked);
        item->setText(colColumns, Ui::ToQString(row.name));
        // Leaving out ItemIsUserCheckable keeps Qt from toggling the box by itself;
        // treeColumnsMouseDown sets it after the chooser row has accepted the change.
        item->setFlags(Qt::ItemIsEnabled);
    }
    // An open chooser opens as wide as its names need at the present font.
    if (ChooserWidth() > 0)
        SetChooserWidth(ChooserOpenWidth());
    // A closed chooser has the width 0 and keeps it through a refill, so new content does not open
    // it.
    treeColumns->setFixedWidth(ChooserWidth());
    treeColumns->setUpdatesEnabled(true);
}

TfraTreeGrid::MeasureCache& TfraTreeGrid::Measured(bool groupRow) const
{
    // Group rows are measured in bold only while node sums or the summary band are shown;
    // otherwise they share the plain cache with the child rows.
    const int kind = groupRow && (showNodeSums || showSummaryBand) ? 1 : 0;
    MeasureCache& cache = m_measured[kind];
    // An empty table marks a cache that has not been filled yet, so each kind is prepared on first
    // use.
    if (cache.advances.empty()) {
        QFont font = treeRep->font();
        font.setBold(kind == 1);
        cache.metrics = std::make_unique<QFontMetrics>(font);
        cache.advances.resize(128);
        // Codes below 32 keep the advance 0. MeasureCell does not read them, since a text holding
        // one is measured whole.
        for (int c = 32; c < 128; ++c) {
            cache.advances[static_cast<std::size_t>(c)] = cache.metrics->horizontalAdvance(QChar(c));
            cache.widest = std::max(cache.widest, cache.advances[static_cast<std::size_t>(c)]);
        }
    }
    return cache;
}

int TfraTreeGrid::CellPadding(int column, bool groupRow) const
{
    int padding = 8;
    if (column == colCaption) {
        // A child row's caption stands one level further in than its group's.
        const int levels = groupRow ? 1 : 2;
        // With an indentation of 20 and icons 16 wide, a group row gets 8 + 20 + 16 + 4 = 48 and a
        // child row 68; check boxes raise these to 78 and 98.
        padding += levels * treeRep->indentation() + treeRep->iconSize().width() + 4;
        if (checkBoxes)   // the entry's box is drawn over the right end of the cell
            padding += 30;
    }
    return padding;
}

int TfraTreeGrid::MeasureCell(std::string_view text, int column, bool groupRow) const
{
    if (text.empty())
        return 0;
    // Large grids hold hundreds of thousands of cells: short plain ASCII
    // texts add up the advances of their characters (looked up once per
    // font); other texts are measured whole, each distinct text once.
    MeasureCache& cache = Measured(groupRow);
    // Rounded advances add up their rounding: long texts are measured whole.
    int width = 0;
    // A text of more than 16 bytes skips the loop at once. With advances of 7, 7, 4 and 7, "12.5"
    // adds up to 25, and the ordinary padding of 8 makes 33.
    bool ascii = text.size() <= 16;
    for (std::size_t i = 0; ascii && i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        // The first byte outside 32 to 127 ends the loop, which includes any byte of a multi-byte
        // UTF-8 character. The part added up so far is then replaced by the width of the whole
        // text.
        if (code < 32 || code >= 128)
            ascii = false;
        else
            width += cache.advances[code];
    }
    if (!ascii) {
        const std::string key(text);
        auto found = cache.texts.find(key);
        if (found == cache.texts.end())
            found = cache.texts.emplace(key, cache.metrics->horizontalAdvance(Ui::ToQString(key))).first;
        width = found->second;
    }
    return width + CellPadding(column, groupRow);
}

// Gives an upper limit for the width of a plain ASCII cell from its byte count alone, so a caller
// can compare it with a width already reached before measuring the text. Above 16 bytes the
// largest int stands for no limit; the padding is not added to it, as the sum would overflow.
int TfraTreeGrid::MeasureLimit(std::size_t bytes, int column, bool groupRow) const
{
    // Up to 16 such characters add up their advances, none wider than the widest.
    if (bytes > 16)
        return std::numeric_limits<int>::max();
    // Five bytes with a widest advance of 12 and a padding of 8 give 68. For 0 bytes the padding
    // remains, while MeasureCell returns 0 for an empty text.
    return static_cast<int>(bytes) * Measured(groupRow).widest + CellPadding(column, groupRow);
}

void TfraTreeGrid::Log(const std::string& text)
{
    try {
        Ui::ShowMessage(text);
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("TfraTreeGrid::Log") + error.what());
    }
}

void TfraTreeGrid::ShowRefusal(const std::string& text)
{
    Ui::ShowMessage(text);
}

std::string TfraTreeGrid::ShortDate(TDateTime date) const
{
    return DateToStr(date);
}

bool TfraTreeGrid::ReadDateTime(const std::string& text, TDateTime& value) const
{
    return StrToDateTime(text, value);
}

// CaptionDelegate::paint draws its box with the same numbers, so the two must change together. For
// a cell whose right() is 200 and whose top is 40, the box starts at (170, 42) and is 12 pixels
// each way.
QRect TfraTreeGrid::CheckBoxRect(const QRect& cell)
{
    return QRect(cell.right() - 30, cell.top() + 2, 12, 12);
}

void TfraTreeGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The children may take the new font after this frame does: measure
    // once they all have it.
    if (event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, [this] {
            // A closed chooser stays closed, and during a slide the next timer step measures the
            // open width anyway. The queued call is bound to this frame and is dropped if the
            // frame goes first.
            if (ChooserWidth() > 0 && !timColumns->isActive()) {
                SetChooserWidth(ChooserOpenWidth());
                treeColumns->setFixedWidth(ChooserWidth());
            }
        }, Qt::QueuedConnection);
}

bool TfraTreeGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == treeRep->viewport()) {
        // Moves and presses over the rows are only watched here: the base filter returns false, so
        // the view still gets them for selecting and opening nodes.
        if (event->type() == QEvent::MouseMove)
            treeRepMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::MouseButtonPress)
            treeRepMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (watched == treeColumns->viewport() && event->type() == QEvent::MouseButtonPress) {
        treeColumnsMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;   // the chooser's ticks change only through the rules above
    }
    return QWidget::eventFilter(watched, event);
}

void TfraTreeGrid::treeRepColumnClick(int column)
{
    ColumnClick(column);
    m_header->viewport()->update();
}

void TfraTreeGrid::treeRepMouseMove(QPoint point)
{
    m_lastMouse = point;
    // Starting a running timer begins its interval anew, so the hint appears once the pointer has
    // rested for a full second.
    HintTimer->start();
}

void TfraTreeGrid::HintTimerTimer()
{
    HintTimer->stop();
    // The old hint goes first, so that no early return below leaves the text of another cell
    // behind.
    treeRep->setToolTip(QString());
    if (!showHints)
        return;
    const QModelIndex index = treeRep->indexAt(m_lastMouse);
    const GridRow* row = m_model->RowOf(index);
    if (row == nullptr || index.column() == colCaption)
        return;
    const QString hint = Ui::ToQString(HintText(*row, index.column()));
    treeRep->setToolTip(hint);
    if (!hint.isEmpty())
        QToolTip::showText(treeRep->viewport()->mapToGlobal(m_lastMouse), hint, treeRep);
}

void TfraTreeGrid::treeRepMouseDown(QPoint point)
{
    if (periodMode != pmUser || !checkBoxes)
        return;
    const QModelIndex index = treeRep->indexAt(point);
    const GridRow* row = m_model->RowOf(index);
    if (row == nullptr)
        return;
    // The press may have hit any column, so the box is worked out from the caption cell of the
    // same row.
    const QRect box = CheckBoxRect(treeRep->visualRect(index.siblingAtColumn(colCaption)));
    // Only x is tested; the row found by indexAt already settles the height. QRect::right() is
    // left + width - 1, so for a box starting at 170 the presses from 171 to 181 count.
    if (point.x() <= box.left() || point.x() >= box.right() + 1)
        return;
    if (ToggleCheckBox(*row))
        treeRep->viewport()->update();
}

void TfraTreeGrid::treeRepBandClick(int band)
{
    if (band != 0 || !columnChooser)
        return;
    // The tag is the direction of the slide, 1 for opening and -1 for closing. A click during a
    // slide turns it round from the width reached so far.
    timColumnsTag = -timColumnsTag;
    SetBandCaption(0, ChooserCaption(timColumnsTag == 1));
    m_header->viewport()->update();
    timColumns->start();
}

void TfraTreeGrid::timColumnsTimer()
{
    timColumns->stop();
    const int width = treeColumns->width() + (timColumnsTag == 1 ? 10 : -10);
    const int open = ChooserOpenWidth();
    // With an open width of 145 the chooser opens in steps of 10 up to 140; the next step of 150
    // is cut to 145 and the timer stays stopped. Closing runs down to 5, then -5 is cut to 0.
    SetChooserWidth(std::clamp(width, 0, open));
    treeColumns->setFixedWidth(ChooserWidth());
    if (width > 0 && width < open)
        timColumns->start();
}

int TfraTreeGrid::ChooserOpenWidth()
{
    // Every column name whole beside its check box, with room for the
    // scroll bar a short frame shows; never narrower than the usual width.
    // A larger font widens the check column too (the header's least
    // section grows with the font).
    int check = std::max(kChooserCheckWidth, treeColumns->header()->minimumSectionSize());
    int names = 0;
    for (int row = 0; row < treeColumns->topLevelItemCount(); ++row) {
        const QModelIndex box = treeColumns->model()->index(row, colCheckColumns);
        check = std::max(check, treeColumns->sizeHintForIndex(box).width());
        names = std::max(names, treeColumns->sizeHintForIndex(box.siblingAtColumn(colColumns)).width());
    }
    // Besides returning a width, this method adjusts the check column, so the names start right of
    // the widest check box.
    if (treeColumns->columnWidth(colCheckColumns) != check)
        treeColumns->setColumnWidth(colCheckColumns, check);
    const int scrollBar = treeColumns->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, treeColumns);
    // A check column of 24, names of 110, a scroll bar of 16 and a frame of 1 on each side need
    // 152, which counts only if it exceeds kChooserOpenWidth.
    return std::max(kChooserOpenWidth, check + names + scrollBar + 2 * treeColumns->frameWidth());
}

void TfraTreeGrid::treeColumnsMouseDown(QPoint point)
{
    // Until the regrouping for the last tick has begun, further presses are ignored.
    if (timColChanged->isActive())
        return;
    QTreeWidgetItem* item = treeColumns->itemAt(point);
    if (item == nullptr || treeColumns->columnAt(point.x()) != colCheckColumns)
        return;
    const int row = treeColumns->indexOfTopLevelItem(item);
    if (!ToggleChooserRow(row))
        return;
    // The new state is read back from the chooser row and not simply inverted, so the box shows
    // what the row really holds.
    item->setCheckState(colCheckColumns, Chooser()[static_cast<std::size_t>(row)].check == "True" ? Qt::Checked
                                                                                                     : Qt::Unchecked);
    // Regrouping waits for the timer, so this mouse event can finish and the new tick can be
    // painted before GroupByPeriod runs.
    timColChanged->start();
}

void TfraTreeGrid::timColChangedTimer()
{
    timColChanged->stop();
    treeColumns->setUpdatesEnabled(false);
    GroupByPeriod();
    treeColumns->setUpdatesEnabled(true);
}

void TfraTreeGrid::mnuPopPopup(QPoint point)
{
    mnuBandStyle->menuAction()->setVisible(bandStyleMenu);
    // The ticks are taken from periodMode at each opening, so they are right however the mode was
    // last set.
    for (QAction* action : mnuPeriods)
        action->setChecked(action->data().toInt() == int(periodMode));
    // The point of a context menu request on a scroll area is in viewport coordinates, hence the
    // mapping through the viewport.
    if (bandStyleMenu)
        mnuPop->popup(treeRep->viewport()->mapToGlobal(point));
}

void TfraTreeGrid::UserPeriodClick(int mode)
{
    // GroupByPeriod takes no argument, so the new mode has to be stored before the call.
    periodMode = static_cast<PeriodMode>(mode);
    GroupByPeriod();
}

void TfraTreeGrid::NodeColOrExp(const QModelIndex& index, bool expanded)
{
    // This passes the state of the view on to the row, whose expanded flag ContentChanged reads to
    // open the nodes again after a reset.
    if (GridRow* row = m_model->RowOf(index))
        SetExpanded(*row, expanded);
}

} // namespace Vaskel::ZkTools
