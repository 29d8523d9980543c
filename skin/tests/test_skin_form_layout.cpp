/*
 * Tests the pure layout helpers for skinned forms against hand-worked rectangles. PositionFormRect
 * places a form of a preferred size inside an available rectangle by anchor mode, by centring on a
 * parent, and by clamping. ArrangeFooterButtons centres OK and Cancel in a footer, and two helpers
 * give the header and footer heights.
 */
#include <gtest/gtest.h>

#include "skin/skin_form_layout.h"

TEST(SkinFormLayout, PositionForm) {
    // The parent's centre is (400, 300), so a centred 200 x 100 form lands at (300, 250); X or Y
    // of -1 centres that axis, and DimParent centres both whatever the anchor.
    const QRect screen(0, 0, 1024, 768);
    const QRect parent(100, 100, 600, 400);
    // Mode 0 takes X, Y as the top-left corner, 1 takes Y as the bottom (500 - 200 = 300), 2 takes
    // X as the right (400 - 200 = 200), and 3 takes both; mode 7 lands at the origin.
    const struct {
        const char* Name;
        int X, Y;
        uint8_t Mode;
        bool Dim;
        int W, H;
        QRect Expected;
    } cases[] = {
        {"top-left anchor", 50, 60, 0, false, 200, 100, QRect(50, 60, 200, 100)},
        {"bottom-left anchor", 100, 500, 1, false, 250, 200, QRect(100, 300, 250, 200)},
        {"top-right anchor", 400, 60, 2, false, 200, 100, QRect(200, 60, 200, 100)},
        {"bottom-right anchor", 400, 300, 3, false, 200, 100, QRect(200, 200, 200, 100)},
        {"unknown mode", 400, 300, 7, false, 200, 100, QRect(0, 0, 200, 100)},
        {"centred both ways", -1, -1, 0, false, 200, 100, QRect(300, 250, 200, 100)},
        {"centred across only", -1, 40, 0, false, 200, 100, QRect(300, 40, 200, 100)},
        {"dimming centres", 10, 10, 3, true, 200, 100, QRect(300, 250, 200, 100)},
        {"wider than the screen", 10, 10, 0, false, 2000, 100, QRect(0, 10, 1024, 100)},
        {"taller than the screen", 10, 10, 0, false, 100, 900, QRect(10, 0, 100, 768)},
        {"past the right and bottom", 1000, 700, 0, false, 200, 100, QRect(824, 668, 200, 100)},
        {"past the left", 100, 300, 2, false, 250, 100, QRect(0, 300, 250, 100)},
        {"past the top", 100, 50, 1, false, 250, 200, QRect(100, 0, 250, 200)},
        {"past both left and top", 10, 10, 3, false, 250, 200, QRect(0, 0, 250, 200)},
    };
    // Each case fills a fresh placement, so no field carries over from the case before.
    for (const auto& c : cases) {
        TformPlacement p;
        p.Available = screen;
        p.Parent = parent;
        p.X = c.X;
        p.Y = c.Y;
        p.AnchorMode = c.Mode;
        p.DimParent = c.Dim;
        p.PreferredWidth = c.W;
        p.PreferredHeight = c.H;
        EXPECT_EQ(PositionFormRect(p), c.Expected) << c.Name;
    }
}

TEST(SkinFormLayout, PositionFormInsideAnOffsetRectangle) {
    TformPlacement p;
    // With X and Y at their defaults the form is centred on the parent at (362, 284), and x is
    // then pulled up to the rectangle's left edge of 1024.
    p.Available = QRect(1024, 100, 800, 600);  // a second monitor
    p.Parent = QRect(0, 0, 1024, 768);
    p.PreferredWidth = 300;
    p.PreferredHeight = 200;
    // Centred on a parent outside the rectangle: pulled inside.
    EXPECT_EQ(PositionFormRect(p), QRect(1024, 284, 300, 200));
    // Far past both edges the form clamps to 1024 + 800 - 300 = 1524 and 100 + 600 - 200 = 500.
    p.X = 5000;
    p.Y = 5000;
    EXPECT_EQ(PositionFormRect(p), QRect(1524, 500, 300, 200));
}

TEST(SkinFormLayout, FooterButtons) {
    // Two 89-wide buttons with an 8-pixel gap take 186 pixels, so OK starts at (434 - 186) / 2 =
    // 124 and both sit at (62 - 54) / 2 = 4; a lone button starts at (434 - 89) / 2 = 172.
    const QSize footer(434, 62);
    TfooterButtons both = ArrangeFooterButtons(footer, 89, 89, 54, true, true);
    EXPECT_EQ(both.OK, QRect(124, 4, 89, 54));
    EXPECT_EQ(both.Cancel, QRect(221, 4, 89, 54));
    TfooterButtons ok = ArrangeFooterButtons(footer, 89, 89, 54, true, false);
    EXPECT_EQ(ok.OK, QRect(172, 4, 89, 54));
    EXPECT_TRUE(ok.Cancel.isEmpty());
    TfooterButtons cancel = ArrangeFooterButtons(footer, 89, 120, 54, false, true);
    EXPECT_EQ(cancel.Cancel, QRect(157, 4, 120, 54));
    EXPECT_TRUE(cancel.OK.isEmpty());
    TfooterButtons none = ArrangeFooterButtons(footer, 89, 89, 54, false, false);
    EXPECT_TRUE(none.OK.isEmpty() && none.Cancel.isEmpty());
    // A footer lower than the buttons centres them above its top.
    EXPECT_EQ(ArrangeFooterButtons(QSize(200, 40), 89, 89, 54, true, false).OK,
              QRect(55, -7, 89, 54));
}

TEST(SkinFormLayout, FooterAndHeaderHeights) {
    EXPECT_EQ(SkinFormFooterHeight(8, 54), 66);
    // The header expectations match three quarters of the argument: 40.5 gives 40 and 37.5 gives
    // 38.
    EXPECT_EQ(SkinFormHeaderHeight(54), 40);  // 40.5 rounds to even
    EXPECT_EQ(SkinFormHeaderHeight(50), 38);  // 37.5
    EXPECT_EQ(SkinFormHeaderHeight(0), 0);
}
