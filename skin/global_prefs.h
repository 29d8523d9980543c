#pragma once
// TglobalPrefs: the process-wide user-interface preferences (multi-select
// gesture, on-screen keyboard key size and width ratio, keyboards on or off,
// rating stars) and the shared skin resources that forms copy their look
// from. Every change notifies the listeners, so open windows re-layout at
// once. GlobalPrefs() is the one object; GUI thread only.
//
// Settings: "Preferences" "SingleClickMultiSelect" (false),
// "SingleClickMultiSelectDelay" (500), "OnScreenKeyboards" "KeySize" (60),
// "KeyWidthRatio" (1.0; read with "." or ","), "Enabled" (true),
// "Preferences" "NoStars" (false).
#include <QImage>
#include <cstdint>
#include <functional>

#include "foundation/objects/event_lists.h"
#include "foundation/objects/qz_classes.h"
#include "platform/drawing/graphics_types.h"
#include "skin/default_palette.h"

class TMemIniFile;
class TfontContainer;
class TbitmapContainer;
class TmySkinScrollBar;
class TmySkinButton;
class TImageList;

// Shape values that replace those of the row gradients.
struct TgradientOverride {
    int CornerRadius = 0;
    int OutlineWidth = 0;
    double Angle = 0;
};

// The look every list-row painter takes; the main window fills the global
// one from its skin.
struct TlistPaintStyle {
    TfontContainer* FontContainer = nullptr;
    TColor SelectionColor = 0;
    TColor SelectionTextColor = 0;
    TColor MenuColor = 0;
    TColor MenuSelectionColor = 0;
    int CornerRadius = 0;
    bool AlternateRows = false;
    // Not owned; nullptr: the painters' own shape.
    const TgradientOverride* GradientOverride = nullptr;
};

using TgetItemHeightEvent = std::function<int()>;

class TglobalPrefs : public TObject {
public:
    TglobalPrefs();

    int UpdateCount() const { return FUpdateCount; }
    void BeginUpdate() { ++FUpdateCount; }
    // The count stays at 0 or above; reaching 0 notifies.
    void EndUpdate();
    // With no update open: OnChange, then every listener in order of adding.
    void Notify();

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    // Appends a listener (duplicates allowed).
    void AddChangeEvent(const TNotifyMethod& Handler) { FListeners.Add(Handler); }
    template <class Obj>
    void AddChangeEvent(Obj* Object, void (Obj::*Member)(TObject*)) {
        FListeners.Add(Object, Member);
    }
    // Removes the listeners of this object and method only; other objects
    // that subscribed the same method keep hearing.
    void RemoveChangeEvent(const TNotifyMethod& Handler) { FListeners.Remove(Handler); }
    template <class Obj>
    void RemoveChangeEvent(Obj* Object, void (Obj::*Member)(TObject*)) {
        FListeners.Remove(Object, Member);
    }
    int ListenerCount() const { return FListeners.Count(); }

    // Reads the six keys inside one update (one notification).
    void LoadFromIni(const TMemIniFile& Ini);
    void SaveToIni(TMemIniFile& Ini) const;

    bool KeyboardsEnabled() const { return FKeyboardsEnabled; }
    void SetKeyboardsEnabled(bool Value);
    bool SingleClickMultiSelect() const { return FSingleClickMultiSelect; }
    void SetSingleClickMultiSelect(bool Value);
    // Milliseconds; setting it does not notify.
    int32_t SingleClickMultiSelectDelay() const { return FSingleClickMultiSelectDelay; }
    void SetSingleClickMultiSelectDelay(int32_t Value) { FSingleClickMultiSelectDelay = Value; }
    // Pixels; values below 20 become 20.
    int32_t KeySize() const { return FKeySize; }
    void SetKeySize(int32_t Value);
    // Kept within 1.0 .. 10.0; a value that is not a number becomes 1.0.
    double KeyWidthRatio() const { return FKeyWidthRatio; }
    void SetKeyWidthRatio(double Value);
    // KeySize x KeyWidthRatio, rounded half to even.
    int GetKeyWidth() const;
    // Rating stars hidden. Setting it does not notify; it also sets the
    // process-wide flag the track-text converter reads (GlobalNoStars).
    bool NoStars() const { return FNoStars; }
    void SetNoStars(bool Value);

    // The button (key) colour and the panel colour of the skin (the default
    // palette's raised surface and surface); the skinned forms recolour
    // themselves from them.
    TColor KeyColor() const { return FKeyColor; }
    void SetKeyColor(TColor Value);
    TColor ButtonColor() const { return FKeyColor; }
    TColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(TColor Value);

    // Shared resources, not owned: whoever sets one clears it before freeing
    // it. Each setter notifies.
    TbitmapContainer* BitmapContainer() const { return FBitmapContainer; }
    void SetBitmapContainer(TbitmapContainer* Value);
    TfontContainer* FontContainer() const { return FFontContainer; }
    void SetFontContainer(TfontContainer* Value);
    TmySkinScrollBar* SkinScrollBar() const { return FSkinScrollBar; }
    void SetSkinScrollBar(TmySkinScrollBar* Value);
    TImageList* ImageList() const { return FImageList; }
    void SetImageList(TImageList* Value);
    TmySkinButton* SkinButton() const { return FSkinButton; }
    void SetSkinButton(TmySkinButton* Value);
    // The key bitmap; owned. Setting it notifies.
    const QImage& Bitmap() const { return FBitmap; }
    // A bitmap container is set and Index is one of its items.
    bool HasBitmap(int Index) const;
    void SetBitmap(const QImage& Value);

    const TgetItemHeightEvent& OnGetItemHeight() const { return FOnGetItemHeight; }
    void SetOnGetItemHeight(TgetItemHeightEvent Handler) { FOnGetItemHeight = std::move(Handler); }
    // OnGetItemHeight's answer, else 20.
    int GetItemHeight() const;

    TlistPaintStyle& ListStyle() { return FListStyle; }
    const TlistPaintStyle& ListStyle() const { return FListStyle; }

private:
    template <class T>
    void Store(T& Field, const T& Value) {
        Field = Value;
        Notify();
    }

    int FUpdateCount = 0;
    bool FKeyboardsEnabled = false;
    bool FSingleClickMultiSelect = false;
    int32_t FSingleClickMultiSelectDelay = 500;
    int32_t FKeySize = 60;
    TNotifyEvent FOnChange;
    TnotifyEventList FListeners;
    TbitmapContainer* FBitmapContainer = nullptr;
    TfontContainer* FFontContainer = nullptr;
    TmySkinScrollBar* FSkinScrollBar = nullptr;
    TImageList* FImageList = nullptr;
    TmySkinButton* FSkinButton = nullptr;
    QImage FBitmap;
    TgetItemHeightEvent FOnGetItemHeight;
    bool FNoStars = false;
    double FKeyWidthRatio = 1.0;
    TColor FKeyColor = DefaultPalette::SurfaceRaised;
    TColor FPanelColor = DefaultPalette::Surface;
    TlistPaintStyle FListStyle;
};

// The process-wide preferences; made on first use, freed at exit.
TglobalPrefs& GlobalPrefs();
// The flag NoStars sets: rating stars are left out of track texts.
bool GlobalNoStars();
