// The colour panels and the colour combo box.
#include <gtest/gtest.h>
#include <QImage>

#include "platform/drawing/fonts.h"
#include "ui/pictures/color_panel.h"
#include "ui/pictures/my_jv_color_combo.h"

TEST(ImageColorPanel, PictureSizeAndSetters) {
    TimageColorPanel panel;
    panel.SetAnimate(false);
    panel.SetBevelOuter(TbevelCut::bvNone);
    panel.resize(200, 200);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    int changed = 0;
    panel.OnImageChanged = [&](TimageColorPanel*) { ++changed; };
    panel.SetImageDrawStyle(TimageDrawStyle::idsScale);
    panel.SetImage(image);
    EXPECT_EQ(changed, 1);
    // A 400x300 image scaled into 200x200 keeps its aspect: 200x150. It is centred vertically at
    // (200-150)/2 = 25.
    EXPECT_EQ(panel.PictureBuffer().size(), QSize(200, 150));
    EXPECT_EQ(panel.PicturePosition(), QPoint(0, 25));
    const QImage shot = panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::red));
    // Row 10 lies above the picture, so the panel colour shows there.
    EXPECT_EQ(shot.pixelColor(100, 10), ToQColor(clBtnFace));

    panel.SetAnimateSize(0);
    // Out-of-range values are not stored as given: size 0 reads back 75, speed 101 reads back 1
    // and delay 0 reads back 50.
    EXPECT_EQ(panel.AnimateSize(), 75);
    panel.SetAnimateSpeed(101);
    EXPECT_EQ(panel.AnimateSpeed(), 1);
    panel.SetAnimateDelay(0);
    EXPECT_EQ(panel.AnimateDelay(), 50);

    // A caption adds its strip under the picture.
    panel.SetCaptionText("Abba<br>Waterloo");
    EXPECT_GT(panel.CaptionHeight(), 8);
    // With a caption, the picture buffer stays at the height ComputeImageSize gives.
    EXPECT_EQ(panel.PictureBuffer().height(), panel.ComputeImageSize().height());
}

TEST(ImageColorPanel, AnimationStaysInside) {
    TimageColorPanel panel;
    panel.resize(400, 300);
    panel.SetAnimateSize(50);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::blue);
    panel.SetImage(image);
    // A 50% animate size on a 400x300 panel gives a 150x150 picture, half the 300-pixel height.
    EXPECT_EQ(panel.PictureBuffer().size(), QSize(150, 150));
    int maxX = 0;
    for (int i = 0; i < 600; ++i) {
        panel.AnimationTick();
        maxX = std::max(maxX, panel.Animation().X);
        ASSERT_GE(panel.Animation().X, 0);
        ASSERT_GE(panel.Animation().Y, 0);
    }
    // Over 600 ticks the picture never goes negative, and X reaches 249 within the 250 pixels of
    // free width.
    EXPECT_EQ(maxX, 249);
}

TEST(ColorComboBox, ListsAndFormats) {
    TmyJvColorComboBox combo;
    // The default list has 20 named colours, with black first, so ColorValue 0 selects index 0.
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(0), "Black");
    EXPECT_EQ(combo.itemText(16), "Money Green");
    EXPECT_EQ(combo.currentIndex(), 0);  // ColorValue 0 is black
    combo.SetOptions(coSysColors);
    combo.GetColors();
    // System colours add 25 entries after the 20 standard ones, starting with ScrollBar at index
    // 20.
    EXPECT_EQ(combo.count(), 45);
    EXPECT_EQ(combo.itemText(20), "ScrollBar");

    combo.SetOptions(coCustomColors | coHTML);
    combo.GetColors();
    // The custom-colour option appends one entry that opens the dialog.
    EXPECT_EQ(combo.count(), 21);
    EXPECT_TRUE(combo.IsCustomEntry(20));
    EXPECT_EQ(combo.itemText(20), "Custom...");
    EXPECT_EQ(combo.ItemText(combo.IndexOfColor(clRed)), "#FF0000");
    combo.SetOptions(coHex);
    EXPECT_EQ(combo.count(), 20);
    // Hex shows the stored TColor value, in which red sits in the low byte, unlike the HTML form.
    EXPECT_EQ(combo.ItemText(combo.IndexOfColor(clRed)), "0x0000ff");
    combo.SetOptions(coRGB);
    // The RGB form lists the components in decimal.
    EXPECT_EQ(combo.ItemText(combo.IndexOfColor(clOlive)), "(128,128,0)");
}

TEST(ColorComboBox, CustomColours) {
    TmyJvColorComboBox combo;
    combo.SetOptions(coCustomColors | coHTML);
    combo.GetColors();
    int changes = 0;
    combo.OnChange = [&](TmyJvColorComboBox*) { ++changes; };
    combo.SetColorValue(clRed);
    EXPECT_EQ(combo.currentIndex(), combo.IndexOfColor(clRed));

    // The dialog picks an unlisted colour: a "Custom" entry just above the
    // custom-colour entry, selected.
    TColor answer = RGB(1, 2, 3);
    bool ok = true;
    // The dialog hook gets the current colour in c and returns false for cancel.
    TmyJvColorComboBox::SetColorDialog([&](QWidget*, TColor& c) {
        EXPECT_EQ(c, clRed);  // starts at the current colour
        if (ok) c = answer;
        return ok;
    });
    // Clicking the custom entry runs the dialog. An unlisted answer is inserted as "Custom" above
    // that entry, which moves to 21.
    combo.Click(20);
    ASSERT_EQ(combo.count(), 22);
    EXPECT_EQ(combo.itemText(20), "Custom");
    EXPECT_TRUE(combo.IsCustomEntry(21));
    EXPECT_EQ(combo.currentIndex(), 20);
    EXPECT_EQ(combo.ColorValue(), RGB(1, 2, 3));
    EXPECT_EQ(combo.ItemText(20), "#010203");
    // Cancel keeps the previous colour.
    ok = false;
    combo.SetColorValue(clRed);
    combo.Click(21);
    // A cancelled dialog changes neither the colour nor the list.
    EXPECT_EQ(combo.ColorValue(), clRed);
    EXPECT_EQ(combo.count(), 22);
    EXPECT_GT(changes, 0);
    // Choosing a listed colour from the dialog adds nothing.
    ok = true;
    answer = clBlue;
    combo.Click(21);
    // An answer already in the list is selected rather than added.
    EXPECT_EQ(combo.count(), 22);
    EXPECT_EQ(combo.ColorValue(), clBlue);
    TmyJvColorComboBox::SetColorDialog(nullptr);
    // With no dialog hook set, clicking the custom entry changes nothing.
    combo.Click(21);  // no dialog: the colour stays
    EXPECT_EQ(combo.ColorValue(), clBlue);

    // Without custom colours an unlisted value is appended under NewColorText.
    TmyJvColorComboBox plain;
    plain.SetNewColorText("Mine %d");
    plain.SetColorValue(RGB(9, 9, 9));
    EXPECT_EQ(plain.count(), 21);
    // The %d in NewColorText is filled with the custom-colour count before the append, here 0.
    EXPECT_EQ(plain.itemText(20), "Mine 0");
    EXPECT_EQ(plain.CustomColorCount(), 1);
    bool refused = false;
    plain.OnNewColor = [&](TmyJvColorComboBox*, TColor, QString&, bool& allow) {
        allow = false;
        refused = true;
    };
    plain.SetColorValue(RGB(8, 8, 8));
    EXPECT_TRUE(refused);
    // Setting allow to false in OnNewColor keeps the colour out of the list.
    EXPECT_EQ(plain.count(), 21);
}
