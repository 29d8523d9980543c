#pragma once
// TruntimeImageSelector: one skin image slot of a skinned control. It names
// its skin image by ImageID and its tint by ColorName; the skin settings
// fill the runtime picture and the colour, and the slot falls back to the
// image built into the control (DefaultImage). ImageID "[none]" (any case)
// shows no image at all.
//
// Every change reaches OnChange once, after the outermost EndUpdate; a
// change made from inside OnChange is not reported again.
#include <QImage>
#include <QString>

#include "foundation/objects/qz_classes.h"
#include "foundation/services/config_files.h"

class TruntimeImageSelector : public TPersistent, public virtual IconfigItem {
public:
    TruntimeImageSelector() = default;

    // The skin's picture; stored as Format_ARGB32 (straight alpha).
    const QImage& RuntimePicture() const { return FRuntimePicture; }
    void SetRuntimePicture(const QImage& Value);
    const QImage& DefaultImage() const { return FDefaultImage; }
    void SetDefaultImage(const QImage& Value);
    const QString& ImageID() const { return FImageID; }
    // "[none]" in any case sets the none flag and clears the runtime picture.
    void SetImageID(const QString& Value);
    bool IsNone() const { return FNone; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    const QString& ColorName() const { return FColorName; }
    void SetColorName(const QString& Value);
    bool AllowColorChange() const { return FAllowColorChange; }
    void SetAllowColorChange(bool Value);
    bool UseTransparency() const { return FUseTransparency; }
    void SetUseTransparency(bool Value);
    // Stored only (no change notification).
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value) { FStretch = Value; }

    // The runtime picture when the slot is "[none]" or the picture holds an
    // image, else DefaultImage; a null image when there is nothing to show.
    const QImage& GetGraphic() const;
    bool HasGraphic() const { return !GetGraphic().isNull(); }

    // From another slot: the runtime picture and DefaultImage only.
    void Assign(const TruntimeImageSelector& Source);
    // An image becomes the runtime picture.
    void Assign(const QImage& Source) { SetRuntimePicture(Source); }

    void BeginUpdate() { ++FUpdateCount; }
    // Clamped at 0; at 0 Changed.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // OnChange, unless an update is open or OnChange is running.
    void Changed();
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    // The section is named after ImageID; keys "ColorName", "Color"
    // ("#RRGGBB"), "AllowColorChange", "UseTransparency" (1 or 0). Loading
    // takes ImageID from the section's name and every key with the current
    // value as default, inside one update.
    void LoadFromSection(TconfigLine* Section) override;
    void SaveToSection(TconfigLine* Section, TObject* Owner) override;

private:
    QImage FRuntimePicture;
    QImage FDefaultImage;
    QString FImageID;
    bool FNone = false;
    TColor FColor = clBtnFace;
    QString FColorName;
    bool FAllowColorChange = false;
    bool FUseTransparency = false;
    bool FStretch = false;
    int FUpdateCount = 0;
    bool FChangeLock = false;
    TNotifyEvent FOnChange;
};
