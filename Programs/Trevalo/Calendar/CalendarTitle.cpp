/*
 * Builds the title label of a calendar view and reports the height its text asks for.
 */
#include "Programs/Trevalo/Calendar/CalendarTitle.h"

#include "Common/Ui/QtText.h"

#include <QLabel>

namespace Vaskel::Calendar {
namespace {

constexpr Ui::TColor g_titleColour = 9146516;

} // namespace

QLabel* MakeViewTitle(QWidget* parent, const char* name)
{
    auto* title = new QLabel(parent);
    title->setObjectName(QString::fromLatin1(name));
    title->setAlignment(Qt::AlignCenter);
    // Without this a plain label would not paint its palette's window colour.
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, Ui::ToQColor(g_titleColour));
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    return title;
}

int TitleHeight(const QLabel* title)
{
    // Depends on the current text and font, so ask again after either changes.
    return title->sizeHint().height();
}

} // namespace Vaskel::Calendar
