#pragma once
// TmySkinForm and TfrmBaseSkinForm: whole windows of the bitmap skin.
//
// TmySkinForm shapes the window it sits in to its Bitmap: the window takes
// the picture's size, a mask that leaves out the pixels of TransparentColor
// (click-through) and a translucent background (not drawn); with FormMove
// the picture drags the window through the window system.
//
// TfrmBaseSkinForm is the borderless skinned dialog: a TmySkinPanel named
// "frmBaseSkinForm" fills it and follows the skin colours of the
// preferences; a Resizable form is resized by its 10-pixel edges through the
// window system.
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>

#include "platform/drawing/graphics_types.h"
#include "skin/bitmap_skin_models.h"
#include "skin/zentrova_skin_utils.h"

class TmySkinPanel;

class TmySkinForm : public QWidget {
public:
    explicit TmySkinForm(QWidget* Parent = nullptr);

    const QImage& Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& Value);
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    bool FormMove() const { return FFormMove; }
    void SetFormMove(bool Value) { FFormMove = Value; }

    void BeginLoading() { FLoading = true; }
    void Loaded();

    // Sizes the window to the bitmap and masks out its transparent pixels.
    void UpdateShape();
    // The shape last given to the window (empty before the first).
    const QRegion& Shape() const { return FShape; }
    // Whether the last left press asked the window system to move the window.
    bool MoveRequested() const { return FMoveRequested; }

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QImage FBitmap;
    QImage FShown;  // the bitmap with its transparent pixels cleared
    TColor FTransparentColor = clLime;
    bool FFormMove = false;
    bool FLoading = false;
    bool FMoveRequested = false;
    QRegion FShape;
};

class TfrmBaseSkinForm : public QWidget, public IskinColorable {
public:
    explicit TfrmBaseSkinForm(QWidget* Parent = nullptr);
    ~TfrmBaseSkinForm() override;

    // False unless a subclass sets it.
    bool Resizable() const { return FResizable; }
    void SetResizable(bool Value) { FResizable = Value; }
    TmySkinPanel* Panel() const { return FPanel; }

    // The preferences' button colour B and panel colour P: the form's skinned
    // controls take B, P, a caption colour that reads on B (light on dark,
    // dark on light) and checked font colour B darkened by 30 percent.
    void ApplyPrefs();
    // The preferences' change listener.
    void PrefsChanged(TObject* Sender);
    // The sizing zone a move of the panel at Point found, and the window
    // edges the last left-button move asked the window system to resize.
    TskinFormHit LastHit() const { return FLastHit; }
    Qt::Edges ResizeRequested() const { return FResizeRequested; }
    TColor Color() const { return FColor; }

    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor, TColor CheckedFontColor) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void frmBaseSkinFormMouseMove(QMouseEvent* Event);

    TmySkinPanel* FPanel;
    bool FResizable = false;
    TskinFormHit FLastHit = sfhNone;
    Qt::Edges FResizeRequested;
    TColor FColor = clBtnFace;
};
