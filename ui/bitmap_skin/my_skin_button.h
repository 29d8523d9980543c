#pragma once
// TmySkinButton and TmySkinMultiButton: the push, check and repeat buttons
// of the bitmap skin. A button skin is a strip of state cells ending in a
// mask cell whose white marks the clickable face; it is tinted with the
// button colours (the face) and the outer colours (around it). The
// multi-state button packs four sub-buttons into one picture whose mask cell
// tells them apart by colour (skin/bitmap_skin_models.h).
#include <QImage>
#include <QString>
#include <array>
#include <functional>

#include "platform/drawing/graphics_types.h"
#include "skin/bitmap_skin_models.h"
#include "skin/repeat_timer.h"
#include "skin/skin_parts.h"
#include "skin/zentrova_skin_utils.h"
#include "ui/bitmap_skin/bitmap_skin_control.h"

enum TglyphLocation { glCentre, glLeft, glRight };

class TmySkinButton : public TbitmapSkinControl, public IskinColorable {
public:
    explicit TmySkinButton(QWidget* Parent = nullptr);

    // The caption with each CR LF as "<br>" (the skin file keeps captions on one line).
    QString IniCaption() const;
    void SetIniCaption(const QString& Value);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    bool IsCheckButton() const { return FIsCheckButton; }
    void SetIsCheckButton(bool Value);
    bool Checked() const { return FChecked; }
    // Only a check button keeps True; repaints.
    void SetChecked(bool Value);
    TskinColors& ButtonSkinColors() { return FButtonColors; }
    TskinColors& OuterSkinColors() { return FOuterColors; }
    // The skin's cell size (0 for an empty skin).
    int SkinWidth() const;
    int SkinHeight() const;
    bool IsStretchButton() const { return FIsStretchButton; }
    void SetIsStretchButton(bool Value);
    const TFontData& Font() const { return FFont; }
    void SetFont(const TFontData& Value);
    TColor CheckedFontColor() const { return FCheckedFontColor; }
    void SetCheckedFontColor(TColor Value);
    TColor HighlightFontColor() const { return FHighlightFontColor; }
    void SetHighlightFontColor(TColor Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    // Stored; drawing does not use it.
    int CaptionClickOffset() const { return FCaptionClickOffset; }
    void SetCaptionClickOffset(int Value) { FCaptionClickOffset = Value; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool WantFocus() const { return FWantFocus; }
    void SetWantFocus(bool Value);
    // A picture without alpha is a bitmap: GlyphTransparentColor marks its
    // transparent pixels. A check button's glyph holds the normal image in its
    // left half and the checked one in its right half.
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);
    TColor GlyphTransparentColor() const { return FGlyphTransparentColor; }
    void SetGlyphTransparentColor(TColor Value);
    TglyphLocation GlyphLocation() const { return FGlyphLocation; }
    void SetGlyphLocation(TglyphLocation Value);
    bool GlyphVisible() const { return FGlyphVisible; }
    void SetGlyphVisible(bool Value);
    bool GlyphHasCheckImage() const { return FGlyphHasCheckImage; }
    void SetGlyphHasCheckImage(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int TriggerDelay() const { return FTriggerDelay; }
    void SetTriggerDelay(int Value) { FTriggerDelay = Value; }
    bool IsTriggerButton() const { return FIsTriggerButton; }
    void SetIsTriggerButton(bool Value) { FIsTriggerButton = Value; }
    bool PanelButtonSkin() const { return FPanelButtonSkin; }
    void SetPanelButtonSkin(bool Value);
    const QString& GlyphName() const { return FGlyphName; }
    void SetGlyphName(const QString& Value) { FGlyphName = Value; }

    bool Pressed() const { return FPressed; }
    int GetCellCount() const { return SkinButtonCellCount(FIsCheckButton); }
    // Whether the last mouse position lies on the button's face.
    bool HitTest() const;
    const TskinParts& Parts() const { return FParts; }
    const QImage& NormalGlyph() const { return FNormalGlyph; }
    const QImage& CheckedGlyph() const { return FCheckedGlyph; }
    // Repeats clicks while a trigger button is held: after 500 ms, then every
    // TriggerDelay ms.
    TrepeatTimer& TriggerTimer() { return FTrigger; }

    // Both colour sets, the font (or only its colour) and CheckedFontColor
    // of Source, in one update.
    void AssignSkinFrom(TmySkinButton* Source, bool WholeFont);

    std::function<void()> OnClick;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseDown;
    std::function<void(Qt::MouseButton, QPoint)> OnMouseUp;

    // Clicks as the control's click notification does: nothing off the face;
    // a plain button is unchecked, a check button with AutoCheck toggles.
    void Click();

    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor, TColor CheckedFontColor) override;

protected:
    void PrepareSkin() override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void PrepareGlyph();
    void RunTrigger();
    void TriggerTick();
    void DrawGlyph(QPainter& P);

    bool FAutoCheck = true;
    bool FIsCheckButton = false;
    bool FChecked = false;
    TskinColors FButtonColors;
    TskinColors FOuterColors;
    bool FIsStretchButton = false;
    TFontData FFont{"Arial", 10, clBlack, {}};
    TColor FCheckedFontColor = clBlack;
    TColor FHighlightFontColor = clBlack;
    bool FShowCaption = false;
    int FCaptionClickOffset = 0;
    QString FCaption;
    bool FWantFocus = true;
    QImage FGlyph;
    TColor FGlyphTransparentColor = clBlack;
    TglyphLocation FGlyphLocation = glCentre;
    bool FGlyphVisible = true;
    bool FGlyphHasCheckImage = false;
    bool FDown = false;
    int FTriggerDelay = 100;
    bool FIsTriggerButton = false;
    bool FPanelButtonSkin = false;
    QString FGlyphName;

    bool FPressed = false;
    bool FKeyPressed = false;
    QPoint FMouse;
    TskinParts FParts;
    QImage FNormalGlyph;
    QImage FCheckedGlyph;
    TrepeatTimer FTrigger;
};

// Sub-buttons of TmySkinMultiButton.
enum TmySkinMultiButtons { mbButton1, mbButton2, mbButton3, mbButton4 };

class TmySkinMultiButton : public TbitmapSkinControl {
public:
    explicit TmySkinMultiButton(QWidget* Parent = nullptr);

    // A set of TmySkinMultiButtons: bit k for sub-button k.
    unsigned State() const { return FState; }
    void SetState(unsigned Value);
    // State becomes {Index} for 0..3; other values are ignored.
    void SetStateIndex(int Index);
    TskinColors& ButtonSkinColors() { return FButtonColors; }
    TskinColors& OuterSkinColors() { return FOuterColors; }
    int SkinWidth() const;
    int SkinHeight() const;
    bool WantFocus() const { return FWantFocus; }
    void SetWantFocus(bool Value);

    // -1 when none.
    int PressedButton() const { return FPressedButton; }
    int ClickedButton() const { return FClickedButton; }
    // The sub-button under a point, -1 for none.
    int HitButton(QPoint Point) const;
    // The face as painted (a null image for a skin too narrow to hold four cells).
    QImage RenderButtons() const;

    std::function<void()> OnClick;

protected:
    void PrepareSkin() override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;

private:
    unsigned FState = 0;
    TskinColors FButtonColors;
    TskinColors FOuterColors;
    bool FWantFocus = true;
    int FPressedButton = -1;
    int FClickedButton = -1;
    std::array<QImage, 4> FButtons;
};
