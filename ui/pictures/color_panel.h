/*
 * Declares a plain colour panel and an image panel that derives from it. The image panel reuses
 * PaintFrame, DrawPanelCaption and GetBorderWidth from the base, and adds a cached picture buffer,
 * caption metrics, alignment and an animation state that timer ticks advance. Its public helpers
 * expose the sizes and positions that painting uses.
 */
#pragma once
// TcustomColorPanel: a flat colour fill with its own bevels and a one-line
// caption, painted without the platform theme. TimageColorPanel: a picture
// fitted into the panel with an optional tagged caption under it, and an
// animation in which the scaled picture drifts across the panel and
// bounces off its edges (the timer runs only while the panel is shown).
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/drawing/graphics_types.h"
#include "skin/color_panel_utils.h"

// The default (first) value centres the picture vertically.
enum class TverticalAlignment { tvaCenter, tvaTop, tvaBottom };
enum class TpanelAlignment { taLeftJustify, taRightJustify, taCenter };

class TcustomColorPanel : public QWidget {
public:
    explicit TcustomColorPanel(QWidget* Parent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TbevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TbevelCut Value);
    TbevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TbevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TpanelAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TpanelAlignment Value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    const TFontData& Font() const { return FFont; }
    void SetFont(const TFontData& Value);

    // The full margin of bevels plus border. Captions and the centred picture are laid out inside
    // it.
    int GetBorderWidth() const;

protected:
    // Fills, draws bevels, then draws Caption with a transparent background.
    void paintEvent(QPaintEvent*) override;
    void PaintFrame(QPainter& P);
    void DrawPanelCaption(QPainter& P, bool Transparent);

    // Defaults: a single raised 1-pixel bevel, no border and a centred caption.
    TColor FColor = clBtnFace;
    TbevelCut FBevelInner = TbevelCut::bvNone;
    TbevelCut FBevelOuter = TbevelCut::bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TpanelAlignment FAlignment = TpanelAlignment::taCenter;
    QString FCaption;
    TFontData FFont;
};

class TimageColorPanel : public TcustomColorPanel {
public:
    explicit TimageColorPanel(QWidget* Parent = nullptr);

    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& Value);
    TimageDrawStyle ImageDrawStyle() const { return FImageDrawStyle; }
    void SetImageDrawStyle(TimageDrawStyle Value);
    TpanelAlignment ImageHorizontalAlignment() const { return FImageH; }
    void SetImageHorizontalAlignment(TpanelAlignment Value);
    TverticalAlignment ImageVerticalAlignment() const { return FImageV; }
    void SetImageVerticalAlignment(TverticalAlignment Value);
    int ScaleImageWidth() const { return FScaleImageWidth; }
    void SetScaleImageWidth(int Value);
    int ScaleImageHeight() const { return FScaleImageHeight; }
    void SetScaleImageHeight(int Value);
    bool DrawCaption() const { return FDrawCaption; }
    void SetDrawCaption(bool Value);
    bool TransparentCaption() const { return FTransparentCaption; }
    void SetTransparentCaption(bool Value);
    const QString& CaptionText() const { return FCaptionText; }
    void SetCaptionText(const QString& Value);
    // The font of the tagged caption; nullptr is ignored.
    void SetCaptionFont(const TFontData* Value);

    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    int AnimateDelay() const { return FTimer.interval(); }
    void SetAnimateDelay(int Value);
    int AnimateSize() const { return FAnimateSize; }
    void SetAnimateSize(int Value);  // 1..100, else 75
    int AnimateSpeed() const { return FAnimateSpeed; }
    void SetAnimateSpeed(int Value);  // 1..100, else 1

    // Calls nest. Each must be paired with EndUpdate, since rebuilding is skipped while the count
    // is above zero.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // Height of the tagged caption strip: 0 for empty text, else line count × font line height +
    // 8.
    int CaptionHeight() const;
    // Where the picture should fit, including the caption strip. paintEvent compares the buffer
    // size with this value to decide on a rebuild.
    QSize ComputeImageSize() const;
    // The prepared picture, with its caption strip, exactly as paintEvent draws it.
    const QImage& PictureBuffer() const { return FPicture; }
    QPoint PicturePosition() const;
    const TpanelAnimation& Animation() const { return FAnimation; }
    // One animation step (the timer's tick).
    void AnimationTick();

    // Called after SetImage has rebuilt the buffer.
    std::function<void(TimageColorPanel*)> OnImageChanged;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void BuildPicture();
    void Rebuild();
    void UpdateTimer();

    QImage FImage;
    // The cached, scaled picture with its caption. It is rebuilt from FImage, so FImage stays
    // untouched.
    QImage FPicture;
    // The panel colour used at the last build. A mismatch with FColor makes paintEvent rebuild.
    TColor FPictureColor = 0;
    TimageDrawStyle FImageDrawStyle = TimageDrawStyle::idsNormal;
    TpanelAlignment FImageH = TpanelAlignment::taCenter;
    TverticalAlignment FImageV = TverticalAlignment::tvaCenter;
    // Passed unchanged to ComputeImageSize.
    int FScaleImageWidth = 0, FScaleImageHeight = 0;
    bool FDrawCaption = false, FTransparentCaption = false;
    QString FCaptionText;
    TFontData FCaptionFont;
    QTimer FTimer;
    // Animation is on by default, though the timer runs only once the panel is shown.
    bool FAnimate = true;
    int FAnimateSize = 99, FAnimateSpeed = 1;
    TpanelAnimation FAnimation;
    // The nesting depth of BeginUpdate. Above zero, BuildPicture returns at once.
    int FUpdateCount = 0;
};
