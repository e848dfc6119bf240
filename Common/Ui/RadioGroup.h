#pragma once
// TRadioGroup: the VCL radio group over Qt: a titled box of radio buttons in
// a number of columns, one of them checked (item index, -1: none).
// itemIndexChanged is emitted when the user checks another button, not when
// the program sets the index.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace Vaskel::Ui {

class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    // Replaces the buttons; the item index becomes -1.
    void SetItems(const QStringList& items);
    QStringList Items() const;
    // Lays the buttons out in this many columns (at least 1), filled column by column.
    void SetColumns(int columns);
    int Columns() const { return m_columns; }

    int ItemIndex() const;
    // -1 or an index outside the items unchecks every button.
    void SetItemIndex(int index);

    QRadioButton* Button(int index) const;

signals:
    void itemIndexChanged(int index);

private:
    void Arrange();

    QButtonGroup* m_buttons;
    QGridLayout* m_layout;
    int m_columns = 1;
};

} // namespace Vaskel::Ui
