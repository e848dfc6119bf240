// A standard icon is looked up when first drawn, once for all its copies,
// and is then the style's own icon.
#include "Common/Ui/StandardIcon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace Vaskel::Ui {
namespace {

// Counts the application style's standard icon lookups.
class CountingStyle final : public QProxyStyle {
public:
    // A proxy style takes ownership of its base, so it gets a fresh style of the same name and not
    // the one the application is using.
    explicit CountingStyle(int* lookups) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())),
                                           m_lookups(lookups)
    {
    }
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        ++*m_lookups;
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }

private:
    // Not owned. The count lives in the test, which lets the const standardIcon raise it and the
    // test read it.
    int* m_lookups;
};

TEST(StandardIconTest, IsLookedUpWhenFirstDrawnOnceForAllItsCopies)
{
    // Kept as a name because setStyle deletes the style it replaces.
    const QString styleName = QApplication::style()->name();
    int lookups = 0;
    QApplication::setStyle(new CountingStyle(&lookups));

    const QIcon icon = StandardIcon(QStyle::SP_TitleBarShadeButton);
    const QIcon copy = icon;
    EXPECT_EQ(lookups, 0);
    EXPECT_FALSE(icon.pixmap(16).isNull());
    EXPECT_EQ(lookups, 1);
    // Another size drawn from the copy still costs no second lookup: the copies share the icon
    // once it is found.
    EXPECT_FALSE(copy.pixmap(32).isNull());
    EXPECT_EQ(lookups, 1);

    // Replaces the counting style before lookups, which it points to, goes out of scope.
    QApplication::setStyle(QStyleFactory::create(styleName));
}

TEST(StandardIconTest, DrawsAndMeasuresAsTheStylesOwnIcon)
{
    for (QStyle::StandardPixmap pixmap :
         {QStyle::SP_TitleBarShadeButton, QStyle::SP_TitleBarUnshadeButton, QStyle::SP_FileIcon}) {
        SCOPED_TRACE(pixmap);
        const QIcon style = QApplication::style()->standardIcon(pixmap);
        const QIcon icon = StandardIcon(pixmap);
        EXPECT_FALSE(icon.isNull());
        for (int size : {16, 32}) {
            // Sizes and pixels are both compared, at two sizes, since an icon could report the
            // right size and still draw something else.
            EXPECT_EQ(icon.actualSize(QSize(size, size)), style.actualSize(QSize(size, size)));
            EXPECT_EQ(icon.pixmap(size).toImage(), style.pixmap(size).toImage());
        }
    }
}

} // namespace
} // namespace Vaskel::Ui
