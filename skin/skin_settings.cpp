/*
 * Owns the four resource lists and forwards each list's change notice to the settings' own
 * listeners, so a change in any list reaches whoever watches the settings. The destructor unhooks
 * those forwards before the lists go. ApplySkin walks a QObject tree and hands the settings to
 * each skinnable control. ApplyImageSlot fills one image slot from the image and colour lists
 * inside the slot's update bracket.
 */
#include "skin/skin_settings.h"

#include <QObject>
#include <QPointer>
#include <vector>

#include "skin/runtime_image_selector.h"

TskinSettings::TskinSettings(const QString& Name)
    : TqzChangeListObject(Name),
      FImageList(std::make_unique<TqzImageList>()),
      FFontList(std::make_unique<TqzFontList>()),
      FColorList(std::make_unique<TqzColorList>()),
      FFormatStrings(std::make_unique<TqzFormatStringsList>()) {
    // The lambda captures this, so every list's handler must be cleared before the settings die;
    // the destructor does that.
    const auto changed = [this](TObject*) { Changed(); };
    FImageList->SetOnChange(changed);
    FFontList->SetOnChange(changed);
    FColorList->SetOnChange(changed);
    FFormatStrings->SetOnChange(changed);
}

TskinSettings::~TskinSettings() {
    // No notification while the lists go.
    FImageList->SetOnChange(nullptr);
    FFontList->SetOnChange(nullptr);
    FColorList->SetOnChange(nullptr);
    FFormatStrings->SetOnChange(nullptr);
}

void TskinSettings::ApplySkin(QObject* Root) {
    if (!Root) return;
    // A control may add or remove children while it is skinned: walk a copy,
    // skipping what has gone.
    std::vector<QPointer<QObject>> children;
    for (QObject* child : Root->children()) children.emplace_back(child);
    for (const QPointer<QObject>& child : children) {
        if (!child) continue;
        // A child that does not implement IskinnableControl casts to null and is only descended
        // into.
        if (auto* control = dynamic_cast<IskinnableControl*>(child.data());
            control && control->Tag() != kSkinKeepTag)
            control->ApplySkin(*this);
        // Checked again because the control's ApplySkin may have deleted this child; then the
        // QPointer is null and its subtree is skipped.
        if (child) ApplySkin(child.data());
    }
}

void TskinSettings::ApplyImageSlot(TruntimeImageSelector& Slot) {
    Slot.BeginUpdate();
    try {
        // The picture is cleared first, so an ImageID that is not in the list leaves the slot with
        // an empty picture.
        Slot.SetRuntimePicture(QImage());
        if (TqzImageListItem* item = FImageList->FindItem(Slot.ImageID())) {
            Slot.SetRuntimePicture(item->Picture());
            TconfigLine* extra = item->ExtraValues();
            Slot.SetAllowColorChange(
                ReadConfigInt(*extra, "AllowColorChange", Slot.AllowColorChange()) != 0);
            Slot.SetUseTransparency(
                ReadConfigInt(*extra, "UseTransparency", Slot.UseTransparency()) != 0);
        }
    } catch (...) {
    }
    // This is a separate try block, so a failure in the image part still lets the colour apply.
    // Exceptions in either block are dropped, and EndUpdate always runs.
    try {
        TColor color;
        if (!Slot.ColorName().isEmpty() && FColorList->TryGetColor(Slot.ColorName(), color))
            Slot.SetColor(color);
    } catch (...) {
    }
    Slot.EndUpdate();
}

TskinSettings& GetSkinSettings() {
    // This function-local static is built once, on the first call.
    static TskinSettings settings(QStringLiteral("Default Skin"));
    return settings;
}
