#pragma once
// The base of the PNG skin controls. A TcustomDoubleBufferedControl renders
// itself into one pixmap per visual state (up, pressed, disabled...) only
// when something changed, and a paint draws the current state's pixmap,
// then the overlay (glyphs, thumbs) on top.
//
// See-through: a transparent control inside another buffered control
// renders on a transparent background and Qt composes it over its parent;
// a transparent control without a buffered ancestor, and an opaque one,
// fill their Color first.
//
// Property changes between BeginUpdate and EndUpdate render once, at the
// next paint after the outermost EndUpdate.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/drawing/fonts.h"
#include "platform/drawing/graphics_types.h"
#include "skin/gradient_painter.h"
#include "skin/runtime_image_selector.h"
#include "skin/skin_settings.h"

class QPainter;

// The state pixmaps of a control: all of one size, at least one.
class TcontrolBuffers {
public:
    TcontrolBuffers() : FBuffers(1, Blank(1, 1)) {}

    int BufferCount() const { return int(FBuffers.size()); }
    // Values of 0 or less are ignored; surplus buffers go from the end.
    void SetBufferCount(int Value);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Every buffer at the size (each side at least 1).
    void SetSize(int Width, int Height);
    // An index outside the list gives buffer 0.
    QPixmap& Buffers(int Index);
    const QPixmap& Buffers(int Index) const;

private:
    static QPixmap Blank(int Width, int Height);
    std::vector<QPixmap> FBuffers;
    int FWidth = 1;
    int FHeight = 1;
};

class TcustomDoubleBufferedControl : public QWidget, public IskinnableControl {
public:
    using TseeThroughPaintEvent = std::function<void(QObject* Sender, QPainter& Canvas)>;
    using TnotifyWidgetEvent = std::function<void(QObject* Sender)>;

    explicit TcustomDoubleBufferedControl(QWidget* Parent = nullptr);
    ~TcustomDoubleBufferedControl() override;

    // ---- IskinnableControl
    QString SkinClassName() const override {
        return QStringLiteral("TcustomDoubleBufferedControl");
    }
    int Tag() const override { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // Inside one update: DoApplySkin.
    void ApplySkin(TskinSettings& Settings) override;

    // ---- Rendering
    void BeginUpdate() { ++FUpdateCount; }
    // Clamped at 0; at 0 InvalidateBuffers.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Marks the buffers dirty and repaints.
    void InvalidateBuffers();
    bool BuffersDirty() const { return FBuffersDirty; }
    // Renders now, then repaints.
    void RefreshBuffers();
    // How many times the buffers were rendered.
    int RenderCount() const { return FRenderCount; }
    TcontrolBuffers& Buffers() { return FBuffers; }
    const TcontrolBuffers& Buffers() const { return FBuffers; }
    int BufferIndex() const { return FBufferIndex; }
    // Beyond the last buffer: 0; negative: the last one. Repaints only.
    void SetBufferIndex(int Index);
    const QPixmap& CurrentBuffer() const { return FBuffers.Buffers(FBufferIndex); }

    // ---- Appearance
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    int BorderWidth() const { return FBorderWidth; }
    // Values of 0 or less are ignored.
    void SetBorderWidth(int Value);
    TColor Color() const { return FColor; }
    // The gradient's simple colour follows; ColorChanged; re-render.
    void SetColor(TColor Value);
    const TFontData& Font() const { return FFont; }
    void SetFont(const TFontData& Value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    // The skin font put in front of the caption as a tag.
    const QString& FontID() const { return FFontID; }
    void SetFontID(const QString& Value);
    TruntimeImageSelector& BackgroundImage() { return FBackgroundImage; }
    bool ShowBackgroundImage() const { return FShowBackgroundImage; }
    void SetShowBackgroundImage(bool Value);
    // 0 top (left), 1 centre, 2 bottom (right); both 1 by default.
    int BackgroundAlignH() const { return FBackgroundAlignH; }
    void SetBackgroundAlignH(int Value);
    int BackgroundAlignV() const { return FBackgroundAlignV; }
    void SetBackgroundAlignV(int Value);
    bool GradientPaint() const { return FGradientPaint; }
    void SetGradientPaint(bool Value);
    TgradientRectParameters& GradientParams() { return FGradientParams; }
    void SetGradientParams(TgradientRectParameters& Value) { FGradientParams.Assign(&Value); }
    // Called per state buffer after the background picture.
    void SetOnDrawBackground(TseeThroughPaintEvent Handler) {
        FOnDrawBackground = std::move(Handler);
    }
    // After every paint.
    void SetOnAfterPaint(TnotifyWidgetEvent Handler) { FOnAfterPaint = std::move(Handler); }

    // The client rectangle inset by BorderWidth (and what a subclass adds).
    virtual QRect AdjustClientRect(QRect Rect) const;
    // The caption ("<FontID>" + Caption) drawn with the skin's fonts and the
    // application's pictures; UseClientRect centres it in the client
    // rectangle, otherwise it starts at Rect's left. ForceColor draws every
    // font in Color.
    void DrawSkinCaption(QPainter& Canvas, bool UseClientRect, TColor Color, bool ForceColor,
                         const QRect& Rect);

protected:
    // Overridables, in the order a render calls them. PrepareRender runs
    // before any buffer is painted: work that may change the buffers
    // (their count, the control's size) belongs there, never in the painters.
    virtual void PrepareRender() {}
    virtual void PaintBufferBackground(QPainter& Canvas, int Index);
    virtual void PaintBuffer(QPainter& Canvas, int Index);
    // On the window, after the state buffer, every paint.
    virtual void PaintOverlay(QPainter& Canvas);
    virtual void TransparentChanged() {}
    virtual void ColorChanged() {}
    virtual void FontChanged() {}
    // The skin rules of the class (a subclass calls its base first).
    virtual void DoApplySkin(TskinSettings& Settings);

    void RenderBuffers();
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

    // The nearest ancestor that is a buffered control.
    TcustomDoubleBufferedControl* BufferedAncestor() const;

private:
    TcontrolBuffers FBuffers;
    int FBufferIndex = 0;
    int FUpdateCount = 0;
    bool FBuffersDirty = true;
    int FRenderCount = 0;
    int FTag = 0;
    bool FTransparent = true;
    int FBorderWidth = 0;
    TColor FColor = clBtnFace;
    TFontData FFont;
    QString FCaption;
    QString FFontID;
    TruntimeImageSelector FBackgroundImage;
    bool FShowBackgroundImage = false;
    int FBackgroundAlignH = 1;
    int FBackgroundAlignV = 1;
    bool FGradientPaint = false;
    TgradientRectParameters FGradientParams;
    TseeThroughPaintEvent FOnDrawBackground;
    TnotifyWidgetEvent FOnAfterPaint;
};

// A buffered control that holds child controls.
class TcustomSeeThroughControl : public TcustomDoubleBufferedControl {
public:
    using TcustomDoubleBufferedControl::TcustomDoubleBufferedControl;
    QString SkinClassName() const override { return QStringLiteral("TcustomSeeThroughControl"); }
};

// A see-through control with a skin image (SkinImage): the image's colour
// and transparency become the control's, and back.
class TcustomSeeThroughImageControl : public TcustomSeeThroughControl {
public:
    explicit TcustomSeeThroughImageControl(QWidget* Parent = nullptr);
    QString SkinClassName() const override {
        return QStringLiteral("TcustomSeeThroughImageControl");
    }

    TruntimeImageSelector& SkinImage() { return FSkinImage; }
    const TruntimeImageSelector& SkinImage() const { return FSkinImage; }
    // The control's size unless a subclass sizes itself to its skin.
    virtual int GetSkinWidth() const { return width(); }
    virtual int GetSkinHeight() const { return height(); }

protected:
    // Color := SkinImage.Color; Transparent := SkinImage.UseTransparency.
    virtual void SkinImageChanged();
    void ColorChanged() override;
    void TransparentChanged() override;
    void DoApplySkin(TskinSettings& Settings) override;

private:
    TruntimeImageSelector FSkinImage;
};

// A plain container that shows its nearest buffered ancestor through it;
// without one it fills its Color.
class TcustomSeeThroughChildControl : public QWidget {
public:
    explicit TcustomSeeThroughChildControl(QWidget* Parent = nullptr) : QWidget(Parent) {}
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TColor FColor = clBtnFace;
};
