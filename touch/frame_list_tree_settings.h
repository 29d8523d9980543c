#pragma once
// The settings of the skinned list-tree frames: scroll bars and buttons,
// item size, background, drag scrolling, fling and animation. All frames
// share the global instance, "Global List Settings", unless a frame is set
// to its own. Every setter notifies the listeners.
#include <QImage>

#include "foundation/objects/qz_classes.h"
#include "platform/drawing/graphics_types.h"

// ScrollBarKind values.
enum : uint8_t { sbkNone = 0, sbkSmall = 1, sbkLarge = 2, sbkGlass = 3 };

class TframeListTreeSettings : public TqzChangeListObject {
public:
    explicit TframeListTreeSettings(const QString& Name = QString());

    bool DragScroll() const { return FDragScroll; }
    void SetDragScroll(bool Value);
    int ScrollButtonSize() const { return FScrollButtonSize; }
    void SetScrollButtonSize(int Value);  // 10..100
    bool ShowScrollButtons() const { return FShowScrollButtons; }
    void SetShowScrollButtons(bool Value);
    uint8_t ScrollBarKind() const { return FScrollBarKind; }
    void SetScrollBarKind(uint8_t Value);
    int DefaultItemSize() const { return FDefaultItemSize; }
    void SetDefaultItemSize(int Value);  // at most 100
    // A copy; no notification.
    const QImage& BackgroundPicture() const { return FBackgroundPicture; }
    void SetBackgroundPicture(const QImage& Value) { FBackgroundPicture = Value; }
    uint8_t BackgroundAlignV() const { return FBackgroundAlignV; }
    void SetBackgroundAlignV(uint8_t Value);
    uint8_t BackgroundAlignH() const { return FBackgroundAlignH; }
    void SetBackgroundAlignH(uint8_t Value);
    bool AllowDoubleClick = false;
    int AnimateScrollStepPercentage() const { return FAnimateStep; }
    void SetAnimateScrollStepPercentage(int Value);  // 1..100
    bool DragScrollAutoPage() const { return FDragScrollAutoPage; }
    void SetDragScrollAutoPage(bool Value);
    bool AnimateScroll() const { return FAnimateScroll; }
    void SetAnimateScroll(bool Value);
    int DragScrollAutoPageTimeout() const { return FAutoPageTimeout; }
    void SetDragScrollAutoPageTimeout(int Value);  // 100..1000
    int AnimateScrollStartPercentage() const { return FAnimateStart; }
    void SetAnimateScrollStartPercentage(int Value);  // 0..100
    int DragScrollAutoPageDelta() const { return FAutoPageDelta; }
    void SetDragScrollAutoPageDelta(int Value);  // 1..500
    int DragAnimateInterval() const { return FDragAnimateInterval; }
    void SetDragAnimateInterval(int Value);  // 1..250
    bool ClearButtonImages() const { return FClearButtonImages; }
    void SetClearButtonImages(bool Value);
    TColor AlternateRowColor = 0;
    TColor FlashColor = 0;

    // The copied fields, one notification.
    void Assign(const TframeListTreeSettings& Source);

private:
    void Set(bool& Field, bool Value);
    void Set(int& Field, int Value);
    void Set(uint8_t& Field, uint8_t Value);

    bool FDragScroll = false;
    int FScrollButtonSize = 42;
    bool FShowScrollButtons = true;
    uint8_t FScrollBarKind = sbkGlass;
    int FDefaultItemSize = 48;
    QImage FBackgroundPicture;
    uint8_t FBackgroundAlignV = 0, FBackgroundAlignH = 0;
    int FAnimateStep = 1;
    bool FDragScrollAutoPage = false;
    bool FAnimateScroll = true;
    int FAutoPageTimeout = 500;
    int FAnimateStart = 30;
    int FAutoPageDelta = 20;
    int FDragAnimateInterval = 50;
    bool FClearButtonImages = false;
};

// "Global List Settings", made on first use, freed at exit.
TframeListTreeSettings& GetGlobalListSettings();

// Registers the list fonts ("list.caption", "list.default", ...) in the
// skin's font list and raises the start-up flag.
void RegisterListFonts();
// Frames made while it is up prepare their scroll buttons and bars at once;
// the main window lowers it once it has configured them.
bool ListTreeStartup();
void SetListTreeStartup(bool Value);
