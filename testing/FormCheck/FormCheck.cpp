/*
 * Finds clipped, covered and too narrow controls by comparing the geometry Qt reports with the
 * size each control asks for. FormFaults settles the layouts, then walks the window's visible
 * descendants and hands each one to the checks that fit its class; item views go on to the header
 * and cell checks. The checks share no state but the list of faults, to which they append finished
 * lines of text. They only read the widgets, so their order decides the order of the lines and
 * nothing else. A separate scope object swaps the application's font, so that a form can be
 * measured at another scale.
 */
#include "testing/FormCheck/FormCheck.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace Vaskel::Testing {
namespace {

// The object name wins; without one the class name stands in, followed by the text of a label or
// button in quotes, as in QLabel "Units". Callers compare these strings, so a change of format
// shows in their expected faults.
std::string NameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    if (!name.isEmpty())
        return name.toStdString();
    std::string text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text().toStdString();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text().toStdString();
    return std::string(widget->metaObject()->className()) + (text.empty() ? "" : " \"" + text + "\"");
}

std::string SizeText(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Parts of composite controls, which lay out their own insides.
bool InsideComposite(const QWidget* widget, const QWidget* window)
{
    // The walk starts at the parent, so a view or combo box is not inside itself and is still
    // checked, while its viewport, header and editor are left out.
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QTabBar*>(up) ||
            qobject_cast<const QToolBar*>(up) || qobject_cast<const QMenuBar*>(up))
            return true;
    }
    return false;
}

// QAbstractButton takes in push buttons, tool buttons, radio buttons and check boxes alike.
bool IsTextControl(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr;
}

void CheckSize(const QWidget* widget, std::vector<std::string>& faults)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label != nullptr && label->text().isEmpty())
        return;   // an image or an empty place holder
    if (label != nullptr && label->wordWrap()) {
        // A wrapped label can trade width for height, so its size hint is only one of many good
        // shapes. What counts is the height its text takes at the width it has now.
        const int needed = label->heightForWidth(label->width());
        if (label->height() < needed)
            faults.push_back(NameOf(widget) + ": " + SizeText(widget->size()) + " is lower than its text needs (" +
                             std::to_string(needed) + ")");
        return;
    }
    // Falling short in one direction is enough: 40x13 against a hint of 52x15 fails, and so does
    // 60x13.
    const QSize hint = widget->sizeHint();
    if (widget->width() < hint.width() || widget->height() < hint.height())
        faults.push_back(NameOf(widget) + ": " + SizeText(widget->size()) + " is smaller than its size hint " +
                         SizeText(hint));
}

// A control that reaches past its parent's edge is cut there.
void CheckInsideParent(const QWidget* widget, std::vector<std::string>& faults)
{
    const QWidget* parent = widget->parentWidget();
    // A child's geometry is in its parent's coordinates and rect() starts at 0,0, so the two
    // compare directly. In a parent 300 wide, a control at x 250 that is 60 wide would end at 310
    // and is named.
    if (parent != nullptr && !parent->rect().contains(widget->geometry()))
        faults.push_back(NameOf(widget) + " reaches past the edge of " + NameOf(parent));
}

// Compares the direct children of one parent only. FormFaults calls it for each parent in turn,
// which covers every level without comparing a control with its own container.
void CheckOverlaps(const QWidget* parent, const QWidget* window, std::vector<std::string>& faults)
{
    if (qobject_cast<const QStackedWidget*>(parent) != nullptr)
        return;   // one page shows at a time
    std::vector<const QWidget*> shown;
    for (const QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // isVisibleTo asks whether the child would show once the window does, so the window need
        // not be on screen. Scroll bars are sliders too and are left out with them; size grips
        // have a check of their own.
        if (widget != nullptr && !widget->isWindow() && widget->isVisibleTo(window) && !widget->size().isEmpty() &&
            !qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QSizeGrip*>(widget))
            shown.push_back(widget);
    }
    // Panels docked over one another, each filling the parent, show the one in front.
    const auto docked = [parent](const QWidget* widget) { return widget->geometry() == parent->rect(); };
    // Starting j after i reports each pair once and never a control against itself. Controls that
    // merely touch do not intersect: x 0 to 9 and x 10 to 19 share no pixel.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()) && !(docked(shown[i]) && docked(shown[j])))
                faults.push_back(NameOf(shown[i]) + " overlaps " + NameOf(shown[j]));
}

// A size grip lies over its window's corner: it must cover no text.
void CheckSizeGrip(const QWidget* grip, const QWidget* window, const QList<QWidget*>& widgets,
                   std::vector<std::string>& faults)
{
    // The grip and the text may have different parents, so both rectangles are mapped to the
    // window before they are compared.
    const QRect covered(grip->mapTo(window, QPoint(0, 0)), grip->size());
    for (const QWidget* widget : widgets)
        if (widget != grip && IsTextControl(widget) && widget->isVisibleTo(window) &&
            QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersects(covered))
            faults.push_back("the size grip covers " + NameOf(widget));
}

std::string HeaderText(const QAbstractItemView& view, int column)
{
    const QAbstractItemModel* model = view.model();
    return model == nullptr ? std::string()
                            : model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

// The width a header section needs for its text, its icon and, where it
// shows, its sort mark, as the header's style draws them.
int NeededSectionWidth(const QHeaderView& header, int logical)
{
    // The option is filled as the header would fill it to paint the section, so the style's answer
    // includes its own margins, the icon and the sort mark, not the bare text alone.
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.section = logical;
    option.orientation = header.orientation();
    option.text = header.model()->headerData(logical, header.orientation(), Qt::DisplayRole).toString();
    option.icon = qvariant_cast<QIcon>(header.model()->headerData(logical, header.orientation(), Qt::DecorationRole));
    option.textAlignment = header.defaultAlignment();
    // QHeaderView itself draws ascending order with the SortDown mark; the pairing looks reversed
    // but follows Qt.
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == logical)
        option.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                               : QStyleOptionHeader::SortUp;
    const QFont font = header.font();
    option.fontMetrics = QFontMetrics(font);
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

void CheckHeader(const QAbstractItemView& view, const QHeaderView* header, std::vector<std::string>& faults)
{
    // CheckItemView passes null for a tree whose header is hidden. Unlike isVisibleTo, isVisible
    // also needs the window itself to be shown, so headers are measured only on a form that is on
    // screen.
    if (header == nullptr || !header->isVisible() || header->model() == nullptr)
        return;
    for (int logical = 0; logical < header->count(); ++logical) {
        // Sections without width or without text have nothing that could be cut.
        if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0 ||
            header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty())
            continue;
        const int needed = NeededSectionWidth(*header, logical);
        if (header->sectionSize(logical) < needed)
            faults.push_back(NameOf(&view) + ": header \"" + HeaderText(view, logical) + "\" is " +
                             std::to_string(header->sectionSize(logical)) + " wide, its text needs " +
                             std::to_string(needed));
    }
}

// The rows a view shows now, top to bottom (at most a screenful).
std::vector<QModelIndex> ShownRows(const QAbstractItemView& view)
{
    // Expects a view with a model; CheckCells returns before this call when there is none.
    std::vector<QModelIndex> rows;
    const int height = view.viewport()->height();
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        // A tree's rows are nested, so they are followed in the order they are drawn, with
        // expanded children between their parents, rather than by row number.
        for (QModelIndex row = tree->indexAt(QPoint(1, 1)); row.isValid() && rows.size() < 500;
             row = tree->indexBelow(row)) {
            if (tree->visualRect(row).top() >= height)
                break;
            // The point 1,1 may hit another column than the first, so the row is stored by its
            // column 0.
            rows.push_back(row.siblingAtColumn(0));
        }
        return rows;
    }
    const QAbstractItemModel* model = view.model();
    // Rows scrolled off the top are skipped and do not count towards the 500; the first row below
    // the viewport ends the search.
    for (int row = 0; row < model->rowCount(view.rootIndex()) && rows.size() < 500; ++row) {
        const QModelIndex index = model->index(row, 0, view.rootIndex());
        const QRect place = view.visualRect(index);
        if (place.bottom() < 0)
            continue;
        if (place.top() >= height)
            break;
        rows.push_back(index);
    }
    return rows;
}

bool ColumnHidden(const QAbstractItemView& view, int column)
{
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->isColumnHidden(column);
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->isColumnHidden(column);
    return column > 0;   // a list shows its first column only
}

// Every shown cell is at least as wide as its text with the view's margins.
void CheckCells(const QAbstractItemView& view, std::vector<std::string>& faults)
{
    const QAbstractItemModel* model = view.model();
    if (model == nullptr)
        return;
    for (const QModelIndex& row : ShownRows(view)) {
        for (int column = 0; column < model->columnCount(row.parent()); ++column) {
            if (ColumnHidden(view, column))
                continue;
            const QModelIndex cell = row.siblingAtColumn(column);
            // A cell that holds a widget shows that widget instead of its text, and an empty cell
            // has nothing to cut.
            if (view.indexWidget(cell) != nullptr || cell.data(Qt::DisplayRole).toString().isEmpty())
                continue;
            const QRect place = view.visualRect(cell);
            // The hint comes from the cell's delegate, so it holds the margins and any icon as
            // well as the text.
            const int needed = view.sizeHintForIndex(cell).width();
            if (place.width() > 0 && place.width() < needed) {
                faults.push_back(NameOf(&view) + ": cell \"" + cell.data(Qt::DisplayRole).toString().toStdString() +
                                 "\" under \"" + HeaderText(view, column) + "\" is " + std::to_string(place.width()) +
                                 " wide, its text needs " + std::to_string(needed));
                return;   // one cut cell names the column; the next rows say the same
            }
        }
    }
}

void CheckItemView(const QAbstractItemView& view, std::vector<std::string>& faults)
{
    // Only horizontal headers are checked; a view that is neither tree nor table goes straight to
    // its cells.
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        CheckHeader(view, tree->isHeaderHidden() ? nullptr : tree->header(), faults);
    else if (const auto* table = qobject_cast<const QTableView*>(&view))
        CheckHeader(view, table->horizontalHeader(), faults);
    CheckCells(view, faults);
}

} // namespace

std::vector<std::string> FormFaults(QWidget& window)
{
    // Activating the layouts places the controls at once, and the events that this posts must run
    // before any size is read. Without these steps a form would be judged by stale geometry.
    if (window.layout() != nullptr)
        window.layout()->activate();
    for (QLayout* layout : window.findChildren<QLayout*>())
        layout->activate();
    QApplication::processEvents();

    std::vector<std::string> faults;
    // Collected after the events have run, so that widgets made or deleted by their handlers
    // cannot leave the list out of date.
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&window) || widget->isWindow() || InsideComposite(widget, &window))
            continue;
        // The grip is held against all widgets of the window, not just its siblings, since the
        // text below it may sit in a nested panel.
        if (qobject_cast<const QSizeGrip*>(widget) != nullptr)
            CheckSizeGrip(widget, &window, widgets, faults);
        if (IsTextControl(widget)) {
            CheckSize(widget, faults);
            CheckInsideParent(widget, faults);
        }
        CheckOverlaps(widget, &window, faults);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            CheckItemView(*view, faults);
    }
    // The window is not among its own descendants, so its direct children are compared here.
    CheckOverlaps(&window, &window, faults);
    return faults;
}

// A font set in pixels reports a point size of -1 and is scaled by pixels instead, rounded to the
// nearest: 13 at 1.5 gives 19.5, set as 20.
ScopedFontScale::ScopedFontScale(double factor) : m_previous(QApplication::font())
{
    QFont font = m_previous;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(static_cast<int>(font.pixelSize() * factor + 0.5));
    QApplication::setFont(font);
}

// Puts back the font found at construction, so nested scopes must end in reverse order, as local
// objects do.
ScopedFontScale::~ScopedFontScale()
{
    QApplication::setFont(m_previous);
}

} // namespace Vaskel::Testing
