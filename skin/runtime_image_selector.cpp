/*
 * Holds one skin image choice: a runtime picture, a default image, an ID and colour options. Every
 * setter ends in Changed, which calls OnChange unless an update is open or a change is already
 * being reported. GetGraphic prefers the runtime picture and falls back to the default image.
 * Sections load the ID from the section name and the options from keys, all inside one
 * ConfigUpdate.
 */
#include "skin/runtime_image_selector.h"

#include "foundation/runtime/sysutils.h"

namespace {
const QString kNone = QStringLiteral("[none]");
const QString kColorName = QStringLiteral("ColorName");
const QString kColor = QStringLiteral("Color");
const QString kAllowColorChange = QStringLiteral("AllowColorChange");
const QString kUseTransparency = QStringLiteral("UseTransparency");

QImage AsArgb32(const QImage& Image) {
    // Both stored images are kept in ARGB32; null images and images already in ARGB32 are returned
    // without conversion.
    if (Image.isNull() || Image.format() == QImage::Format_ARGB32) return Image;
    return Image.convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

void TruntimeImageSelector::SetRuntimePicture(const QImage& Value) {
    FRuntimePicture = AsArgb32(Value);
    Changed();
}

void TruntimeImageSelector::SetDefaultImage(const QImage& Value) {
    FDefaultImage = AsArgb32(Value);
    Changed();
}

void TruntimeImageSelector::SetImageID(const QString& Value) {
    FImageID = Value;
    // The ID is compared to "[none]" ignoring case. A match clears the runtime picture, so
    // GetGraphic then gives a null image instead of the default.
    FNone = SameText(Value, kNone);
    if (FNone) FRuntimePicture = QImage();
    Changed();
}

void TruntimeImageSelector::SetColor(TColor Value) {
    FColor = Value;
    Changed();
}

void TruntimeImageSelector::SetColorName(const QString& Value) {
    FColorName = Value;
    Changed();
}

void TruntimeImageSelector::SetAllowColorChange(bool Value) {
    FAllowColorChange = Value;
    Changed();
}

void TruntimeImageSelector::SetUseTransparency(bool Value) {
    FUseTransparency = Value;
    Changed();
}

const QImage& TruntimeImageSelector::GetGraphic() const {
    // When the ID is "[none]" the cleared runtime picture is returned; otherwise a null runtime
    // picture falls back to FDefaultImage.
    return FNone || !FRuntimePicture.isNull() ? FRuntimePicture : FDefaultImage;
}

void TruntimeImageSelector::Assign(const TruntimeImageSelector& Source) {
    // Assigning to itself does nothing. The update bracket turns the two setters' changes into one
    // OnChange at EndUpdate.
    if (&Source == this) return;
    BeginUpdate();
    SetRuntimePicture(Source.FRuntimePicture);
    SetDefaultImage(Source.FDefaultImage);
    EndUpdate();
}

void TruntimeImageSelector::EndUpdate() {
    // The count never goes below zero, and Changed runs whenever it is zero, even for an EndUpdate
    // without a matching BeginUpdate.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0) Changed();
}

void TruntimeImageSelector::Changed() {
    // FChangeLock stops a handler that calls a setter from re-entering OnChange. The catch clears
    // the lock before rethrowing, so a throwing handler does not block later notifications.
    if (FUpdateCount > 0 || FChangeLock) return;
    FChangeLock = true;
    try {
        if (FOnChange) FOnChange(this);
    } catch (...) {
        FChangeLock = false;
        throw;
    }
    FChangeLock = false;
}

void TruntimeImageSelector::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    ConfigUpdate(this, [&] {
        // The section name becomes the ID, so a section named "[none]" clears the runtime picture.
        SetImageID(Section->Name());
        SetColorName(ReadConfigString(*Section, kColorName, FColorName));
        SetColor(ReadConfigColor(*Section, kColor, FColor));
        SetAllowColorChange(ReadConfigBool(*Section, kAllowColorChange, FAllowColorChange));
        SetUseTransparency(ReadConfigBool(*Section, kUseTransparency, FUseTransparency));
    });
}

void TruntimeImageSelector::SaveToSection(TconfigLine* Section, TObject*) {
    if (!Section) return;
    // Naming the section by ImageID lets LoadFromSection restore the same ID.
    Section->SetName(FImageID);
    WriteConfigString(*Section, kColorName, FColorName);
    WriteConfigColor(*Section, kColor, FColor);
    WriteConfigBool(*Section, kAllowColorChange, FAllowColorChange);
    WriteConfigBool(*Section, kUseTransparency, FUseTransparency);
}
