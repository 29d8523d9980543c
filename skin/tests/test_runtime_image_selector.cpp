/*
 * Tests TruntimeImageSelector: which picture GetGraphic returns when a runtime picture, a default
 * image and an image ID are set; the [NONE] ID that hides every picture; change reports grouped by
 * BeginUpdate and EndUpdate and never raised from inside the handler; what Assign copies; and
 * loading from and saving to a config section.
 */
#include <gtest/gtest.h>

#include "skin/runtime_image_selector.h"

namespace {
QImage Filled(int W, int H, Qt::GlobalColor C) {
    QImage i(W, H, QImage::Format_RGB32);
    i.fill(C);
    return i;
}
}  // namespace

TEST(RuntimeImageSelector, NoneHidesTheDefaultImageAndAnUnknownIDShowsIt) {
    TruntimeImageSelector slot;
    slot.SetDefaultImage(Filled(4, 4, Qt::blue));
    EXPECT_EQ(slot.GetGraphic().size(), QSize(4, 4));
    // An RGB32 default image comes back as ARGB32.
    EXPECT_EQ(slot.GetGraphic().format(), QImage::Format_ARGB32);
    slot.SetImageID("unknown.image");
    EXPECT_TRUE(slot.HasGraphic());
    slot.SetRuntimePicture(Filled(2, 2, Qt::red));
    // A runtime picture takes priority over the default image.
    EXPECT_EQ(slot.GetGraphic().size(), QSize(2, 2));
    // The none ID is matched in any letter case.
    for (const char* none : {"[NONE]", "[none]", "[None]"}) {
        slot.SetRuntimePicture(Filled(2, 2, Qt::red));
        slot.SetImageID(none);
        EXPECT_TRUE(slot.IsNone()) << none;
        EXPECT_FALSE(slot.HasGraphic()) << none;
    }
    slot.SetImageID("global.panel");
    EXPECT_FALSE(slot.IsNone());
    // The default 4 x 4 image is returned here, not the 2 x 2 runtime picture set before the none
    // ID.
    EXPECT_EQ(slot.GetGraphic().size(), QSize(4, 4));
}

TEST(RuntimeImageSelector, ChangesReportOncePerUpdateAndNotFromInsideTheHandler) {
    TruntimeImageSelector slot;
    int changes = 0;
    slot.SetOnChange([&](TObject*) {
        ++changes;
        slot.SetColor(clRed);  // inside the handler: not reported again
    });
    slot.SetColor(clBlue);
    EXPECT_EQ(changes, 1);
    // The nested SetColor still stores red; only its report is dropped.
    EXPECT_EQ(slot.Color(), clRed);
    slot.BeginUpdate();
    slot.BeginUpdate();
    slot.SetImageID("a");
    slot.SetColorName("b");
    slot.SetAllowColorChange(true);
    slot.EndUpdate();
    // Only the outermost EndUpdate reports, once for all three setters.
    EXPECT_EQ(changes, 1);
    slot.EndUpdate();
    EXPECT_EQ(changes, 2);
    slot.EndUpdate();  // surplus: clamped, still reports
    EXPECT_EQ(slot.UpdateCount(), 0);
    slot.SetStretch(true);  // stored only
    EXPECT_EQ(changes, 3);
}

TEST(RuntimeImageSelector, AssignCopiesPicturesOnly) {
    TruntimeImageSelector a, b;
    a.SetDefaultImage(Filled(3, 3, Qt::blue));
    a.SetRuntimePicture(Filled(5, 5, Qt::red));
    a.SetImageID("x");
    a.SetColor(clRed);
    // Assign copies the default and runtime pictures but not the ID or the colour.
    b.Assign(a);
    EXPECT_EQ(b.GetGraphic().size(), QSize(5, 5));
    EXPECT_EQ(b.DefaultImage().size(), QSize(3, 3));
    EXPECT_EQ(b.ImageID(), "");
    EXPECT_NE(b.Color(), clRed);
    b.Assign(QImage());
    // A null image clears the runtime picture, so the default shows again.
    EXPECT_EQ(b.GetGraphic().size(), QSize(3, 3));
}

TEST(RuntimeImageSelector, SectionsLoadInOneUpdateAndSave) {
    TruntimeImageSelector slot;
    int changes = 0;
    slot.SetOnChange([&](TObject*) { ++changes; });
    TconfigLine section("Global.Button");
    section.Add("ColorName=global.button");
    section.Add("Color=#102030");
    section.Add("AllowColorChange=1");
    slot.LoadFromSection(&section);
    EXPECT_EQ(changes, 1);
    // The section name becomes the image ID.
    EXPECT_EQ(slot.ImageID(), "Global.Button");
    EXPECT_EQ(slot.ColorName(), "global.button");
    EXPECT_EQ(slot.Color(), RGB(0x10, 0x20, 0x30));
    EXPECT_TRUE(slot.AllowColorChange());
    EXPECT_FALSE(slot.UseTransparency());  // absent: kept
    TconfigLine saved;
    slot.SaveToSection(&saved, nullptr);
    EXPECT_EQ(saved.Name(), "Global.Button");
    EXPECT_EQ(
        saved.Text(),
        "ColorName=global.button\r\nColor=#102030\r\nAllowColorChange=1\r\nUseTransparency=0\r\n");
}
