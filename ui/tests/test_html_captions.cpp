/*
 * Tests the HTML-styled label and list box by painting them and reading pixels. Ink finds the
 * bounding box of matching pixels, Width measures a run of text with a TCanvas, and Grab renders a
 * widget to RGB32. The label tests cover the width of mixed runs, the embossing of disabled text,
 * and the shadow and border styles. The list box tests cover row height, icons and highlight, rows
 * fetched on demand, and touch and wheel scrolling.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <functional>

#include "platform/drawing/canvas.h"
#include "platform/drawing/fonts.h"
#include "ui/html_captions.h"
#include "ui/image_list.h"

namespace {

// Scans Area with both edges included; a null Area means the whole image. It returns the tightest
// rectangle around the matches, or a null QRect when nothing matches, which the tests check with
// isNull.
QRect Ink(const QImage& Image, const std::function<bool(QRgb)>& Match, QRect Area = QRect()) {
    if (Area.isNull()) Area = Image.rect();
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Match(Image.pixel(x, y)))
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

int Width(const TFontData& Font, const QString& Text) {
    TCanvas c;
    c.SetFont(Font);
    return c.TextWidth(Text);
}

// Converting to RGB32 makes pixel() return opaque values that can be compared with qRgb and
// QColor.
QImage Grab(QWidget& W) {
    return W.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const TFontData kWhiteBold{"Arial", 14, clWhite, {fsBold}};

}  // namespace

// Each tag switches the font for the run after it, so the width is the sum of the runs measured
// one by one: plain "Waiting ", bold "for", plain " you".
TEST(HtmlLabel, RenderMeasuresTheCaption) {
    ThtmlLabel label;
    label.SetFont(TFontData{"Arial", 12, clBlack, {}});
    label.SetCaption("Waiting <b>for</b> you");
    label.Render();
    const TFontData plain{"Arial", 12, clBlack, {}}, bold{"Arial", 12, clBlack, {fsBold}};
    EXPECT_EQ(label.RenderedWidth(),
              Width(plain, "Waiting ") + Width(bold, "for") + Width(plain, " you"));
}

// When the label is disabled, the text before the first tag keeps the font colour, red. From the
// tag on, the text is embossed: a near-white highlight over a 160-grey shadow, with no red. The
// after region starts 2 pixels past the split to stay clear of the first run.
TEST(HtmlLabel, DisabledCaptionIsEmbossedFromTheFirstTagOn) {
    ThtmlLabel label;
    label.resize(300, 40);
    label.SetColor(clBlack);
    label.SetFont(TFontData{"Arial", 14, clRed, {fsBold}});
    label.SetCaption("Plain<b>Embossed");
    label.setEnabled(false);
    const QImage img = Grab(label);
    const int split = Width(label.Font(), "Plain");
    const QRect before(0, 0, split, 40), after(split + 2, 0, 300 - split - 2, 40);
    auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60; };
    auto highlight = [](QRgb c) { return qGray(c) > 250; };
    auto shadow = [](QRgb c) { return qRed(c) == 160 && qGreen(c) == 160 && qBlue(c) == 160; };
    EXPECT_FALSE(Ink(img, red, before).isNull());  // the font colour before the first tag
    EXPECT_TRUE(Ink(img, shadow, before).isNull());
    const QRect light = Ink(img, highlight, after), dark = Ink(img, shadow, after);
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    EXPECT_TRUE(Ink(img, red, after).isNull());
    // The highlight sits one pixel right of and below the shadow.
    EXPECT_EQ(light.bottomRight() - dark.bottomRight(), QPoint(1, 1));
}

// lsShadow keeps the white text in place over a black copy 2 pixels down and right. lsBorder moves
// the text 2 pixels down and outlines it by one pixel, so the outline spans (−1,+1) to (+1,+3)
// from the plain box.
TEST(HtmlLabel, ShadowAndBorderStyles) {
    auto draw = [](TlabelStyle style) {
        ThtmlLabel label;
        label.resize(200, 40);
        label.SetColor(RGB(128, 128, 128));
        label.SetFont(kWhiteBold);
        label.SetCaption("Hello");
        label.SetLabelStyle(style);
        return Grab(label);
    };
    auto white = [](QRgb c) { return qGray(c) > 250; };
    auto black = [](QRgb c) { return qGray(c) < 5; };
    const QRect plain = Ink(draw(lsNormal), white);
    ASSERT_FALSE(plain.isNull());
    const QImage shadowed = draw(lsShadow);
    // The text keeps its own colour over a black copy 2 pixels down and right.
    EXPECT_EQ(Ink(shadowed, white), plain);
    EXPECT_EQ(Ink(shadowed, black).bottomRight(), plain.bottomRight() + QPoint(2, 2));
    const QImage bordered = draw(lsBorder);
    EXPECT_EQ(Ink(bordered, white), plain.translated(0, 2));
    const QRect outline = Ink(bordered, black);
    EXPECT_EQ(outline.topLeft(), plain.topLeft() + QPoint(-1, 1));
    EXPECT_EQ(outline.bottomRight(), plain.bottomRight() + QPoint(1, 3));
}

// Sizes 8 and 10 both give rows 16 pixels high.
TEST(HtmlListBox, ItemHeightFollowsTheFont) {
    ThtmlListBox list;
    for (auto [size, height] : {std::pair{8, 16}, {10, 16}, {12, 19}, {15, 24}, {20, 32}}) {
        list.SetLFont(TFontData{"Arial", size, clBlack, {}});
        EXPECT_EQ(list.ItemHeight(), height) << size;
    }
}

// Row 0 uses icon 0 (red), selected row 1 uses the selected icon 1 (blue), and row 2 gets −1, so
// no icon and only the window colour. The text starts at x ≥ 12, right of the 10-pixel icons.
TEST(HtmlListBox, RowsIconsAndHighlight) {
    ThtmlListBox list;
    list.resize(200, 100);
    list.SetLFont(TFontData{"Arial", 12, clBlack, {}});  // rows of 19
    list.SetItems({"<b>One", "Two", "Three"});
    auto images = std::make_unique<TImageList>(10, 10);
    QImage red(10, 10, QImage::Format_RGB32), blue(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    images->Add(red);
    images->Add(blue);
    list.SetImages(images.get());
    list.SetOnGetImageIndex(
        [](ThtmlListBox*, int Index, int& Image) { Image = Index == 2 ? -1 : 0; });
    list.SetOnGetSelectedImageIndex([](ThtmlListBox*, int, int& Image) { Image = 1; });
    list.SetItemIndex(1);
    const QImage img = Grab(list);
    const int h = list.ItemHeight();
    EXPECT_EQ(QColor(img.pixel(190, h + h / 2)), ToQColor(clHighlight));
    EXPECT_EQ(QColor(img.pixel(190, h / 2)), ToQColor(clWindow));
    EXPECT_EQ(QColor(img.pixel(5, h / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(5, h + h / 2)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(5, 2 * h + h / 2)), ToQColor(clWindow));
    // The selected row's text in the highlight text colour, right of the icon.
    const QRect selected = Ink(
        img, [](QRgb c) { return qGray(c) > 250; }, QRect(0, h, 200, h));
    EXPECT_GE(selected.left(), 12);
    const QRect other = Ink(
        img, [](QRgb c) { return qGray(c) < 60; }, QRect(0, 0, 200, h));
    EXPECT_GE(other.left(), 12);

    // Destroying the image list clears the list's pointer to it, and painting then goes on without
    // icons.
    images.reset();
    EXPECT_EQ(list.Images(), nullptr);
    Grab(list);  // paints without the icons
}

// In data style, OnData is asked only for the rows painted. ItemText fetches through it too.
// TopIndex is clamped to the count minus the rows that fit: with 16-pixel rows that is 100000 − 6.
TEST(HtmlListBox, DataRowsArePaintedOnlyWhenVisible) {
    ThtmlListBox list;
    list.resize(200, 100);
    list.SetHTMLListBoxStyle(hlbsData);
    list.SetCount(100000);
    int asked = 0;
    list.SetOnData([&](ThtmlListBox*, int Index, QString& Data) {
        ++asked;
        Data = QString("<b>%1</b> row").arg(Index);
    });
    list.SetTopIndex(50000);
    Grab(list);
    EXPECT_EQ(asked, list.VisibleRows());
    EXPECT_EQ(list.ItemText(7), "<b>7</b> row");
    list.SetTopIndex(200000);
    EXPECT_EQ(list.TopIndex(), 100000 - 100 / list.ItemHeight());
}

TEST(HtmlListBox, TouchAndWheel) {
    ThtmlListBox list;
    list.resize(200, 160);
    list.SetLFont(TFontData{"Arial", 10, clBlack, {}});  // rows of 16
    QStringList items;
    for (int i = 0; i < 50; ++i) items << QString("Row %1").arg(i);
    list.SetItems(items);
    int scrolled = 0, clicked = 0;
    list.SetOnScrolled([&](ThtmlListBox*) { ++scrolled; });
    list.SetOnClick([&](ThtmlListBox*) { ++clicked; });
    // Press and release carry the left button, and a move carries none. Events are sent straight
    // to the list, so no window has to be shown.
    auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, QPointF(at), list.mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&list, &e);
    };
    // A tap selects the row under it.
    mouse(QEvent::MouseButtonPress, QPoint(50, 40));
    mouse(QEvent::MouseButtonRelease, QPoint(50, 40));
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(clicked, 1);
    // A drag scrolls and selects nothing.
    mouse(QEvent::MouseButtonPress, QPoint(50, 150));
    mouse(QEvent::MouseMove, QPoint(50, 150 - 16 * 5));
    mouse(QEvent::MouseButtonRelease, QPoint(50, 150 - 16 * 5));
    EXPECT_EQ(list.TopIndex(), 5);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(scrolled, 1);
    // A wheel notch: three rows.
    QWheelEvent wheel(QPointF(50, 50), list.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // One notch of −120 scrolls 3 rows: from 5 to 8.
    QApplication::sendEvent(&list, &wheel);
    EXPECT_EQ(list.TopIndex(), 8);
    EXPECT_EQ(scrolled, 2);
}
