#pragma once
// StandardIcon: the application style's standard icon, looked up when it is
// first drawn or measured. Finding a standard icon searches the desktop's
// icon themes and reads image files (the first read loads every image
// format plugin), which a window made before it shows need not wait for.
// The copies of one icon share the icon found. Main thread; needs a
// QApplication by the time the icon is used.
#include <QIcon>
#include <QStyle>

namespace Vaskel::Ui {

QIcon StandardIcon(QStyle::StandardPixmap pixmap);

} // namespace Vaskel::Ui
