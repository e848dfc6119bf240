/*
 * Builds a form row by row: each method puts a caption, a field and sometimes a unit into
 * neighbouring grid cells and moves the row counter on, so the order of the calls is the order on
 * screen. New widgets get the grid's parent widget as their parent, so the grid must already be
 * installed on a widget. The returned pointers are for the form to keep and connect. Memo also
 * hands its text box to LimitLength, which watches the text from then on.
 */
#include "Programs/Trevalo/LogDetails/LogEditFields.h"

#include "Programs/Trevalo/LogDetails/DetailsPageLayout.h"
#include "Programs/Trevalo/LogDetails/LogFieldBindings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace Vaskel::Training {

using DetailsPage::Named;

namespace {

QLabel* Caption(QGridLayout* grid, int row, int column, const char* caption)
{
    auto* label = new QLabel(caption, grid->parentWidget());
    grid->addWidget(label, row, column);
    return label;
}

} // namespace

// A given unitLabel wins: its label is made without text and unit is ignored. Otherwise a non-null
// unit becomes a fixed text, and with neither the third cell stays empty.
QLineEdit* EditFieldRows::Edit(const char* caption, const char* name, const char* unit, QLabel** unitLabel,
                               const char* unitName, QLabel** captionLabel, const char* captionName)
{
    QWidget* parent = grid->parentWidget();
    QLabel* label = Caption(grid, row, column, caption);
    if (captionLabel != nullptr)
        *captionLabel = Named(label, captionName);
    auto* edit = Named(new QLineEdit(parent), name);
    grid->addWidget(edit, row, column + 1);
    if (unitLabel != nullptr) {
        *unitLabel = Named(new QLabel(parent), unitName);
        grid->addWidget(*unitLabel, row, column + 2);
    } else if (unit != nullptr) {
        grid->addWidget(new QLabel(unit, parent), row, column + 2);
    }
    ++row;
    return edit;
}

QComboBox* EditFieldRows::Choice(const char* caption, const char* name)
{
    Caption(grid, row, column, caption);
    auto* box = Named(new QComboBox(grid->parentWidget()), name);
    grid->addWidget(box, row++, column + 1);
    return box;
}

QDateEdit* EditFieldRows::Date(const char* caption, const char* name)
{
    Caption(grid, row, column, caption);
    auto* picker = Named(new QDateEdit(grid->parentWidget()), name);
    picker->setCalendarPopup(true);
    picker->setDateRange(QDate(1950, 1, 1), QDate(2100, 1, 1));
    grid->addWidget(picker, row++, column + 1);
    return picker;
}

QTimeEdit* EditFieldRows::Time(const char* caption, const char* name)
{
    Caption(grid, row, column, caption);
    auto* picker = Named(new QTimeEdit(grid->parentWidget()), name);
    picker->setDisplayFormat("HH:mm:ss");
    grid->addWidget(picker, row++, column + 1);
    return picker;
}

// Unlike in Edit, captionLabel is written without a check and must not be null.
QLineEdit* EditFieldRows::Duration(const char* caption, const char* name, QLabel** captionLabel,
                                   const char* captionName)
{
    *captionLabel = Named(Caption(grid, row, column, caption), captionName);
    auto* edit = Named(new QLineEdit(grid->parentWidget()), name);
    edit->setInputMask(DurationMask);
    grid->addWidget(edit, row++, column + 1);
    return edit;
}

QPlainTextEdit* EditFieldRows::Memo(const char* caption, const char* name, int maxLength, int lines, int columns)
{
    auto* label = Caption(grid, row, column, caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* memo = Named(new QPlainTextEdit(grid->parentWidget()), name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Connected before the form can connect its own textChanged handler, so the cut runs first and
    // that handler finds the shortened text.
    LimitLength(memo, maxLength);
    grid->addWidget(memo, row, column + 1, lines, columns);
    // Skips every row the memo spans: from row 5 with 3 lines, the next field lands in row 8.
    row += lines;
    return memo;
}

QHBoxLayout* DialogButtons(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

void LimitLength(QPlainTextEdit* memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // This emits textChanged again before it returns. With a limit of 255 and 300 characters,
        // the first pass cuts to 255 and the nested one ends at the check, as 255 <= 255.
        memo->setPlainText(text.left(maxLength));
        // setPlainText puts the cursor back at the start; without this, typing would go on in
        // front of the text.
        memo->moveCursor(QTextCursor::End);
    });
}

} // namespace Vaskel::Training
