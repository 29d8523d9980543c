/*
 * Checks that a TCanvas measures text with the same 96 DPI font that MakeFont builds from its
 * TFontData, follows that data when it is changed in place through Font(), and draws in the font
 * colour only when it wraps a painter.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"

TEST(Canvas, MeasuresWithTheFontAt96Dpi) {
    TCanvas c;
    c.SetFont(TFontData{"Arial", 12, clRed, {fsBold}});
    const QFont reference = MakeFont("Arial", 12, {fsBold});
    EXPECT_EQ(c.TextWidth("Waterloo"), TextWidth(reference, "Waterloo"));
    EXPECT_EQ(c.TextHeight(), TextHeight(reference));
    EXPECT_EQ(c.TextMetrics().Ascent, GetTextMetrics(reference).Ascent);
    EXPECT_EQ(c.TextWidth(""), 0);
    // Switching fonts and back gives the same figures; the colour does not matter.
    c.Font().Size = 30;
    // Font() gives writable access, and a 30 pt size set in place must already show in the next
    // measurement.
    EXPECT_GT(c.TextHeight(), TextHeight(reference));
    c.SetFont(TFontData{"Arial", 12, clBlue, {fsBold}});
    EXPECT_EQ(c.TextWidth("Waterloo"), TextWidth(reference, "Waterloo"));
    // Absurd sizes are drawn at the largest size.
    c.Font().Size = 100000;
    const int huge = c.TextHeight();
    c.Font().Size = kMaxCanvasPointSize;
    EXPECT_EQ(huge, c.TextHeight());
    // INT32_MIN is checked besides 100000 because its absolute value does not fit in an int32_t.
    c.Font().Size = INT32_MIN;
    EXPECT_EQ(huge, c.TextHeight());
}

TEST(Canvas, DrawsInTheFontColourOrOnlyMeasures) {
    TCanvas measuring;
    measuring.SetFont(TFontData{"Arial", 12, clBlack, {}});
    QRect r(0, 0, 1000, 0);
    EXPECT_EQ(measuring.DrawText("Waterloo", r, DT_CALCRECT | DT_SINGLELINE),
              measuring.TextHeight());
    EXPECT_EQ(r.width(), measuring.TextWidth("Waterloo"));
    QRect unchanged(0, 0, 10, 10);
    // Without DT_CALCRECT, a canvas with no painter is expected to leave the rectangle as it was.
    measuring.DrawText("Waterloo", unchanged, DT_SINGLELINE);
    EXPECT_EQ(unchanged, QRect(0, 0, 10, 10));

    QImage img(100, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvas c(&p);
    c.SetFont(TFontData{"Arial", 14, clRed, {fsBold}});
    QRect at(0, 0, 100, 30);
    c.DrawText("HH", at, DT_SINGLELINE | DT_VCENTER);
    p.end();
    // clRed is 0x0000FF, with red in the low byte, so finding pure red inside the bold strokes
    // shows the channels were read in the right order.
    bool red = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) red |= img.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}
