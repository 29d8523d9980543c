#pragma once
// TframeListTree: the skinned touch list frame. The pixel-scrolling tree
// (tvMain) sits in PNG panels with a caption, step and page buttons on both
// ends and one of three kinds of scroll bar (small, large, or a glass bar
// floating over the nodes), all kept in step with the tree. Frames share
// "Global List Settings" unless switched to their own.
#include <QImage>
#include <functional>
#include <vector>

#include "touch/frame_list_tree_settings.h"
#include "ui/skin_forms/frame_base_skin.h"
#include "ui/touch_lists/tree_displayer.h"

class TnewPNGPanel;
class TnewPNGButton;
class TnewPNGScrollbar;
class TnewHTMLLabel;
class TObject;

// The large, small and glass bar of one direction (not owned).
struct TframeListTreeScrollbarSet {
    TnewPNGScrollbar* Large = nullptr;
    TnewPNGScrollbar* Small = nullptr;
    TnewPNGScrollbar* Glass = nullptr;
    // Large, small, glass; missing ones left out.
    std::vector<TnewPNGScrollbar*> List() const;
};

class TframeListTree : public TframeBASESkin {
public:
    using TnotifyEvent = std::function<void(QObject* Sender)>;
    using TdrawNodeEvent =
        std::function<void(QObject* Sender, TnewTreenode2* Node, QPainter& Canvas, const QRect& R)>;

    explicit TframeListTree(QWidget* Parent = nullptr);
    ~TframeListTree() override;

    TtreeDisplayer2* tvMain() const { return FtvMain; }
    TnewPNGScrollbar* sbarLargeV() const { return FsbarLargeV; }
    TnewPNGScrollbar* sbarSmallV() const { return FsbarSmallV; }
    TnewPNGScrollbar* sbarGlassV() const { return FsbarGlassV; }
    TnewPNGScrollbar* sbarLargeH() const { return FsbarLargeH; }
    TnewPNGScrollbar* sbarSmallH() const { return FsbarSmallH; }
    TnewPNGScrollbar* sbarGlassH() const { return FsbarGlassH; }
    TnewPNGPanel* pnlListCaption() const { return FpnlListCaption; }
    TnewPNGPanel* pnlScrollUp() const { return FpnlScrollUp; }
    TnewPNGPanel* pnlScrollDown() const { return FpnlScrollDown; }
    TnewPNGPanel* pnlScrollLeft() const { return FpnlScrollLeft; }
    TnewPNGPanel* pnlScrollRight() const { return FpnlScrollRight; }
    TnewPNGButton* btnPageUp() const { return FbtnPageUp; }
    TnewPNGButton* btnPageDown() const { return FbtnPageDown; }
    TnewPNGButton* btnScrollUp() const { return FbtnScrollUp; }
    TnewPNGButton* btnScrollDown() const { return FbtnScrollDown; }
    TnewPNGButton* btnPageLeft() const { return FbtnPageLeft; }
    TnewPNGButton* btnPageRight() const { return FbtnPageRight; }
    TnewPNGButton* btnScrollLeft() const { return FbtnScrollLeft; }
    TnewPNGButton* btnScrollRight() const { return FbtnScrollRight; }
    TnewHTMLLabel* lblListCaption() const { return FlblListCaption; }

    // ---- Settings
    TframeListTreeSettings& GetSettings();
    TframeListTreeSettings& OwnSettings() { return FOwnSettings; }
    void SetOwnSettings(const TframeListTreeSettings& Value) { FOwnSettings.Assign(Value); }
    bool UseGlobalSettings() const { return FUseGlobalSettings; }
    void SetUseGlobalSettings(bool Value);
    virtual void ApplySettings(TframeListTreeSettings& Settings);
    int ItemSize() const { return FItemSize; }
    // 10 or less: the settings' size applies.
    void SetItemSize(int Value);
    // Kept from the settings when set.
    bool LockButtons = false;
    bool LockBarKind = false;

    // ---- Bars and buttons
    uint8_t ScrollBarKind() const { return FScrollBarKind; }
    void SetScrollBarKind(uint8_t Value);
    bool ShowScrollBar() const { return FShowScrollBar; }
    void SetShowScrollBar(bool Value);
    bool HideScrollBarWhenIdle() const { return FHideScrollBarWhenIdle; }
    void SetHideScrollBarWhenIdle(bool Value);
    bool HideScrollButtonsWhenIdle() const { return FHideScrollButtonsWhenIdle; }
    void SetHideScrollButtonsWhenIdle(bool Value);
    bool GlassScrollBarAlways() const { return FGlassScrollBarAlways; }
    void SetGlassScrollBarAlways(bool Value);
    void SetShowScrollButtons(bool Value);
    bool ShowStepButtons() const { return FShowStepButtons; }
    bool ShowPageButtons() const { return FShowPageButtons; }
    void SetShowCaption(bool Value);
    void SetCaption(const QString& Value);
    // The width the vertical bar takes beside the nodes.
    int GetScrollBarWidth() const;
    void UpdateScrollBars();
    void UpdateScrollButtons();
    void UpdateButtons();
    void SetLayout(TtreeLayout2 Value);
    // The nodes' area: inside the bars and buttons.
    void LayoutControls();

    // ---- Selection
    intptr_t GetSelectedValue() const;
    intptr_t GetSelectedValueUnless(bool Flag) const { return Flag ? 0 : GetSelectedValue(); }
    void FillSelectedValues(std::vector<intptr_t>& Values) const;
    int CountSelected() const { return FtvMain->Model().CountSelected(); }
    QString GetSelectedText() const;
    void FillSelectedNamesValues(std::vector<std::pair<QString, intptr_t>>& List) const;

    // ---- Drawing and dragging
    TColor FlashColor() const { return FFlashColor; }
    bool AllowDrop = false;
    // Rows of height H: H, or H + (n - 1) x (H div 2) for n >= 2 selected
    // nodes with multi-select; the current node on top.
    QImage MakeDragImage();
    // Starts a QDrag of the current node when the point lies on it.
    bool StartNodeDrag(QPoint Pos);

    void SetOnSelectionChange(TnotifyEvent Handler) { FOnSelectionChange = std::move(Handler); }
    void SetOnNodeClick(TnotifyEvent Handler) { FOnNodeClick = std::move(Handler); }
    void SetOnNodeDblClick(TnotifyEvent Handler) { FOnNodeDblClick = std::move(Handler); }
    void SetOnDrawNode(TdrawNodeEvent Handler) { FOnDrawNode = std::move(Handler); }
    void SetOnGetNodeFormat(std::function<void(TnewTreenode2*, QString&)> Handler) {
        FOnGetNodeFormat = std::move(Handler);
    }

    void ApplySkin() override;
    void BeginSkinUpdate() override;
    void EndSkinUpdate() override;

protected:
    virtual void DrawNode(QObject* Sender, TnewTreenode2* Node, QPainter& Canvas, const QRect& R,
                          bool ModItem);
    virtual QRect AdjustNodeRect(const QRect& R) const;
    virtual QString GetNodeText(TnewTreenode2* Node) const;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void SettingsChanged(TObject* Sender);
    void GlobalsChanged(TObject* Sender);
    void SyncScrollBars();
    void UpdateGlassBar();
    const TframeListTreeScrollbarSet& ActiveSet() const;
    bool CanScroll() const;
    void StepClick(bool Page, bool Forward);
    void BarPositionChanged(TnewPNGScrollbar* Bar);
    void tvMainScroll();
    void tvMainDrawBackground(QPainter& Canvas);
    void LayoutButtonPanel(TnewPNGPanel* Panel, TnewPNGButton* Step, TnewPNGButton* Page,
                           bool Vertical, bool StepFirst);

    TnewPNGPanel* FpnlListCaption = nullptr;
    TnewHTMLLabel* FlblListCaption = nullptr;
    TnewPNGPanel* FpnlList = nullptr;
    TnewPNGPanel *FpnlScrollUp, *FpnlScrollDown, *FpnlScrollLeft, *FpnlScrollRight;
    TnewPNGButton *FbtnScrollUp, *FbtnPageUp, *FbtnScrollDown, *FbtnPageDown;
    TnewPNGButton *FbtnScrollLeft, *FbtnPageLeft, *FbtnScrollRight, *FbtnPageRight;
    TnewPNGScrollbar *FsbarLargeV, *FsbarSmallV, *FsbarGlassV;
    TnewPNGScrollbar *FsbarLargeH, *FsbarSmallH, *FsbarGlassH;
    TtreeDisplayer2* FtvMain = nullptr;
    TframeListTreeScrollbarSet FVSet, FHSet;
    std::vector<TnewPNGScrollbar*> FAllBars;

    TframeListTreeSettings FOwnSettings;
    bool FUseGlobalSettings = true;
    int FItemSize = 0;
    bool FShowScrollBar = true;
    uint8_t FScrollBarKind = sbkGlass;
    bool FShowStepButtons = true, FShowPageButtons = true;
    bool FHideScrollBarWhenIdle = true;
    bool FHideScrollButtonsWhenIdle = false;
    bool FGlassScrollBarAlways = false;
    bool FShowCaption = true;
    bool FSyncing = false;
    bool FLayingOut = false;
    int FLayoutDepth = 0;
    TColor FFlashColor = RGB(0xB0, 0x60, 0x60);
    bool FListeningGlobals = false;

    TnotifyEvent FOnSelectionChange, FOnNodeClick, FOnNodeDblClick;
    TdrawNodeEvent FOnDrawNode;
    std::function<void(TnewTreenode2*, QString&)> FOnGetNodeFormat;
};
