// The item-type icons are the style's own, found when first drawn.
#include "Programs/Trevalo/Shell/ItemTypeImages.h"

#include <QApplication>
#include <QImage>
#include <QStyle>

#include <gtest/gtest.h>

using namespace Vaskel::Shell;

namespace {

// Compares the icons by what they draw, as QIcon has no equality operator. The cases mix folder
// and file types with the two device images.
TEST(ItemTypeImagesTest, EachTypeDrawsTheStylesIconForItsKind)
{
    const QList<QIcon> images = ItemTypeImages();
    // The belt image is the last entry. The test stops here on a wrong size, since the cases index
    // the list directly.
    ASSERT_EQ(images.size(), BeltImageIndex + 1);
    struct Case {
        int type;
        QStyle::StandardPixmap pixmap;
    };
    const Case cases[] = {
        {0, QStyle::SP_DirIcon},  {2, QStyle::SP_DirIcon},  {3, QStyle::SP_FileIcon},  {10, QStyle::SP_FileIcon},
        {12, QStyle::SP_FileIcon}, {13, QStyle::SP_DirIcon}, {WatchImageIndex, QStyle::SP_ComputerIcon},
        {BeltImageIndex, QStyle::SP_DriveHDIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QIcon style = QApplication::style()->standardIcon(c.pixmap);
        const QIcon copy = images[c.type];   // a copy finds the same icon
        EXPECT_FALSE(copy.isNull());
        // Two sizes are drawn, so an icon that matched the style's at only one of them would fail.
        for (int size : {16, 32}) {
            EXPECT_EQ(copy.actualSize(QSize(size, size)), style.actualSize(QSize(size, size)));
            EXPECT_EQ(copy.pixmap(size).toImage(), style.pixmap(size).toImage());
        }
    }
}

} // namespace
