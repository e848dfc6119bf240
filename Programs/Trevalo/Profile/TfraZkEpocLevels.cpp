/*
 * Builds a legend grid that pairs five levels with the EPOC ranges between four limits. The
 * constructor creates the labels and places them for good, the value labels with a placeholder
 * text; SetLevels later replaces just the texts of those eight. Each limit owns two labels because
 * it closes one range and opens the next.
 */
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"

#include <QGridLayout>
#include <QLabel>

namespace Vaskel::Profile {
namespace {

// The parent owns the label, so no caller deletes it. The font is copied, made bold and set back,
// since a label's font cannot be changed in place.
QLabel* Label(QWidget* parent, const QString& name, const QString& text, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

TfraZkEpocLevels::TfraZkEpocLevels(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("fraZkEpocLevels"));
    const QString placeholder = QStringLiteral("xxx");
    for (int n = 0; n < 4; ++n) {
        lblLevel_1[n] = Label(this, QStringLiteral("lblLevel%1_1").arg(n + 1), placeholder);
        lblLevel_2[n] = Label(this, QStringLiteral("lblLevel%1_2").arg(n + 1), placeholder);
    }
    const char* const descriptions[5] {"Minor training effect", "Moderate training effect", "Improving training effect",
                                       "Highly improving training effect", "Overreaching training effect"};
    for (int n = 0; n < 5; ++n)
        lblLevelDescription[n] = Label(this, QStringLiteral("lblLevel%1Description").arg(n + 1),
                                       QString::fromLatin1(descriptions[n]));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    lblUserEpocLevels = Label(this, QStringLiteral("lblUserEpocLevels"), QStringLiteral("User EPOC levels"), true);
    grid->addWidget(lblUserEpocLevels, 0, 0, 1, 5);
    grid->addWidget(Label(this, QStringLiteral("lblLevel"), QStringLiteral("Level"), true), 1, 0);
    grid->addWidget(Label(this, QStringLiteral("lblEpoc"), QStringLiteral("EPOC"), true), 1, 1, 1, 3);
    grid->addWidget(Label(this, QStringLiteral("lblDescription"), QStringLiteral("Description"), true), 1, 4);
    // Level 5 at the top, level 1 at the bottom.
    for (int level = 5; level >= 1; --level) {
        // Rows 0 and 1 hold the title and the headings, so level 5 lands in row 2 and level 1 in
        // row 6.
        const int row = 2 + (5 - level);
        grid->addWidget(Label(this, QStringLiteral("lblLevel%1").arg(level), QString::number(level)), row, 0);
        if (level == 5) {
            grid->addWidget(Label(this, QStringLiteral("Label5"), QStringLiteral("over")), row, 1);
            grid->addWidget(lblLevel_2[3], row, 3);
        } else if (level == 1) {
            grid->addWidget(Label(this, QStringLiteral("Label1"), QStringLiteral("under")), row, 1);
            grid->addWidget(lblLevel_1[0], row, 3);
        } else {
            // A middle level runs from the limit below it to its own: level 3 takes lblLevel_2[1],
            // the second limit, and lblLevel_1[2], the third.
            grid->addWidget(lblLevel_2[level - 2], row, 1);
            grid->addWidget(Label(this, QStringLiteral("Label%1").arg(level), QStringLiteral("-")), row, 2);
            grid->addWidget(lblLevel_1[level - 1], row, 3);
        }
        grid->addWidget(lblLevelDescription[level - 1], row, 4);
    }
    grid->setColumnStretch(4, 1);
}

// Levels() answers what was last passed here; texts that a bound model writes into the labels do
// not reach m_levels.
void TfraZkEpocLevels::SetLevels(const EpocLevelLimits& levels)
{
    const int values[4] {levels.Level1, levels.Level2, levels.Level3, levels.Level4};
    for (int n = 0; n < 4; ++n) {
        lblLevel_1[n]->setText(QString::number(values[n]));
        lblLevel_2[n]->setText(QString::number(values[n]));
    }
    m_levels = levels;
}

} // namespace Vaskel::Profile
