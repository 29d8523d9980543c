#pragma once
// TnewPNGButton: a button of the PNG skin. Its SkinImage is a strip of
// nine-part cells side by side: up, pressed, disabled (SkinHasDisabledImage)
// and a border drawn under every face (SkinHasBorderImage); one state
// buffer per cell. A glyph strip (Glyphs) is painted on top, then the
// caption in HTML-like markup. Without StretchDraw the button takes the
// size of one skin cell.
//
// A trigger button repeats its click while held: after TriggerDelay (300 ms
// when that is 0 or less), then every 75 ms; the click on release follows
// as usual.
#include <functional>
#include <memory>

#include "skin/hold_repeat.h"
#include "skin/png_utils.h"
#include "ui/new_html_label.h"
#include "ui/png_skin/double_buffered_control.h"

class TnewPNGButton : public TcustomSeeThroughImageControl {
public:
    using TpaintButtonFaceEvent = std::function<void(QObject* Sender, QPainter& Canvas)>;
    using TclickEvent = std::function<void(QObject* Sender)>;

    // The repeat interval of trigger buttons.
    static constexpr int kTriggerInterval = 75;
    static constexpr int kDefaultTriggerDelay = 300;

    explicit TnewPNGButton(QWidget* Parent = nullptr);
    ~TnewPNGButton() override;
    QString SkinClassName() const override { return QStringLiteral("TnewPNGButton"); }

    bool SkinHasDisabledImage() const { return FSkinHasDisabledImage; }
    void SetSkinHasDisabledImage(bool Value);
    bool SkinHasBorderImage() const { return FSkinHasBorderImage; }
    void SetSkinHasBorderImage(bool Value);
    // Cells in the skin strip: 2 + disabled + border.
    int SkinCellCount() const;
    bool StretchDraw() const { return FStretchDraw; }
    void SetStretchDraw(bool Value);
    TruntimeImageSelector& Glyphs() { return FGlyphs; }
    bool GlyphHasDownImages() const { return FGlyphHasDownImages; }
    void SetGlyphHasDownImages(bool Value);
    bool GlyphHasDisabledImages() const { return FGlyphHasDisabledImages; }
    void SetGlyphHasDisabledImages(bool Value);
    int StateCount() const { return FStateCount; }
    // At least 1.
    void SetStateCount(int Value);
    int StateIndex() const { return FStateIndex; }
    // StateCount and above (and below 0) become 0.
    void SetStateIndex(int Value);
    bool Checked() const { return FStateIndex == 1; }
    void SetChecked(bool Value) { SetStateIndex(Value ? 1 : 0); }
    bool AutoStateChange() const { return FAutoStateChange; }
    void SetAutoStateChange(bool Value) { FAutoStateChange = Value; }
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool IsTriggerButton() const { return FIsTriggerButton; }
    void SetIsTriggerButton(bool Value) { FIsTriggerButton = Value; }
    int TriggerDelay() const { return FTriggerDelay; }
    void SetTriggerDelay(int Value) { FTriggerDelay = Value; }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    // Replaces the glyph painting.
    void SetOnPaintButtonFace(TpaintButtonFaceEvent Handler) {
        FOnPaintButtonFace = std::move(Handler);
    }
    void SetOnClick(TclickEvent Handler) { FOnClick = std::move(Handler); }
    // OnClick.
    virtual void Click();

    // One skin cell (without StretchDraw and with a skin image), else the size.
    int GetSkinWidth() const override;
    int GetSkinHeight() const override;
    // The left button is held on the button.
    bool IsDown() const { return FDown; }
    // The trigger timer while one runs (nullptr otherwise).
    ItickTimer* TriggerTimer() const {
        return FTriggerTimer && FTriggerTimer->IsActive() ? FTriggerTimer.get() : nullptr;
    }
    const TnewPngMatrixList& Matrices() const { return FMatrices; }

protected:
    void SkinImageChanged() override;
    void ColorChanged() override;
    void PaintBuffer(QPainter& Canvas, int Index) override;
    void PaintOverlay(QPainter& Canvas) override;
    void DoApplySkin(TskinSettings& Settings) override;

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void MarkSkinDirty();
    void BuildSkin();
    void AdjustSize();
    void UpdateState();
    void StartTrigger();
    void StopTrigger();
    void TriggerTick();

    bool FSkinHasDisabledImage = true;
    bool FSkinHasBorderImage = false;
    bool FStretchDraw = false;
    TruntimeImageSelector FGlyphs;
    bool FGlyphHasDownImages = true;
    bool FGlyphHasDisabledImages = true;
    int FStateCount = 1;
    int FStateIndex = 0;
    bool FAutoStateChange = false;
    bool FShowCaption = true;
    bool FIsTriggerButton = false;
    int FTriggerDelay = 0;
    TAlign FAlign = alNone;
    TpaintButtonFaceEvent FOnPaintButtonFace;
    TclickEvent FOnClick;

    TnewPngMatrixList FMatrices;
    TnewPngButtonPainter FGlyphPainter;
    bool FSkinDirty = true;
    bool FDown = false;
    bool FAdjusting = false;
    std::unique_ptr<ItickTimer> FTriggerTimer;
    TholdRepeat FHold;
};
