/*
 * Tests an HTML label's sizing against a canvas measured with the expected font. The fixture
 * installs a font list and a picture list as the label's global lists and removes them in
 * TearDown. The tests cover four things: a skin font chosen by ID, auto-size for each alignment, a
 * wrapped size that settles without further rebuilds, and a build deferred while loading. A last
 * test covers the label's fallback to the skin settings' lists when no global lists are set.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "foundation/services/qz_font_list.h"
#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"
#include "skin/picture_container.h"
#include "ui/new_html_label.h"

namespace {

// Returns the bounding box of every pixel Match accepts, or an empty QRect if none match. For
// example, matches at (2,3) and (5,7) give left 2, top 3, width 4 and height 5.
QRect Ink(const QImage& Image, const std::function<bool(QRgb)>& Match) {
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Match(Image.pixel(x, y)))
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Gives the reference canvas whose TextWidth and TextHeight the expected label sizes are built
// from.
TCanvas Measuring(const TFontData& Font) {
    TCanvas c;
    c.SetFont(Font);
    return c;
}

const TFontData kLabelFont{"Arial", 10, clBlack, {}};
const TFontData kTitleFont{"Arial", 24, clRed, {fsBold}};

// The global skin lists for one test.
class NewHtmlLabel : public ::testing::Test {
protected:
    void SetUp() override {
        Fonts.SetFont("global.windowtitle", kTitleFont);
        QImage note(12, 12, QImage::Format_ARGB32);
        note.fill(Qt::blue);
        TpictureItem* item = Pictures.Items().Add();
        item->SetName("note");
        item->SetPicture(note);
        // The label class keeps these pointers statically, so TearDown must clear them before the
        // fixture's lists are destroyed.
        TnewHTMLLabel::SetGlobalLists(&Fonts, nullptr, &Pictures);
    }
    void TearDown() override { TnewHTMLLabel::SetGlobalLists(nullptr, nullptr, nullptr); }

    TqzFontList Fonts;
    TpictureContainer Pictures;
    QWidget Parent;
};

}  // namespace

TEST_F(NewHtmlLabel, FontIDNamesASkinFont) {
    // Parent owns the label and deletes it through Qt's parent-child ownership.
    auto* label = new TnewHTMLLabel(&Parent);
    label->SetFont(kLabelFont);
    label->SetFontID("global.windowtitle");
    label->SetCaption("Title");
    const TCanvas title = Measuring(kTitleFont);
    // The font ID overrides the label's own 10-point font, so the size is measured with the
    // 24-point title font.
    EXPECT_EQ(label->size(), QSize(title.TextWidth("Title"), title.TextHeight()));
    const QImage img = label->grab().toImage();
    const QRect red =
        Ink(img, [](QRgb c) { return qAlpha(c) > 200 && qRed(c) > 200 && qGreen(c) < 60; });
    // The red ink box checks that the bold red title font is the one actually painted.
    EXPECT_GE(red.height(), 15);  // capitals of 32 pixels

    // An empty ID falls back to the font set with SetFont.
    label->SetFontID("");
    const TCanvas plain = Measuring(kLabelFont);
    EXPECT_EQ(label->size(), QSize(plain.TextWidth("Title"), plain.TextHeight()));

    // The label's own list comes before the global one.
    TqzFontList own;
    own.SetFont("global.windowtitle", TFontData{"Arial", 8, clBlack, {}});
    label->SetFontList(&own);
    label->SetFontID("global.windowtitle");
    // The label's own list has an entry with the same name, and the 8-point font from that list
    // wins over the global one.
    EXPECT_EQ(label->height(), Measuring(TFontData{"Arial", 8, clBlack, {}}).TextHeight());

    // A skin change reads the lists again.
    label->SetFontList(nullptr);
    Fonts.SetFont("global.windowtitle", TFontData{"Arial", 30, clRed, {}});
    label->SkinChanged();
    // The height follows the 30-point font only after SkinChanged, which reads the global list
    // again.
    EXPECT_EQ(label->height(), Measuring(TFontData{"Arial", 30, clRed, {}}).TextHeight());
}

TEST_F(NewHtmlLabel, AutoSizeByAlignment) {
    const TCanvas c = Measuring(kLabelFont);
    const QString caption = "Short<br>Much longer row";
    // The caption has two rows, so the width is that of the longer row and the height is two row
    // heights.
    const QSize text(c.TextWidth("Much longer row"), 2 * c.TextHeight());
    struct Tcase {
        TAlign Align;
        QSize Expected;
    } cases[] = {
        {alNone, text},
        {alLeft, QSize(text.width(), 300)},
        {alRight, QSize(text.width(), 300)},
        {alTop, QSize(400, text.height())},
        {alBottom, QSize(400, text.height())},
        {alClient, QSize(400, 300)},
    };
    // Each alignment auto-sizes only the free dimensions. alLeft and alRight keep the height of
    // 300, alTop and alBottom keep the width of 400, and alClient keeps both.
    for (const Tcase& t : cases) {
        TnewHTMLLabel label(&Parent);
        label.SetAlign(t.Align);
        label.SetFont(kLabelFont);
        label.resize(400, 300);
        label.SetCaption(caption);
        EXPECT_EQ(label.size(), t.Expected) << int(t.Align);
    }
    TnewHTMLLabel fixed(&Parent);
    fixed.SetLabelAutoSize(false);
    fixed.resize(400, 300);
    fixed.SetCaption(caption);
    EXPECT_EQ(fixed.size(), QSize(400, 300));
    // The orphan label is never shrunk to fit its text, even with auto-size on.
    TnewHTMLLabel orphan;  // without a parent nothing is sized
    orphan.resize(400, 300);
    orphan.SetCaption(caption);
    EXPECT_EQ(orphan.size(), QSize(400, 300));
}

TEST_F(NewHtmlLabel, WrappingAutoSizeSettles) {
    Parent.resize(600, 400);
    Parent.show();
    auto* label = new TnewHTMLLabel(&Parent);
    label->SetFont(kLabelFont);
    label->SetCaption("The quick brown fox jumps over the lazy dog and keeps running far away");
    label->SetAllowWrap(true);
    label->show();
    label->resize(120, 10);
    QApplication::processEvents();
    const TCanvas c = Measuring(kLabelFont);
    QRect r(0, 0, 120, 0);
    // CalcTextRect's return value is used as the height of the caption word-wrapped at 120 pixels,
    // which the label's height must match.
    const int wrapped = CalcTextRect(c.QtFont(), label->Caption(), r, DT_NOPREFIX | DT_WORDBREAK);
    EXPECT_LE(label->width(), 120);
    EXPECT_EQ(label->height(), wrapped);
    // The build count and size are checked again after more event passes and a repaint, which
    // proves that wrap and auto-size have stopped feeding each other.
    const int builds = label->BuildCount();
    const QSize size = label->size();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    label->repaint();
    EXPECT_EQ(label->BuildCount(), builds);
    EXPECT_EQ(label->size(), size);
}

TEST_F(NewHtmlLabel, LoadingDefersTheBuild) {
    TnewHTMLLabel label(&Parent);
    label.BeginLoading();
    label.SetCaption("a<br>b");
    label.SetAlignH(dahCenter);
    label.SetUsePathEllipsis(true);
    // While loading, the setters neither build rows nor count a build.
    EXPECT_EQ(label.BuildCount(), 0);
    EXPECT_EQ(label.Rows(), nullptr);
    label.Loaded();
    // Loaded builds once but still leaves the label marked as needing a rebuild.
    EXPECT_EQ(label.BuildCount(), 1);
    EXPECT_TRUE(label.NeedsRebuild());
    ASSERT_EQ(label.Rows()->Count(), 2);
    auto* text = dynamic_cast<ThtmlTextItem*>(label.Rows()->GetRow(0)->Items(0));
    ASSERT_NE(text, nullptr);
    // The path-ellipsis flag set during loading reaches the first text item of the first row.
    EXPECT_TRUE(text->DrawFlags() & DT_PATH_ELLIPSIS);
    label.grab();  // the first paint builds again
    EXPECT_EQ(label.BuildCount(), 2);
    EXPECT_FALSE(label.NeedsRebuild());
}

TEST_F(NewHtmlLabel, PicturesOfTheApplication) {
    TnewHTMLLabel label(&Parent);
    label.SetCaption("<img id=note><pad width=4>Queue");
    // The picture from the global list is 12 wide, and the pad adds 4 pixels before the text.
    EXPECT_EQ(label.width(), 12 + 4 + Measuring(label.Font()).TextWidth("Queue"));
    const QImage img = label.grab().toImage();
    // The point x=6 lies inside the 12-pixel blue picture, at the label's vertical middle.
    EXPECT_EQ(QColor(img.pixel(6, label.height() / 2)), QColor(Qt::blue));
}

TEST(NewHtmlLabelGlobals, WithoutListsTheSkinSettingsServe) {
    TnewHTMLLabel::SetGlobalLists(nullptr, nullptr, nullptr);
    // With no lists set, the getters return the skin settings' own lists.
    EXPECT_EQ(TnewHTMLLabel::GlobalFontList(), GetSkinSettings().FontList());
    EXPECT_EQ(TnewHTMLLabel::GlobalImageList(), GetSkinSettings().ImageList());
    GetSkinSettings().FontList()->SetFont("global.windowtitle", kTitleFont);
    QWidget parent;
    auto* label = new TnewHTMLLabel(&parent);
    label->SetFont(kLabelFont);
    label->SetFontID("global.windowtitle");
    label->SetCaption("Title");
    const TCanvas title = Measuring(kTitleFont);
    EXPECT_EQ(label->size(), QSize(title.TextWidth("Title"), title.TextHeight()));
    // The skin settings are shared by all tests, so the font added here is cleared again.
    GetSkinSettings().FontList()->Clear();
}
