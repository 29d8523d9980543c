#pragma once
// TcustomJaxoListBox: the owner-drawn touch list. It holds no items: the
// owner sets the row count and paints each row in OnPaintItem. The state
// and the touch rules live in the model (touch/jaxo_list_model.h); this
// widget feeds it Qt's pointer, wheel, key, focus and drag events, runs the
// auto-scroll timer, and paints: background colour, picture, OnPaint, the
// visible rows on their background buffers (normal, selected, alternate),
// the row buttons and the border. TjaxoListBox is the same control.
//
// Model events (OnItemIndexChange, OnScroll, OnGetButtonCount,
// OnClickButton, OnButtonDropDown, OnGetData) are set on Model().
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/drawing/canvas.h"
#include "platform/drawing/graphics_types.h"
#include "touch/jaxo_list_model.h"

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TverticalAlignment : uint8_t { vaTop, vaMiddle, vaBottom };

class TcustomJaxoListBox : public QWidget {
public:
    using TpaintItemEvent =
        std::function<void(TcustomJaxoListBox* Sender, int Index, const QRect& Rect,
                           TCanvas& Canvas, TjaxoListItemState State)>;
    using TpaintBGEvent =
        std::function<void(TcustomJaxoListBox* Sender, const QRect& Rect, TCanvas& Canvas)>;
    using TpaintButtonEvent = std::function<void(TcustomJaxoListBox* Sender, int Button,
                                                 const QRect& Rect, TCanvas& Canvas)>;
    using TnotifyEvent = std::function<void(TcustomJaxoListBox* Sender)>;

    explicit TcustomJaxoListBox(QWidget* Parent = nullptr);
    ~TcustomJaxoListBox() override;

    TjaxoListModel& Model() { return *FModel; }
    const TjaxoListModel& Model() const { return *FModel; }

    // ---- The model's main operations
    int ItemCount() const { return FModel->ItemCount(); }
    void SetItemCount(int Count) { FModel->SetItemCount(Count); }
    int ItemIndex() const { return FModel->ItemIndex(); }
    void SetItemIndex(int Index) { FModel->SetItemIndex(Index); }
    int TopIndex() const { return FModel->TopIndex(); }
    void SetTopIndex(int Index) { FModel->SetTopIndex(Index); }
    int ItemHeight() const { return FModel->ItemHeight(); }
    void SetItemHeight(int Value) { FModel->SetItemHeight(Value); }
    bool GetSelected(int Index) const { return FModel->GetSelected(Index); }
    void SetSelected(int Index, bool Value) { FModel->SetSelected(Index, Value); }
    int GetVisibleRowCount() const { return FModel->GetVisibleRowCount(); }
    int GetMaxTopIndex() const { return FModel->GetMaxTopIndex(); }
    int ItemAtPos(int X, int Y, bool NoClamp = false) const {
        return FModel->ItemAtPos(X, Y, NoClamp);
    }
    void BeginUpdate() { FModel->BeginUpdate(); }
    void EndUpdate() { FModel->EndUpdate(); }
    void BeginItemIndexChange() { FModel->BeginItemIndexChange(); }
    void EndItemIndexChange() { FModel->EndItemIndexChange(); }

    // ---- Look
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value);
    bool ChangeColorOnFocus() const { return FChangeColorOnFocus; }
    void SetChangeColorOnFocus(bool Value);
    // FocusColor while focused with ChangeColorOnFocus, else Color.
    TColor GetCurrentColor() const;
    const QImage& BackgroundImage() const { return FBackgroundImage; }
    void SetBackgroundImage(const QImage& Value);
    void SetImageHorzAlign(TAlignment Value);
    void SetImageVertAlign(TverticalAlignment Value);
    bool BorderVisible() const { return FBorderVisible; }
    void SetBorderVisible(bool Value);
    void SetBorderColor(TColor Value);
    // Values below 1 are ignored.
    void SetBorderWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    // Take the focus whenever the pointer moves over the list.
    bool TrackMouse = false;
    bool HasFocus() const { return FHasFocus; }

    // ---- Painting events
    TpaintItemEvent OnPaintItem;
    TpaintBGEvent OnPaintBG;
    TpaintBGEvent OnPaintSelBG;
    TpaintBGEvent OnPaintModBG;
    TpaintBGEvent OnPaint;
    TpaintButtonEvent OnPaintButton;
    TpaintButtonEvent OnPaintDownButton;
    // A tap on a row that neither scrolled nor opened the drop-down.
    TnotifyEvent OnClick;
    TnotifyEvent OnDblClick;
    // Drags over the list (the owner calls setAcceptDrops): accept or not,
    // and the drop.
    std::function<bool(TcustomJaxoListBox* Sender, QDropEvent* Event)> OnDragOver;
    std::function<void(TcustomJaxoListBox* Sender, QDropEvent* Event)> OnDragDrop;

    // The whole control as PaintList draws it.
    QImage Render();
    bool AutoScrolling() const { return FAutoScroll.isActive(); }

protected:
    // For a derived control with a model of its own.
    TcustomJaxoListBox(QWidget* Parent, std::unique_ptr<TjaxoListModel> Model);
    void PaintList(QPainter& Painter);
    virtual void PaintBackground(const QRect& Rect, TCanvas& Canvas);
    virtual void PaintSelBackground(const QRect& Rect, TCanvas& Canvas);
    virtual void DoPaintItem(int Index, const QRect& Rect, TjaxoListItemState State,
                             TCanvas& Canvas);

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void Init();
    void AutoScrollTick();

    std::unique_ptr<TjaxoListModel> FModel;
    TColor FColor = clBlack;
    TColor FFocusColor = clBlack;
    bool FChangeColorOnFocus = false;
    bool FHasFocus = false;
    QImage FBackgroundImage;
    TAlignment FImageHorzAlign = taLeftJustify;
    TverticalAlignment FImageVertAlign = vaTop;
    bool FBorderVisible = false;
    TColor FBorderColor = clBlack;
    int FBorderWidth = 1;
    QImage FRowNormal, FRowSelected, FRowAlternate;
    QTimer FAutoScroll;
    int FAutoScrollDirection = -1;
};

using TjaxoListBox = TcustomJaxoListBox;
