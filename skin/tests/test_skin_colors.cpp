/*
 * Tests the skin colour code. TintSkinBitmap recolours marker shades (greys, and pure blue, green
 * or red pixels) with the four TskinColors colours, and a mask cell chooses between inner and
 * outer colour sets. Also covered are the small colour and rectangle routines, change reports from
 * TskinColors with update grouping and Assign, and SetFormSkinColors, which walks a form's QObject
 * children. The fake controls at the end record what each interface call handed them.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "foundation/runtime/exceptions.h"
#include "skin/zentrova_skin_utils.h"

namespace {

// One pixel (r, g, b) tinted with Color1 red (and the defaults elsewhere).
QRgb TintOne(QRgb Pixel, const TskinColors& Colors) {
    QImage img(1, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, Pixel);
    // One cell, no outer colours, laid out horizontally.
    TintSkinBitmap(img, 1, Colors, nullptr, false, {clWhite});
    return img.pixel(0, 0);
}

}  // namespace

TEST(SkinTint, ShadeRuleTable) {
    TskinColors colors;
    colors.SetColor1(clRed);
    colors.SetColor2(RGB(0, 0x40, 0x80));
    colors.SetColor3(clYellow);
    colors.SetColor4(clBtnFace);
    const struct {
        QRgb In, Out;
    } cases[] = {
        {qRgb(192, 192, 192), qRgb(255, 129, 129)},
        {qRgb(128, 128, 128), qRgb(255, 0, 0)},
        {qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {qRgb(64, 64, 64), qRgb(128, 0, 0)},
        {qRgb(0, 0, 200), qRgb(145, 172, 200)},  // Color2 (0, 64, 128) at 200
        {qRgb(0, 128, 0), qRgb(255, 255, 0)},
        {qRgb(128, 0, 0), qRgb(240, 240, 240)},  // system colour resolved
        {qRgb(10, 20, 30), qRgb(10, 20, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TintOne(c.In, colors), c.Out) << std::hex << c.In << " -> " << TintOne(c.In, colors);
}

TEST(SkinTint, MaskStripChoosesInnerOrOuterColours) {
    // Three cells of 3 x 1: face, pressed face, mask (white in the middle).
    QImage img(9, 1, QImage::Format_RGB32);
    for (int x = 0; x < 6; ++x) img.setPixel(x, 0, qRgb(128, 128, 128));
    // The mask's white middle pixel marks column 1 of each face cell as inner; the 100-grey
    // columns are outer.
    img.setPixel(6, 0, qRgb(100, 100, 100));
    img.setPixel(7, 0, qRgb(255, 255, 255));
    img.setPixel(8, 0, qRgb(100, 100, 100));
    TskinColors inner, outer;
    inner.SetColor1(clRed);
    outer.SetColor1(clBlue);
    QImage tinted = img;
    TintSkinBitmap(tinted, 3, inner, &outer, false, {clWhite});
    const QRgb expected[9] = {qRgb(0, 0, 255),   qRgb(255, 0, 0),   qRgb(0, 0, 255),
                              qRgb(0, 0, 255),   qRgb(255, 0, 0),   qRgb(0, 0, 255),
                              qRgb(100, 100, 100), qRgb(255, 255, 255), qRgb(100, 100, 100)};
    // Both face cells follow the mask, and the mask cell itself keeps its pixels.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(tinted.pixel(x, 0), expected[x]) << x;
    // Without outer colours the surround stays as it is; stacked strips work alike.
    QImage alone = img;
    TintSkinBitmap(alone, 3, inner, nullptr, false, {clWhite});
    EXPECT_EQ(alone.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(alone.pixel(1, 0), qRgb(255, 0, 0));
    // Rotating makes a 1 x 9 column, read with the vertical flag.
    QImage stacked = img.transformed(QTransform().rotate(90));
    TintSkinBitmap(stacked, 3, inner, &outer, true, {clWhite});
    for (int y = 0; y < 9; ++y) EXPECT_EQ(stacked.pixel(0, y), expected[y]) << y;
    // Zero cells or strips of no size do nothing.
    QImage same = img;
    TintSkinBitmap(same, 0, inner, &outer, false, {clWhite});
    // 10 cells in 9 pixels gives cells of 0 width.
    TintSkinBitmap(same, 10, inner, &outer, false, {clWhite});
    EXPECT_EQ(same, img);
    // Any input format is made 24-bit first.
    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(128, 128, 128, 255));
    // An empty list still tints the grey.
    TintSkinBitmap(argb, 1, inner, nullptr, false, {});
    EXPECT_EQ(argb.format(), QImage::Format_RGB32);
    EXPECT_EQ(argb.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(SkinColors, RoutinesAndPixelTests) {
    // 50 percent halves each channel: 0x40 to 0x20, 0x80 to 0x40, and 0xFF to 0x80.
    EXPECT_EQ(DarkenColor(RGB(0x40, 0x80, 0xFF), 50), RGB(0x20, 0x40, 0x80));
    EXPECT_EQ(LightenColor(clBlack, 50), RGB(128, 128, 128));
    EXPECT_EQ(LightenColor(TColor(0x7F000000 | RGB(0, 0, 0)), 0), clBlack);  // top byte dropped
    QRect r;
    GetCellRect(2, 3, QImage(90, 17, QImage::Format_RGB32), r);
    // 90 / 3 = 30 per cell, so cell 2 spans 60..90.
    EXPECT_EQ(r, RectLTRB(60, 0, 90, 17));
    GetCellRect(0, 3, QImage(), r);
    EXPECT_EQ(r, RectLTRB(0, 0, 0, 0));
    EXPECT_TRUE(ColorInList(clLime, {clRed, clLime}));
    EXPECT_FALSE(ColorInList(clBlue, {}));
    EXPECT_TRUE(IsValidRect(RectLTRB(0, 0, 0, 0)));
    EXPECT_FALSE(IsValidRect(RectLTRB(5, 0, 4, 0)));
    // A negative left is invalid even when right is not below it.
    EXPECT_FALSE(IsValidRect(RectLTRB(-1, 0, 4, 0)));
    EXPECT_TRUE(IsGreyPixel(0x808080));
    EXPECT_TRUE(IsBlueOnlyPixel(0x0000C8));
    EXPECT_TRUE(IsRedOnlyPixel(0xC80000));
    EXPECT_TRUE(IsGreenOnlyPixel(0x00C800));
    // Swaps the lowest and third bytes and keeps the middle one.
    EXPECT_EQ(SwapRB(0x123456), 0x563412u);
    QRgb px = qRgba(128, 0, 0, 9);
    ShadeGreyPixel(clLime, px);
    // The 128-level pixel becomes the given colour, and alpha 9 stays.
    EXPECT_EQ(px, qRgba(0, 255, 0, 9));
    QImage png;
    QImage src(4, 4, QImage::Format_ARGB32);
    src.fill(qRgba(1, 2, 3, 44));
    CopyPNGFromGraphic(png, src, QRect(2, 2, 3, 3));
    EXPECT_EQ(png.size(), QSize(3, 3));
    EXPECT_EQ(png.pixel(1, 1), qRgba(1, 2, 3, 44));
    // Copy (2, 2) maps to source (4, 4), outside the 4 x 4 image, so it is transparent.
    EXPECT_EQ(qAlpha(png.pixel(2, 2)), 0);
}

TEST(SkinColors, ChangeNotification) {
    TskinColors colors;
    EXPECT_EQ(colors.Color3(), clGray);
    // Triple is 0-based, so Triple(2) is Color3.
    EXPECT_EQ(colors.Triple(2), (TBGRTriple{128, 128, 128}));
    colors.SetColor2(clBtnFace);
    // clBtnFace is resolved to 240 grey.
    EXPECT_EQ(colors.Triple(1), (TBGRTriple{240, 240, 240}));

    TskinColors source, dest;
    int sourceChanges = 0, destChanges = 0;
    source.SetColor1(clRed);
    source.SetColor4(clLime);
    source.SetOnChange([&](TObject*) { ++sourceChanges; });
    dest.SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, &dest);
        ++destChanges;
    });
    dest.Assign(&source);
    EXPECT_EQ(destChanges, 1);
    // Assign reports through dest's handler with dest as sender and leaves the source silent.
    EXPECT_EQ(sourceChanges, 0);
    EXPECT_EQ(dest.Color1(), clRed);
    EXPECT_EQ(dest.Color4(), clLime);
    // Updates hold the notification back; a surplus EndUpdate still notifies.
    dest.BeginUpdate();
    dest.SetColor2(clBlue);
    dest.SetColor3(clBlue);
    EXPECT_EQ(destChanges, 1);
    dest.EndUpdate();
    EXPECT_EQ(destChanges, 2);
    dest.EndUpdate();
    EXPECT_EQ(destChanges, 3);
    EXPECT_EQ(dest.UpdateCount(), 0);
    TPersistent other;
    // Assigning from any TPersistent that is not a TskinColors throws.
    EXPECT_THROW(dest.Assign(&other), EConvertError);
}

namespace {

// Stand-ins for the skinned controls of a form.
class FakeForm : public QObject, public IskinColorable {
public:
    TColor Color = clBtnFace;
    // The form keeps only the panel colour.
    void SetSkinColors(TColor, TColor PanelColor, TColor, TColor) override { Color = PanelColor; }
};

class FakeSkinPanel : public QObject, public IskinColorable {
public:
    explicit FakeSkinPanel(QObject* parent) : QObject(parent) {
        SkinColors.SetOnChange([this](TObject*) { ++Rebuilds; });
    }
    TskinColors SkinColors;
    int Rebuilds = 0;
    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor, TColor) override {
        // The two setters are grouped, so each call counts one rebuild.
        SkinColors.BeginUpdate();
        SkinColors.SetColor1(PanelColor);
        SkinColors.SetColor2(ButtonColor);
        SkinColors.EndUpdate();
    }
};

class FakeButton : public QObject, public IskinColorable {
public:
    explicit FakeButton(QObject* parent) : QObject(parent) {}
    TColor Button = 0, Outer = 0, Font = 0, CheckedFont = 0;
    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor, TColor CheckedFontColor) override {
        Button = ButtonColor, Outer = PanelColor, Font = FontColor, CheckedFont = CheckedFontColor;
    }
};

class FakePlainPanel : public QObject, public IplainSkinPanel {
public:
    FakePlainPanel(QObject* parent, int tag) : QObject(parent), Tag(tag) {}
    int Tag;
    TColor Color = clBtnFace;
    // A tag of 99 keeps the panel colour unchanged; 0 lets it change.
    int SkinTag() const override { return Tag; }
    void SetPanelColor(TColor Value) override { Color = Value; }
};

}  // namespace

TEST(SkinColors, SetFormSkinColorsReachesEveryColourableObject) {
    FakeForm form;
    auto* panel = new FakeSkinPanel(&form);
    auto* nested = new FakeButton(panel);
    auto* plain = new FakePlainPanel(&form, 0);
    auto* kept = new FakePlainPanel(&form, 99);
    new QObject(&form);  // not a skinned control
    SetFormSkinColors(&form, clRed, clNavy, clWhite, clYellow);
    EXPECT_EQ(form.Color, clNavy);
    EXPECT_EQ(panel->SkinColors.Color1(), clNavy);
    EXPECT_EQ(panel->SkinColors.Color2(), clRed);
    // The grouped update gives one rebuild, not two.
    EXPECT_EQ(panel->Rebuilds, 1);
    // The button, a child of the panel, is reached too.
    EXPECT_EQ(nested->Button, clRed);
    EXPECT_EQ(nested->Outer, clNavy);
    EXPECT_EQ(nested->Font, clWhite);
    EXPECT_EQ(nested->CheckedFont, clYellow);
    EXPECT_EQ(plain->Color, clNavy);
    EXPECT_EQ(kept->Color, clBtnFace);
    // A null form is accepted.
    SetFormSkinColors(nullptr, clRed, clNavy, clWhite, clYellow);
}
