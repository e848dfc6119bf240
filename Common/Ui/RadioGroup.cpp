/*
 * Shows a list of texts as radio buttons in a grid and tracks the checked one. Each button's id in
 * the button group is its item index, running from 0 without gaps, and lookup, selection and
 * layout all rely on that. Changing the items or the columns ends in Arrange, which places every
 * button anew.
 */
#include "Common/Ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace Vaskel::Ui {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    // idClicked follows clicks and not setChecked, which keeps SetItemIndex silent.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int index) { emit itemIndexChanged(index); });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    for (QAbstractButton* button : m_buttons->buttons()) {
        m_buttons->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
    }
    Arrange();
}

QStringList TRadioGroup::Items() const
{
    QStringList items;
    for (int i = 0; i < m_buttons->buttons().size(); ++i)
        items << Button(i)->text();
    return items;
}

void TRadioGroup::SetColumns(int columns)
{
    m_columns = columns < 1 ? 1 : columns;
    Arrange();
}

int TRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == ItemIndex())
        return;
    if (QAbstractButton* button = m_buttons->button(index)) {
        // The exclusive group unchecks the previous button itself.
        button->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go by itself.
    m_buttons->setExclusive(false);
    for (QAbstractButton* button : m_buttons->buttons())
        button->setChecked(false);
    m_buttons->setExclusive(true);
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

void TRadioGroup::Arrange()
{
    const int count = int(m_buttons->buttons().size());
    // Rounds up: 5 buttons in 2 columns give (5 + 1) / 2 = 3 rows, so button 3 starts the second
    // column at row 0.
    const int rows = (count + m_columns - 1) / m_columns;
    for (int i = 0; i < count; ++i) {
        QRadioButton* button = Button(i);
        m_layout->removeWidget(button);
        m_layout->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

} // namespace Vaskel::Ui
