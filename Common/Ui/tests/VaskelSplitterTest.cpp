/*
 * Lays out a two-panel splitter box, grabs its bar as an image and looks for exact colours in the
 * pixels. Each test calls Paint first, which builds the box and sets the bar; RedSpan then tells
 * where the arrow was drawn. The bar belongs to the box of the latest Paint, so sizes read from it
 * fit the latest image only.
 */
#include "Common/Ui/VaskelSplitter.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Vaskel::Ui;

namespace {

const QColor ArrowRed(187, 0, 0);

// Two panels with one bar between them, laid out at a fixed size.
class VaskelSplitterTest : public ::testing::Test {
protected:
    QImage Paint(Qt::Orientation orientation, TArrowPlace place, TAlign align = alNone)
    {
        // Replaces the box of an earlier Paint, and its bar goes with it; bar is set anew below.
        box = std::make_unique<TVaskelSplitterBox>(orientation);
        box->addWidget(new QLabel("a"));
        box->addWidget(new QLabel("b"));
        box->resize(400, 300);
        bar = box->Bar(1);
        bar->setArrowPlace(place);
        // With alNone the bar keeps the alignment its box gave it, which the first test reads.
        if (align != alNone)
            bar->SetAlign(align);
        box->show();
        return bar->grab().toImage();
    }

    // The columns (horizontal bar) or rows (vertical bar) holding arrow red.
    static std::pair<int, int> RedSpan(const QImage& image, bool alongX)
    {
        // Stays -1 when no pixel is red, so a missing arrow also fails the lower bounds below.
        int first = -1;
        int last = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (QColor(image.pixel(x, y)) == ArrowRed) {
                    const int at = alongX ? x : y;
                    // The scan goes row by row, so a later row can start further left: red at x
                    // 14, then at x 12 in the next row, gives 12.
                    first = first < 0 ? at : std::min(first, at);
                    last = std::max(last, at);
                }
            }
        }
        return {first, last};
    }

    std::unique_ptr<TVaskelSplitterBox> box;
    TVaskelSplitter* bar = nullptr;
};

TEST_F(VaskelSplitterTest, BarsAreEightPixelsThickAndAlignedByTheirBox)
{
    // A vertical box stacks its panels, so the bar lies flat and its thickness is its height.
    Paint(Qt::Vertical, apCenter);
    EXPECT_EQ(bar->height(), 8);
    EXPECT_EQ(bar->Align(), alTop);
    Paint(Qt::Horizontal, apCenter);
    EXPECT_EQ(bar->width(), 8);
    EXPECT_EQ(bar->Align(), alLeft);
    EXPECT_TRUE(bar->ArrowBackgr());
}

TEST_F(VaskelSplitterTest, ArrowStandsWhereItsPlaceSays)
{
    // Horizontal bar: the arrow's triangle lies 11 to 17 pixels into its 30-pixel band.
    auto [left, leftEnd] = RedSpan(Paint(Qt::Vertical, apLeftOrTop), true);
    EXPECT_GE(left, 10);
    EXPECT_LE(leftEnd, 18);
    auto [right, rightEnd] = RedSpan(Paint(Qt::Vertical, apRightOrBottom), true);
    // For a bar 400 pixels wide the band starts at 370, so the red must lie within 380 to 388;
    // centred, the band starts at 185 and the bounds are 195 and 203.
    EXPECT_GE(right, bar->width() - 30 + 10);
    EXPECT_LE(rightEnd, bar->width() - 30 + 18);
    auto [centre, centreEnd] = RedSpan(Paint(Qt::Vertical, apCenter), true);
    EXPECT_GE(centre, (bar->width() - 30) / 2 + 10);
    EXPECT_LE(centreEnd, (bar->width() - 30) / 2 + 18);
    // Vertical bar: the same along its height.
    auto [top, topEnd] = RedSpan(Paint(Qt::Horizontal, apLeftOrTop), false);
    EXPECT_GE(top, 10);
    EXPECT_LE(topEnd, 18);
}

TEST_F(VaskelSplitterTest, ClientAlignedBarHasPatternButNoArrow)
{
    const QImage image = Paint(Qt::Vertical, apCenter, alClient);
    EXPECT_EQ(RedSpan(image, true).first, -1);
    bool hatched = false;
    for (int x = 0; x < image.width() && !hatched; ++x)
        hatched = QColor(image.pixel(x, 3)) == QColor(148, 144, 139);
    EXPECT_TRUE(hatched);
}

TEST_F(VaskelSplitterTest, PaintEndsWithTheCallback)
{
    int painted = 0;
    Paint(Qt::Vertical, apCenter);
    // Set after Paint, so that only the grab below is counted.
    bar->OnPaint = [&painted](TVaskelSplitter*) { ++painted; };
    bar->grab();
    EXPECT_EQ(painted, 1);
}

} // namespace
