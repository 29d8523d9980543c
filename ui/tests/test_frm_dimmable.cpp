/*
 * Tests the TfrmDimmable overlay by painting its owner into images and checking pixels. Dim and
 * Undim keep a request count, while SetDimmed shows or hides the overlay without changing that
 * count. When dimmed, the overlay covers the owner in black at the shared alpha setting, follows
 * the owner's resizes, and can show a picture above the dimming. DimForm and UndimForm act only on
 * windows that implement Idimmable. TdimmableWindow passes every interface call to its own
 * overlay, so calls routed through the interface reach the same counter.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include "ui/frm_dimmable.h"

namespace {

// A white window to dim.
class Twindow : public QWidget {
public:
    // A fixed 200×120 white surface makes the dimmed pixel values predictable.
    Twindow() { resize(200, 120); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// A window that offers dimming through its own overlay.
class TdimmableWindow : public Twindow, public Idimmable {
public:
    // The overlay is owned by this window, and every Idimmable call is forwarded to it.
    TdimmableWindow() : Overlay(this) {}
    bool GetDimmed() const override { return Overlay.GetDimmed(); }
    void SetDimmed(bool On) override { Overlay.SetDimmed(On); }
    void Dim() override { Overlay.Dim(); }
    void Undim() override { Overlay.Undim(); }
    void ResetDim() override { Overlay.ResetDim(); }
    void SetDimImage(const QImage& Picture) override { Overlay.SetDimImage(Picture); }
    bool GetDimImageVisible() const override { return Overlay.GetDimImageVisible(); }
    void SetDimImageVisible(bool On) override { Overlay.SetDimImageVisible(On); }
    void SetDimEmbedded(bool On) override { Overlay.SetDimEmbedded(On); }
    bool GetDimEmbedded() const override { return Overlay.GetDimEmbedded(); }
    QWidget* GetDimHandle() override { return Overlay.GetDimHandle(); }
    TfrmDimmable Overlay;
};

}  // namespace

// Two Dims followed by one Undim still leave the overlay dimmed. An Undim below zero keeps the
// count at 0, so one later Dim dims again, with a count of 1. ResetDim drops any count straight to
// 0.
TEST(Dimmable, DimRequestsAreCounted) {
    Twindow window;
    TfrmDimmable overlay(&window);
    EXPECT_FALSE(overlay.GetDimmed());
    overlay.Dim();
    overlay.Dim();
    overlay.Undim();
    EXPECT_TRUE(overlay.GetDimmed());
    overlay.Undim();
    EXPECT_FALSE(overlay.GetDimmed());
    overlay.Undim();
    EXPECT_EQ(overlay.DimCount(), 0);
    overlay.Dim();
    EXPECT_TRUE(overlay.GetDimmed());
    EXPECT_EQ(overlay.DimCount(), 1);

    overlay.Dim();
    overlay.Dim();
    overlay.ResetDim();
    EXPECT_FALSE(overlay.GetDimmed());
    EXPECT_EQ(overlay.DimCount(), 0);

    // SetDimmed shows and hides without touching the count.
    overlay.SetDimmed(true);
    EXPECT_TRUE(overlay.GetDimmed());
    EXPECT_EQ(overlay.DimCount(), 0);
    overlay.SetDimmed(false);
    EXPECT_FALSE(overlay.GetDimmed());
}

// The overlay is embedded and covers the owner's whole rect. It is also drawn over the child
// created after it, at (120,20).
TEST(Dimmable, CoversTheOwnerInBlackAtAlpha192) {
    Twindow window;
    QWidget child(&window);
    child.setGeometry(10, 10, 50, 30);
    TfrmDimmable overlay(&window);
    QWidget later(&window);  // made after the overlay
    later.setGeometry(100, 10, 50, 30);
    overlay.Dim();
    EXPECT_TRUE(overlay.GetDimEmbedded());
    EXPECT_EQ(overlay.geometry(), window.rect());
    const QImage shot = window.grab().toImage();
    // 255 × (255 − 192) / 255 = 63 for each channel.
    const QRgb dimmed = qRgb(63, 63, 63);  // white under black at 192/255
    EXPECT_EQ(shot.pixel(100, 100), dimmed);
    EXPECT_EQ(shot.pixel(120, 20), dimmed);  // above later children too

    // A shown window tells its overlay about every resize.
    window.show();
    // Once the window is shown, its overlay's geometry follows each resize.
    window.resize(300, 150);
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 300, 150));

    // The overlays follow the global settings.
    DimmableSettings().SetAlphaBlendValue(255);
    EXPECT_EQ(window.grab().toImage().pixel(250, 120), qRgb(0, 0, 0));
    DimmableSettings().SetAlphaBlendValue(192);

    overlay.Undim();
    EXPECT_EQ(window.grab().toImage().pixel(100, 100), qRgb(255, 255, 255));
}

// The picture sits at (10,10) at its own 64×48 size and stays hidden until SetDimImageVisible. Its
// last pixel is at (73,57), and (74,58) shows the plain dimming.
TEST(Dimmable, Picture) {
    Twindow window;
    TfrmDimmable overlay(&window);
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    overlay.SetDimImage(picture);
    EXPECT_EQ(overlay.DimImageRect(), QRect(10, 10, 64, 48));
    EXPECT_FALSE(overlay.GetDimImageVisible());
    overlay.Dim();
    EXPECT_EQ(window.grab().toImage().pixel(20, 20), qRgb(63, 63, 63));
    overlay.SetDimImageVisible(true);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(73, 57), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(74, 58), qRgb(63, 63, 63));
}

// With no owner, the overlay stays a top-level window and ignores a request to be embedded.
TEST(Dimmable, WithoutAnOwnerItStaysTopLevel) {
    TfrmDimmable overlay(nullptr);
    overlay.SetDimEmbedded(true);
    EXPECT_FALSE(overlay.GetDimEmbedded());
    EXPECT_TRUE(overlay.isWindow());
}

// DimForm adds no overlay to a window without the interface and ignores null. Two DimForm calls on
// the dimmable window need two UndimForm calls before it clears.
TEST(Dimmable, DimFormAsksOnlyWindowsThatOfferIt) {
    TdimmableWindow dimmable;
    Twindow plain;
    DimForm(&dimmable);
    DimForm(&plain);
    DimForm(nullptr);
    EXPECT_TRUE(dimmable.GetDimmed());
    EXPECT_EQ(plain.findChildren<TfrmDimmable*>().size(), 0);
    DimForm(&dimmable);
    UndimForm(&dimmable);
    EXPECT_TRUE(dimmable.GetDimmed());
    UndimForm(&dimmable);
    UndimForm(&plain);
    UndimForm(nullptr);
    EXPECT_FALSE(dimmable.GetDimmed());
}
