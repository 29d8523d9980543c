/*
 * Tests for the state-buffer base control, driven through Tprobe, whose only painting is a 4 x 4
 * square in red, green or blue chosen by buffer index, so a grabbed pixel at (5, 5) tells which
 * buffer is on screen. They check buffer sizing and count limits, index wrap-around, one render
 * per BeginUpdate/EndUpdate batch, border insets, see-through drawing over a buffered parent, and
 * fitting of the background picture. RenderCount is read around grabs to tell a fresh render from
 * a plain copy of an existing buffer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QtTest/QTest>

#include "ui/png_skin/png_panel.h"

namespace {

// A buffered control that paints one solid colour per state buffer.
class Tprobe : public TcustomSeeThroughControl {
public:
    using TcustomSeeThroughControl::RenderBuffers;
    using TcustomSeeThroughControl::TcustomSeeThroughControl;

protected:
    void PaintBuffer(QPainter& Canvas, int Index) override {
        static const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        // Index % 3 keeps the table in range for any buffer count; the square covers pixels 4 to
        // 7, so (5, 5) lies inside it and (1, 1) or (12, 12) outside.
        Canvas.fillRect(QRect(4, 4, 4, 4), colours[Index % 3]);
    }
};

QImage Filled(int W, int H, QColor C) {
    QImage i(W, H, QImage::Format_ARGB32);
    i.fill(C);
    return i;
}

}  // namespace

TEST(DoubleBufferedControl, BuffersTakeTheSizeAtLeastOnePixel) {
    Tprobe c;
    // A zero width is raised to one pixel while the height of 10 is kept, so no buffer has an
    // empty side.
    c.resize(0, 10);
    c.RenderBuffers();
    EXPECT_EQ(c.Buffers().Width(), 1);
    EXPECT_EQ(c.Buffers().Height(), 10);
    EXPECT_EQ(c.CurrentBuffer().size(), QSize(1, 10));
    // A count below one is refused and one buffer stays; any index, such as 7, then maps onto that
    // single buffer.
    c.Buffers().SetBufferCount(0);  // ignored
    EXPECT_EQ(c.Buffers().BufferCount(), 1);
    EXPECT_EQ(&c.Buffers().Buffers(7), &c.Buffers().Buffers(0));
}

TEST(DoubleBufferedControl, BufferIndexWrapsAtBothEnds) {
    Tprobe c;
    c.Buffers().SetBufferCount(3);
    // With three buffers, -1 wraps to the last index, 2, and 3 wraps back to 0.
    c.SetBufferIndex(-1);
    EXPECT_EQ(c.BufferIndex(), 2);
    c.SetBufferIndex(3);
    EXPECT_EQ(c.BufferIndex(), 0);
    c.SetBufferIndex(1);
    EXPECT_EQ(c.BufferIndex(), 1);
    c.resize(12, 12);
    // Each index shows its own buffer, without rendering again.
    const int renders = c.RenderCount();
    const QImage shown = c.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::green));
    c.SetBufferIndex(2);
    EXPECT_EQ(c.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
    // Both grabs cost a single render, so switching to index 2 shows the blue buffer that was
    // already rendered.
    EXPECT_EQ(c.RenderCount(), renders + 1);
}

TEST(DoubleBufferedControl, ChangesInOneUpdateRenderOnce) {
    Tprobe c;
    c.resize(20, 20);
    c.grab();
    const int renders = c.RenderCount();
    c.grab();
    EXPECT_EQ(c.RenderCount(), renders);  // nothing changed: a copy only
    c.BeginUpdate();
    c.SetColor(clRed);
    c.SetCaption("x");
    c.SetBorderWidth(3);
    // Between BeginUpdate and EndUpdate a paint shows the old buffers; the three property changes
    // are rendered together, once, after EndUpdate.
    c.grab();  // a paint inside the update does not render
    EXPECT_EQ(c.RenderCount(), renders);
    c.EndUpdate();
    c.grab();
    c.grab();
    EXPECT_EQ(c.RenderCount(), renders + 1);
}

TEST(DoubleBufferedControl, BorderWidthIgnoresZeroAndInsetsTheClientArea) {
    Tprobe c;
    c.SetBorderWidth(5);
    // Zero and negative widths are ignored, so 5 stays, and a 100 x 50 rectangle loses 5 on each
    // side: 90 x 40 at (5, 5).
    c.SetBorderWidth(0);
    c.SetBorderWidth(-2);
    EXPECT_EQ(c.BorderWidth(), 5);
    EXPECT_EQ(c.AdjustClientRect(QRect(0, 0, 100, 50)), QRect(5, 5, 90, 40));
}

TEST(DoubleBufferedControl, TransparencyShowsTheBufferedParentOrElseTheColour) {
    TnewPNGPanel parent;  // a buffered ancestor without a frame
    parent.SkinImage().SetImageID("[none]");
    parent.SetColor(RGB(0, 0, 200));
    parent.resize(40, 40);
    auto* child = new Tprobe(&parent);
    child->SetColor(RGB(200, 0, 0));
    child->setGeometry(10, 10, 20, 20);
    parent.show();
    QImage shot = parent.grab().toImage();
    // The child's square sits at child pixels 4 to 7, parent pixels 14 to 17, so (12, 12) shows
    // the parent's blue and (15, 15) the child's red.
    EXPECT_EQ(shot.pixelColor(12, 12), QColor(0, 0, 200));  // see-through
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));    // the child's own painting
    child->SetTransparent(false);
    shot = parent.grab().toImage();
    // Once opaque, the child fills its whole area with its own Color.
    EXPECT_EQ(shot.pixelColor(12, 12), QColor(200, 0, 0));

    // Without a buffered ancestor a transparent control shows its Color.
    QWidget plain;
    auto* lone = new Tprobe(&plain);
    lone->SetColor(RGB(0, 150, 0));
    lone->resize(20, 20);
    EXPECT_TRUE(lone->Transparent());
    // A new control is transparent; with no buffered ancestor to show through, it falls back to
    // its Color.
    EXPECT_EQ(lone->grab().toImage().pixelColor(1, 1), QColor(0, 150, 0));
}

TEST(DoubleBufferedControl, BackgroundPictureIsFittedAndAligned) {
    Tprobe c;
    c.SetTransparent(false);
    c.SetColor(clBlack);
    c.resize(200, 200);
    c.BackgroundImage().SetDefaultImage(Filled(400, 100, Qt::yellow));
    c.SetShowBackgroundImage(true);
    // The 400 x 100 picture is scaled by 200 / 400 with its ratio kept, and centring 50 rows in
    // 200 leaves (200 - 50) / 2 above it, so rows 75 to 124 are yellow.
    QImage shot = c.grab().toImage();
    // 200 x 50, 75 pixels down.
    EXPECT_EQ(shot.pixelColor(100, 74), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(100, 75), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(199, 124), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(100, 125), QColor(Qt::black));
    // A small picture keeps its size; alignment 2 puts it at the corner.
    c.BackgroundImage().SetDefaultImage(Filled(50, 50, Qt::cyan));
    c.SetBackgroundAlignH(2);
    c.SetBackgroundAlignV(0);
    shot = c.grab().toImage();
    // The 50 x 50 picture covers x 150 to 199 and y 0 to 49, so x 149 and y 50 stay black.
    EXPECT_EQ(shot.pixelColor(150, 0), QColor(Qt::cyan));
    EXPECT_EQ(shot.pixelColor(149, 0), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(199, 50), QColor(Qt::black));
    // "[none]" shows no picture at all.
    c.BackgroundImage().SetImageID("[NONE]");
    EXPECT_EQ(c.grab().toImage().pixelColor(175, 25), QColor(Qt::black));
}
