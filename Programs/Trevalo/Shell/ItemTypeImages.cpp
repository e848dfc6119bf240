/*
 * Builds the icon list by giving each item type number one of the style's standard icons.
 */
#include "Programs/Trevalo/Shell/ItemTypeImages.h"

#include "Common/Ui/StandardIcon.h"

#include <QStyle>

namespace Vaskel::Shell {
namespace {

bool IsLogItemType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

} // namespace

QList<QIcon> ItemTypeImages()
{
    QList<QIcon> images;
    // The upper bound is included, giving 33 icons for types 0 to 32. Type 5 gets the file icon,
    // 31 the computer, 32 the drive, and 7 keeps the folder.
    for (int type = 0; type <= BeltImageIndex; ++type) {
        QStyle::StandardPixmap pixmap = QStyle::SP_DirIcon;   // users, teams, athletes, folders
        if (IsLogItemType(type))
            pixmap = QStyle::SP_FileIcon;
        else if (type == WatchImageIndex)
            pixmap = QStyle::SP_ComputerIcon;
        else if (type == BeltImageIndex)
            pixmap = QStyle::SP_DriveHDIcon;
        images.push_back(Ui::StandardIcon(pixmap));
    }
    return images;
}

} // namespace Vaskel::Shell
