/*
 * Holds the display settings that the list-tree frames share. Each setter clamps its value to the
 * range noted in the header and stores it through Set, which calls Changed so that listeners hear
 * of it. Assign copies another instance's fields directly inside one BeginUpdate/EndUpdate
 * bracket. The file also owns the global instance, built on first use, and a process-wide start-up
 * flag that RegisterListFonts raises.
 */
#include "touch/frame_list_tree_settings.h"

#include <algorithm>
#include <memory>

#include "foundation/services/qz_font_list.h"
#include "skin/skin_settings.h"

TframeListTreeSettings::TframeListTreeSettings(const QString& Name) : TqzChangeListObject(Name) {}

// Changed is called on every set, even when Value equals the stored value.
void TframeListTreeSettings::Set(bool& Field, bool Value) {
    Field = Value;
    Changed();
}
void TframeListTreeSettings::Set(int& Field, int Value) {
    Field = Value;
    Changed();
}
void TframeListTreeSettings::Set(uint8_t& Field, uint8_t Value) {
    Field = Value;
    Changed();
}

void TframeListTreeSettings::SetDragScroll(bool Value) {
    Set(FDragScroll, Value);
}
void TframeListTreeSettings::SetScrollButtonSize(int Value) {
    // For example, 5 becomes 10 and 150 becomes 100.
    Set(FScrollButtonSize, std::clamp(Value, 10, 100));
}
void TframeListTreeSettings::SetShowScrollButtons(bool Value) {
    Set(FShowScrollButtons, Value);
}
void TframeListTreeSettings::SetScrollBarKind(uint8_t Value) {
    Set(FScrollBarKind, Value);
}
void TframeListTreeSettings::SetDefaultItemSize(int Value) {
    // This is only an upper bound: 120 becomes 100, while zero or negative sizes pass unchanged.
    Set(FDefaultItemSize, std::min(Value, 100));
}
void TframeListTreeSettings::SetBackgroundAlignV(uint8_t Value) {
    Set(FBackgroundAlignV, Value);
}
void TframeListTreeSettings::SetBackgroundAlignH(uint8_t Value) {
    Set(FBackgroundAlignH, Value);
}
void TframeListTreeSettings::SetAnimateScrollStepPercentage(int Value) {
    Set(FAnimateStep, std::clamp(Value, 1, 100));
}
void TframeListTreeSettings::SetDragScrollAutoPage(bool Value) {
    Set(FDragScrollAutoPage, Value);
}
void TframeListTreeSettings::SetAnimateScroll(bool Value) {
    Set(FAnimateScroll, Value);
}
void TframeListTreeSettings::SetDragScrollAutoPageTimeout(int Value) {
    // Kept within 100..1000, so 50 becomes 100 and 5000 becomes 1000.
    Set(FAutoPageTimeout, std::clamp(Value, 100, 1000));
}
void TframeListTreeSettings::SetAnimateScrollStartPercentage(int Value) {
    Set(FAnimateStart, std::clamp(Value, 0, 100));
}
void TframeListTreeSettings::SetDragScrollAutoPageDelta(int Value) {
    Set(FAutoPageDelta, std::clamp(Value, 1, 500));
}
void TframeListTreeSettings::SetDragAnimateInterval(int Value) {
    Set(FDragAnimateInterval, std::clamp(Value, 1, 250));
}
void TframeListTreeSettings::SetClearButtonImages(bool Value) {
    Set(FClearButtonImages, Value);
}

// Fields are written directly instead of through the setters, so no clamping runs and Changed is
// not called for each field; the bracket around them gives the single notification.
void TframeListTreeSettings::Assign(const TframeListTreeSettings& Source) {
    BeginUpdate();
    FScrollBarKind = Source.FScrollBarKind;
    FShowScrollButtons = Source.FShowScrollButtons;
    FScrollButtonSize = Source.FScrollButtonSize;
    FDefaultItemSize = Source.FDefaultItemSize;
    AllowDoubleClick = Source.AllowDoubleClick;
    FBackgroundPicture = Source.FBackgroundPicture;
    FBackgroundAlignV = Source.FBackgroundAlignV;
    FBackgroundAlignH = Source.FBackgroundAlignH;
    FDragScroll = Source.FDragScroll;
    FDragScrollAutoPage = Source.FDragScrollAutoPage;
    FAutoPageTimeout = Source.FAutoPageTimeout;
    FAutoPageDelta = Source.FAutoPageDelta;
    FDragAnimateInterval = Source.FDragAnimateInterval;
    FAnimateScroll = Source.FAnimateScroll;
    FAnimateStart = Source.FAnimateStart;
    FAnimateStep = Source.FAnimateStep;
    FClearButtonImages = Source.FClearButtonImages;
    EndUpdate();
}

// A function-local static is built once, on the first call, with thread-safe initialization, and
// its unique_ptr frees the instance at program exit.
TframeListTreeSettings& GetGlobalListSettings() {
    static const std::unique_ptr<TframeListTreeSettings> global =
        std::make_unique<TframeListTreeSettings>(QStringLiteral("Global List Settings"));
    return *global;
}

namespace {
// False until RegisterListFonts runs or SetListTreeStartup sets it.
bool gStartup = false;
}

bool ListTreeStartup() {
    return gStartup;
}
void SetListTreeStartup(bool Value) {
    gStartup = Value;
}

// With no font list the fonts are skipped, but the start-up flag is still raised.
void RegisterListFonts() {
    TqzFontList* fonts = GetSkinSettings().FontList();
    if (fonts) {
        const QString arial = QStringLiteral("Arial");
        fonts->SetFontValues("list.caption", arial, {fsBold}, 10, RGB(128, 255, 128));
        fonts->SetFontValues("list.default", arial, {}, 14, RGB(0xEE, 0xEE, 0xEE));
        fonts->SetFontValues("list.heading", arial, {}, 14, RGB(238, 238, 136));
        fonts->SetFontValues("list.defaultsmall", arial, {}, 10, RGB(0xEE, 0xEE, 0xEE));
        fonts->SetFontValues("list.headingsmall", arial, {}, 10, RGB(238, 238, 136));
        fonts->SetFontValues("list.info", arial, {fsItalic}, 8, RGB(153, 255, 153));
    }
    gStartup = true;
}
