#pragma once
// The layout of the log dialogs' edit fields: rows of caption, field and
// unit in a grid (two blocks side by side), the dialogs' button row, and a
// memo whose text is kept to a number of characters. Main thread; the
// widgets belong to the grid's parent.
#include <QGridLayout>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace Vaskel::Training {

struct EditFieldRows {
    QGridLayout* grid;
    int column;   // 0 or 4: caption, field, unit
    int row = 0;

    // A fixed unit text or a unit label; the caption label may be kept.
    QLineEdit* Edit(const char* caption, const char* name, const char* unit = nullptr, QLabel** unitLabel = nullptr,
                    const char* unitName = nullptr, QLabel** captionLabel = nullptr, const char* captionName = nullptr);
    QComboBox* Choice(const char* caption, const char* name);
    // Days from 1950-01-01 to 2100-01-01.
    QDateEdit* Date(const char* caption, const char* name);
    QTimeEdit* Time(const char* caption, const char* name);
    // hours:minutes.seconds (DurationMask).
    QLineEdit* Duration(const char* caption, const char* name, QLabel** captionLabel, const char* captionName);
    // Over `lines` rows and `columns` columns of the grid.
    QPlainTextEdit* Memo(const char* caption, const char* name, int maxLength, int lines, int columns = 2);
};

// OK-type and Cancel buttons at the right.
QHBoxLayout* DialogButtons(QPushButton* first, QPushButton* second);

// Text beyond maxLength characters is cut off as it is typed or pasted.
void LimitLength(QPlainTextEdit* memo, int maxLength);

} // namespace Vaskel::Training
