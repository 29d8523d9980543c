/*
 * Most setters store into the model or a member and then repaint, lay out again, or call
 * RebuildKeyImages. That last is the expensive path: it retints the key image for all four classes
 * and ends in a layout. The model owns the keys, their bounds and the pressed key. The widget owns
 * the colours, the sliced images and the optional image list, and reads the model's state when
 * painting. Geometry queries such as GetRowHeight pass the widget's current size to the model.
 */
#pragma once
// TmyKeyboard: the custom-drawn on-screen keyboard around TmyKeyboardModel.
// Keys are cut from a grid in key units and painted from one skinned key
// image (up, down and an unused third frame), tinted per key class.
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

#include "platform/drawing/graphics_types.h"
#include "skin/keyboard_model.h"
#include "skin/skin_parts.h"
#include "skin/zentrova_skin_utils.h"

#include "ui/image_list.h"

class TmyKeyboard : public QWidget, public IskinColorable {
public:
    explicit TmyKeyboard(QWidget* Parent = nullptr);

    TmyKeyboardModel& Model() { return FModel; }
    // Direct access to the model's key list; changes made through it trigger no layout or repaint.
    std::vector<std::unique_ptr<TmyKeyboardKey>>& Keys() { return FModel.Keys; }

    const QImage& KeyImageDefault() const { return FKeyImage; }
    void SetKeyImageDefault(const QImage& Value);
    const QImage& GetKeyImage() const { return FKeyImage; }

    // The model may adjust the stored size: in the tests a size of 2 reads back as 4.
    int KeySize() const { return FModel.KeySize(); }
    void SetKeySize(int Value);
    TColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(TColor Value);
    TColor Color() const { return FClassColors[0]; }
    void SetColor(TColor Value);
    // Colours of key classes 0 to 3 (0 is Color).
    TColor ClassColor(int Index) const { return FClassColors[size_t(Index & 3)]; }
    void SetClassColor(int Index, TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    void SetKeyFont(const QFont& Value);
    // Skin colours: the key colour and the panel colour.
    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor, TColor CheckedFontColor) override;

    TmyKeyboardKeyState KeyboardState() const { return FModel.KeyboardState; }
    void SetKeyboardState(TmyKeyboardKeyState Value);
    TmyKeyboardLayout KeyboardLayout() const { return FModel.KeyboardLayout(); }
    void SetKeyboardLayout(int Layout);
    int Rows() const { return FModel.Rows; }
    void SetRows(int Value);
    int WidthCount() const { return FModel.WidthCount; }
    void SetWidthCount(int Value);
    TmyKeyboardKeyStateOptions KeyboardStateOptions() const { return FModel.KeyboardStateOptions; }
    void SetKeyboardStateOptions(TmyKeyboardKeyStateOptions Value) { FModel.KeyboardStateOptions = Value; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    bool AutoRows() const { return FModel.AutoRows; }
    void SetAutoRows(bool Value);
    bool MultiColored() const { return FMultiColored; }
    void SetMultiColored(bool Value);
    bool UseKeySize() const { return FModel.UseKeySize; }
    void SetUseKeySize(bool Value);
    // Stored only.
    bool SingleKeyMode = false;
    QString ClearValue;

    // Brackets nest; images are rebuilt again only once every BeginUpdate has its EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    TmyKeyboardKey* FindKeyByCode(uint16_t Code) const { return FModel.FindKeyByCode(Code); }
    TmyKeyboardKey* KeyAtPos(QPoint Point) const { return FModel.KeyAtPos(Point); }
    // Depends on the current widget height; in the tests 150 px on a five-row layout gives 30.
    int GetRowHeight() const { return FModel.GetRowHeight(height()); }
    void LayoutKeys();
    void RebuildKeyImages();
    void DoKeyClick(uint16_t Code);
    // How often the key images were rebuilt.
    int RebuildCount() const { return FRebuildCount; }

    // Receives the code the model reports for a clicked key, which already reflects the keyboard
    // state, e.g. 'Q' for the q key under Caps.
    std::function<void(TmyKeyboard* Sender, uint16_t Key)> OnKeyClick;
    std::function<void(TmyKeyboard* Sender)> OnClick;
    std::function<void(TmyKeyboard* Sender, QPainter& Canvas)> OnPaint;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void PaintKey(QPainter& P, const TmyKeyboardKey& Key);
    void RepaintKey(const TmyKeyboardKey* Key);

    TmyKeyboardModel FModel;
    QImage FKeyImage;
    TColor FPanelColor = clBlack;
    // Tints for key classes 0 to 3; entry 0 is also the plain key colour.
    std::array<TColor, 4> FClassColors;
    TColor FFontColor = clBlack;
    bool FMultiColored = false;
    // A QPointer, so it reads as null once the image list is destroyed, and painting then falls
    // back to captions.
    QPointer<TImageList> FImages;
    // Depth of BeginUpdate brackets; RebuildKeyImages does nothing while it is above zero.
    int FUpdateCount = 0;
    // Counts only rebuilds that actually ran, not deferred or skipped requests.
    int FRebuildCount = 0;
    // Filled by SliceSkinBitmap and reused by DrawSkinParts to stretch a frame to a key.
    TskinParts FParts;
    // Per class, the up and down frames cut from the tinted strip; null when there is no key
    // image.
    std::array<QImage, 4> FUp;
    std::array<QImage, 4> FDown;
};
