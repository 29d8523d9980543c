#pragma once
// TfrmDimmable: darkens a window while something is shown in front of it. It
// is a child widget of its owner that covers the owner's client area and
// paints the dim colour at the dim alpha (black at 192 of 255 unless the
// global TdimmableSettings say otherwise), so no compositor is needed. An
// optional picture sits at (10, 10). Dim requests are counted: nested
// dialogs each dim and undim without flicker.
//
// A window offers dimming through Idimmable; DimForm and UndimForm ask any
// widget that offers it and do nothing for one that does not.
#include <QImage>
#include <QWidget>

#include "foundation/objects/qz_classes.h"
#include "platform/drawing/graphics_types.h"

class Idimmable {
public:
    virtual ~Idimmable() = default;
    // Whether the overlay is showing.
    virtual bool GetDimmed() const = 0;
    // Shows or hides the overlay; the dim count is left alone.
    virtual void SetDimmed(bool On) = 0;
    // Count + 1; shows the overlay.
    virtual void Dim() = 0;
    // Count - 1; at 0 the overlay hides (the count never goes below 0).
    virtual void Undim() = 0;
    // Count 0 and hidden.
    virtual void ResetDim() = 0;
    virtual void SetDimImage(const QImage& Picture) = 0;
    virtual bool GetDimImageVisible() const = 0;
    virtual void SetDimImageVisible(bool On) = 0;
    virtual void SetDimEmbedded(bool On) = 0;
    virtual bool GetDimEmbedded() const = 0;
    virtual QWidget* GetDimHandle() = 0;
};

// The colour and alpha every overlay follows; the overlays repaint when
// they change.
class TdimmableSettings : public TqzChangeListObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(uint8_t Value);

private:
    TColor FColor = clBlack;
    uint8_t FAlphaBlendValue = 192;
};

TdimmableSettings& DimmableSettings();

class TfrmDimmable : public QWidget, public Idimmable {
    Q_OBJECT
public:
    // A child of Owner, hidden until dimmed. Without an owner the overlay
    // has nothing to cover and stays a hidden top-level widget.
    explicit TfrmDimmable(QWidget* Owner);
    ~TfrmDimmable() override;

    bool GetDimmed() const override { return !isHidden(); }
    void SetDimmed(bool On) override;
    void Dim() override;
    void Undim() override;
    void ResetDim() override;
    void SetDimImage(const QImage& Picture) override;
    bool GetDimImageVisible() const override { return FImageVisible; }
    void SetDimImageVisible(bool On) override;
    // The overlay is a child of its owner whenever it has one, so turning
    // embedding off keeps it there; it only ever changes the bounds.
    void SetDimEmbedded(bool On) override;
    bool GetDimEmbedded() const override { return parentWidget() != nullptr; }
    QWidget* GetDimHandle() override { return this; }

    int DimCount() const { return FDimCount; }
    // The owner's client area.
    void UpdateBounds();
    // Where the picture is drawn: (10, 10) in the picture's size.
    QRect DimImageRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SettingsChanged(TObject* Sender);
    void ShowOverlay();

    QWidget* FOwner;
    int FDimCount = 0;
    QImage FImage;
    bool FImageVisible = false;
};

// Dim or Undim on a widget that offers Idimmable; nothing otherwise (or for
// nullptr).
void DimForm(QWidget* Form);
void UndimForm(QWidget* Form);
