/*
 * Tests the list and tree frame settings. The first test checks the defaults and drives each
 * bounded setter with a value outside its range, expecting the clamped value and one notification
 * per call. The second checks that Assign copies every value with a single notification and that
 * the global settings are one named object. The third registers the list fonts and reads the
 * caption and info fonts back from the skin font list.
 */
#include <gtest/gtest.h>

#include "foundation/services/qz_font_list.h"
#include "skin/skin_settings.h"
#include "touch/frame_list_tree_settings.h"

TEST(FrameListTreeSettings, DefaultsAndSetterBounds) {
    TframeListTreeSettings s;
    EXPECT_EQ(s.ScrollBarKind(), sbkGlass);
    EXPECT_EQ(s.DefaultItemSize(), 48);
    EXPECT_EQ(s.ScrollButtonSize(), 42);
    EXPECT_TRUE(s.AnimateScroll());
    EXPECT_EQ(s.DragScrollAutoPageTimeout(), 500);

    int changes = 0;
    s.SetOnChange([&](TObject*) { ++changes; });
    // Each case pairs a setter with its getter, an out-of-range input and the clamped result, e.g.
    // a scroll button size of 5 rises to 10 and 500 falls to 100.
    struct Tcase {
        void (TframeListTreeSettings::*Set)(int);
        int (TframeListTreeSettings::*Get)() const;
        int In, Out;
    };
    const Tcase cases[] = {
        {&TframeListTreeSettings::SetScrollButtonSize, &TframeListTreeSettings::ScrollButtonSize, 5,
         10},
        {&TframeListTreeSettings::SetScrollButtonSize, &TframeListTreeSettings::ScrollButtonSize,
         500, 100},
        {&TframeListTreeSettings::SetDefaultItemSize, &TframeListTreeSettings::DefaultItemSize, 150,
         100},
        {&TframeListTreeSettings::SetAnimateScrollStepPercentage,
         &TframeListTreeSettings::AnimateScrollStepPercentage, 0, 1},
        {&TframeListTreeSettings::SetDragScrollAutoPageTimeout,
         &TframeListTreeSettings::DragScrollAutoPageTimeout, 20, 100},
        {&TframeListTreeSettings::SetDragScrollAutoPageDelta,
         &TframeListTreeSettings::DragScrollAutoPageDelta, 900, 500},
        {&TframeListTreeSettings::SetDragAnimateInterval,
         &TframeListTreeSettings::DragAnimateInterval, 0, 1},
        {&TframeListTreeSettings::SetAnimateScrollStartPercentage,
         &TframeListTreeSettings::AnimateScrollStartPercentage, 130, 100},
    };
    for (const Tcase& c : cases) {
        (s.*c.Set)(c.In);
        EXPECT_EQ((s.*c.Get)(), c.Out) << c.In;
    }
    // Every call in the table changed a value, so one notification per case is expected.
    EXPECT_EQ(changes, int(std::size(cases)));
}

TEST(FrameListTreeSettings, AssignNotifiesOnceAndGlobalIsNamed) {
    TframeListTreeSettings a, b;
    a.SetScrollBarKind(sbkLarge);
    a.SetDefaultItemSize(64);
    // AllowDoubleClick is a plain field, yet Assign copies it along with the setter-backed values.
    a.AllowDoubleClick = true;
    a.SetShowScrollButtons(false);
    int changes = 0;
    b.SetOnChange([&](TObject*) { ++changes; });
    b.Assign(a);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.ScrollBarKind(), sbkLarge);
    EXPECT_EQ(b.DefaultItemSize(), 64);
    EXPECT_TRUE(b.AllowDoubleClick);
    EXPECT_FALSE(b.ShowScrollButtons());
    EXPECT_EQ(GetGlobalListSettings().Name(), "Global List Settings");
    // Each call returns the same object.
    EXPECT_EQ(&GetGlobalListSettings(), &GetGlobalListSettings());
}

TEST(FrameListTreeSettings, ListFontsRegistered) {
    RegisterListFonts();
    EXPECT_TRUE(ListTreeStartup());
    TFontData f;
    ASSERT_TRUE(GetSkinSettings().FontList()->GetFontOf("LIST.CAPTION", f));
    EXPECT_TRUE(f.Style.Contains(fsBold));
    EXPECT_EQ(f.Color, RGB(128, 255, 128));
    ASSERT_TRUE(GetSkinSettings().FontList()->GetFontOf("list.info", f));
    EXPECT_EQ(f.Size, 8);
    EXPECT_TRUE(f.Style.Contains(fsItalic));
    // Clears the startup flag again so later tests do not see it set.
    SetListTreeStartup(false);
}
