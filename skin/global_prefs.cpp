/*
 * Keeps the preferences and reports each change. Most setters go through Store, which assigns the
 * field and calls Notify. Notify stays silent while an update is open, so LoadFromIni can apply
 * all six keys behind a single notification. The delay and NoStars setters assign without
 * notifying. SetNoStars also copies its value into gNoStars for GlobalNoStars.
 */
#include "skin/global_prefs.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "foundation/formats/ini_files.h"
#include "foundation/runtime/sysutils.h"
#include "skin/bitmap_container.h"

namespace {

// Atomic, so GlobalNoStars can be read from any thread without a data race with SetNoStars.
std::atomic<bool> gNoStars{false};

const QString kPreferences = QStringLiteral("Preferences");
const QString kKeyboards = QStringLiteral("OnScreenKeyboards");

}  // namespace

TglobalPrefs::TglobalPrefs() = default;

void TglobalPrefs::EndUpdate() {
    // An unmatched call leaves the count at 0 and still notifies.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0) Notify();
}

void TglobalPrefs::Notify() {
    if (FUpdateCount != 0) return;
    if (FOnChange) FOnChange(this);
    FListeners.Notify(this);
}

void TglobalPrefs::LoadFromIni(const TMemIniFile& Ini) {
    BeginUpdate();
    try {
        SetSingleClickMultiSelect(Ini.ReadBool(kPreferences, "SingleClickMultiSelect", false));
        SetSingleClickMultiSelectDelay(
            Ini.ReadInteger(kPreferences, "SingleClickMultiSelectDelay", 500));
        SetKeySize(Ini.ReadInteger(kKeyboards, "KeySize", 60));
        SetKeyWidthRatio(Ini.ReadFloat(kKeyboards, "KeyWidthRatio", 1.0));
        SetKeyboardsEnabled(Ini.ReadBool(kKeyboards, "Enabled", true));
        SetNoStars(Ini.ReadBool(kPreferences, "NoStars", false));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TglobalPrefs::SaveToIni(TMemIniFile& Ini) const {
    Ini.WriteBool(kPreferences, "SingleClickMultiSelect", FSingleClickMultiSelect);
    Ini.WriteInteger(kPreferences, "SingleClickMultiSelectDelay", FSingleClickMultiSelectDelay);
    Ini.WriteInteger(kKeyboards, "KeySize", FKeySize);
    Ini.WriteFloat(kKeyboards, "KeyWidthRatio", FKeyWidthRatio);
    Ini.WriteBool(kKeyboards, "Enabled", FKeyboardsEnabled);
    Ini.WriteBool(kPreferences, "NoStars", FNoStars);
}

void TglobalPrefs::SetKeyboardsEnabled(bool Value) {
    Store(FKeyboardsEnabled, Value);
}

void TglobalPrefs::SetSingleClickMultiSelect(bool Value) {
    Store(FSingleClickMultiSelect, Value);
}

void TglobalPrefs::SetKeySize(int32_t Value) {
    // A key size of 10 is stored as 20.
    Store(FKeySize, Value < 20 ? int32_t(20) : Value);
}

void TglobalPrefs::SetKeyWidthRatio(double Value) {
    // For example, 12.5 becomes 10.0 and 0.5 becomes 1.0.
    if (!(Value >= 1.0))  // also a value that is not a number
        Value = 1.0;
    else if (Value > 10.0)
        Value = 10.0;
    Store(FKeyWidthRatio, Value);
}

int TglobalPrefs::GetKeyWidth() const {
    // Even with the ratio capped at 10, a large key size times the ratio can pass the int range,
    // hence the cap. 45 x 1.5 = 67.5 rounds to 68.
    const int64_t width = Round(double(FKeySize) * FKeyWidthRatio);
    return int(std::min<int64_t>(width, INT32_MAX));
}

void TglobalPrefs::SetNoStars(bool Value) {
    FNoStars = Value;
    gNoStars = Value;
}

void TglobalPrefs::SetKeyColor(TColor Value) {
    Store(FKeyColor, Value);
}

void TglobalPrefs::SetPanelColor(TColor Value) {
    Store(FPanelColor, Value);
}

void TglobalPrefs::SetBitmapContainer(TbitmapContainer* Value) {
    Store(FBitmapContainer, Value);
}

void TglobalPrefs::SetFontContainer(TfontContainer* Value) {
    Store(FFontContainer, Value);
}

void TglobalPrefs::SetSkinScrollBar(TmySkinScrollBar* Value) {
    Store(FSkinScrollBar, Value);
}

void TglobalPrefs::SetImageList(TImageList* Value) {
    Store(FImageList, Value);
}

void TglobalPrefs::SetSkinButton(TmySkinButton* Value) {
    Store(FSkinButton, Value);
}

void TglobalPrefs::SetBitmap(const QImage& Value) {
    Store(FBitmap, Value);
}

bool TglobalPrefs::HasBitmap(int Index) const {
    return FBitmapContainer && Index >= 0 && Index < FBitmapContainer->Items().Count();
}

int TglobalPrefs::GetItemHeight() const {
    return FOnGetItemHeight ? FOnGetItemHeight() : 20;
}

TglobalPrefs& GlobalPrefs() {
    // A function-local static, built once on the first call.
    static TglobalPrefs prefs;
    return prefs;
}

bool GlobalNoStars() {
    return gNoStars;
}
