/*
 * Builds a skinned frame around a tree displayer: a caption panel, a list panel holding the tree,
 * four button panels and six scrollbars (large, small and glass, one of each per orientation).
 * Either the frame's own settings or the global ones, as chosen by GetSettings, flow through
 * ApplySettings into the tree model and the visibility flags. LayoutControls then decides which
 * controls show and places them. Showing or hiding a control can trigger another layout, and
 * FLayingOut and FLayoutDepth bound that recursion. Scroll buttons and bars drive the model
 * through StepClick and BarPositionChanged, while tree scroll and resize events call back into
 * UpdateButtons and SyncScrollBars; FSyncing stops those two directions from feeding each other.
 */
#include "ui/touch_lists/frame_list_tree.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>

#include "foundation/services/qz_font_list.h"
#include "platform/drawing/canvas.h"
#include "platform/drawing/fonts.h"
#include "skin/default_palette.h"
#include "skin/new_audio_tag_globals.h"
#include "skin/node_painting.h"
#include "skin/png_skin_artwork.h"
#include "skin/skin_settings.h"
#include "ui/new_html_label.h"
#include "ui/png_skin/png_button.h"
#include "ui/png_skin/png_panel.h"
#include "ui/png_skin/png_scrollbar.h"

// Returns the set's non-null bars in the order Large, Small, Glass. The active-set loops and
// FAllBars are built from it.
std::vector<TnewPNGScrollbar*> TframeListTreeScrollbarSet::List() const {
    std::vector<TnewPNGScrollbar*> out;
    for (TnewPNGScrollbar* b : {Large, Small, Glass})
        if (b) out.push_back(b);
    return out;
}

namespace {
// The caption panel and label take this height in pixels when the caption shows, and the list
// panel starts below it.
constexpr int kCaptionHeight = 37;

// Row painting without the application globals.
const TnewMediaDisplayOptions& FallbackOptions() {
    // The static options are filled exactly once by the lambda that initializes `made`. DrawNode
    // uses them whenever GetAudioTagGlobals returns null.
    static TnewMediaDisplayOptions o;
    static const bool made = [] {
        o.TextOffset = 8;
        o.SelectionColor = DefaultPalette::Accent;
        o.SelectedTextColor = DefaultPalette::Background;
        o.ShadeAlpha = 64;
        o.SelectionAlpha = 192;
        o.CornerRadius = 6;
        return true;
    }();
    (void)made;
    return o;
}

// The color and image ID are set between BeginUpdate and EndUpdate. The panel is parented to
// Parent, which owns it.
TnewPNGPanel* MakePanel(QWidget* Parent, const char* Name, const char* Image, TColor Color) {
    auto* p = new TnewPNGPanel(Parent);
    p->setObjectName(QLatin1String(Name));
    p->BeginUpdate();
    p->SetColor(Color);
    p->SkinImage().SetImageID(QLatin1String(Image));
    p->EndUpdate();
    return p;
}

// Every scroll button shares the "List.ScrollButton" skin and differs only in its glyph.
TnewPNGButton* MakeButton(QWidget* Parent, const char* Name, TpngGlyph Glyph) {
    auto* b = new TnewPNGButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->BeginUpdate();
    b->SetStretchDraw(true);
    b->SetColor(DefaultPalette::SurfaceRaised);
    b->SkinImage().SetImageID(QStringLiteral("List.ScrollButton"));
    b->Glyphs().SetDefaultImage(MakePngGlyph(Glyph));
    b->EndUpdate();
    return b;
}

// A thickness other than 48 gets a generated skin, and only bars at least 48 thick show their own
// buttons. Every bar starts hidden, and UpdateScrollBars and UpdateGlassBar decide later which
// bars show.
TnewPNGScrollbar* MakeBar(QWidget* Parent, const char* Name, TpsbLayout Layout, int Thickness) {
    auto* s = new TnewPNGScrollbar(Parent);
    s->setObjectName(QLatin1String(Name));
    s->BeginUpdate();
    s->SetLayout(Layout);
    if (Thickness != 48)
        s->SkinImage().SetDefaultImage(MakePngScrollbarSkin(Layout, Thickness, 48));
    s->SetShowButtons(Thickness >= 48);
    s->EndUpdate();
    s->EnsureSkin();
    s->hide();
    return s;
}
}  // namespace

TframeListTree::TframeListTree(QWidget* Parent) : TframeBASESkin(Parent) {
    setObjectName(QStringLiteral("frameListTree"));
    FpnlListCaption =
        MakePanel(this, "pnlListCaption", "List.CaptionBackground", DefaultPalette::SurfaceRaised);
    FlblListCaption = new TnewHTMLLabel(FpnlListCaption);
    FlblListCaption->setObjectName(QStringLiteral("lblListCaption"));
    FlblListCaption->SetFontID(QStringLiteral("list.caption"));
    FlblListCaption->SetFont(TFontData{DefaultPalette::FontName, 10, RGB(128, 255, 128), {fsBold}});
    FpnlList = MakePanel(this, "pnlList", "List.Background", DefaultPalette::Surface);
    FpnlList->SetTileDraw(true);

    FpnlScrollUp = MakePanel(FpnlList, "pnlScrollUp", "List.ScrollPanel", DefaultPalette::Surface);
    FpnlScrollDown =
        MakePanel(FpnlList, "pnlScrollDown", "List.ScrollPanel", DefaultPalette::Surface);
    FpnlScrollLeft =
        MakePanel(FpnlList, "pnlScrollLeft", "List.ScrollPanel", DefaultPalette::Surface);
    FpnlScrollRight =
        MakePanel(FpnlList, "pnlScrollRight", "List.ScrollPanel", DefaultPalette::Surface);
    // Each button panel holds a step button and a page button, and LayoutButtonPanel splits the
    // panel between them.
    FbtnScrollUp = MakeButton(FpnlScrollUp, "btnScrollUp", pgUp);
    FbtnPageUp = MakeButton(FpnlScrollUp, "btnPageUp", pgUp);
    FbtnScrollDown = MakeButton(FpnlScrollDown, "btnScrollDown", pgDown);
    FbtnPageDown = MakeButton(FpnlScrollDown, "btnPageDown", pgDown);
    FbtnScrollLeft = MakeButton(FpnlScrollLeft, "btnScrollLeft", pgLeft);
    FbtnPageLeft = MakeButton(FpnlScrollLeft, "btnPageLeft", pgLeft);
    FbtnScrollRight = MakeButton(FpnlScrollRight, "btnScrollRight", pgRight);
    FbtnPageRight = MakeButton(FpnlScrollRight, "btnPageRight", pgRight);

    FtvMain = new TtreeDisplayer2(FpnlList);
    FtvMain->setObjectName(QStringLiteral("tvMain"));
    FtvMain->SetTransparent(true);
    TtreeDisplayerModel& m = FtvMain->Model();
    // These are starting values. ApplySettings at the end of the constructor overwrites the item
    // size, the animation flag and percentages, and the auto-page timeout. AutoExpand,
    // SingleNodeExpand and the animate interval keep the values set here.
    m.SetDefaultItemSize(24);
    m.AnimateScroll = true;
    m.SetAnimateScrollStartPercentage(30);
    m.SetAnimateScrollStepPercentage(1);
    m.AutoExpand = true;
    m.SingleNodeExpand = true;
    m.SetDragScrollAutoPageTimeout(500);
    m.SetDrageScrollAnimateInterval(1);
    m.OnGetData = [](TnewTreenode2* n, intptr_t& v) { v = n->Value; };

    // The glass bars are children of FtvMain, so they overlay the nodes. The other four bars sit
    // in FpnlList and take space from the tree's area in LayoutControls.
    FsbarLargeV = MakeBar(FpnlList, "sbarLargeV", psbVertical, 48);
    FsbarSmallV = MakeBar(FpnlList, "sbarSmallV", psbVertical, 24);
    FsbarGlassV = MakeBar(FtvMain, "sbarGlassV", psbVertical, 24);
    FsbarLargeH = MakeBar(FpnlList, "sbarLargeH", psbHorizontal, 48);
    FsbarSmallH = MakeBar(FpnlList, "sbarSmallH", psbHorizontal, 24);
    FsbarGlassH = MakeBar(FtvMain, "sbarGlassH", psbHorizontal, 24);
    FVSet = {FsbarLargeV, FsbarSmallV, FsbarGlassV};
    FHSet = {FsbarLargeH, FsbarSmallH, FsbarGlassH};
    // FAllBars holds the three vertical bars followed by the three horizontal ones.
    FAllBars = FVSet.List();
    for (TnewPNGScrollbar* b : FHSet.List()) FAllBars.push_back(b);

    for (TnewPNGScrollbar* b : FAllBars) {
        b->SetFocusControl(FtvMain);
        // The bar is captured so BarPositionChanged knows which bar moved.
        b->SetOnPositionChange([this, b](QObject*) { BarPositionChanged(b); });
        // With animated scrolling on, the bar's step is replaced by StepClick and Handled is set.
        // Page kinds give Page=true and the DownRight kinds give Forward=true, so skPageUpLeft
        // becomes ScrollPageBackward. With animation off, Handled is left untouched.
        b->SetOnDoStep([this](QObject*, TscrollbarStepKind Kind, bool& Handled) {
            if (!FtvMain->Model().AnimateScroll) return;
            Handled = true;
            StepClick(Kind == skPageUpLeft || Kind == skPageDownRight,
                      Kind == skDownRight || Kind == skPageDownRight);
        });
    }
    // Each button becomes a fixed StepClick call. The Page and Forward values are copied into the
    // handler.
    auto click = [this](TnewPNGButton* b, bool Page, bool Forward) {
        b->SetOnClick([this, Page, Forward](QObject*) { StepClick(Page, Forward); });
    };
    click(FbtnPageDown, true, true);
    click(FbtnPageRight, true, true);
    click(FbtnPageUp, true, false);
    click(FbtnPageLeft, true, false);
    click(FbtnScrollDown, false, true);
    click(FbtnScrollRight, false, true);
    click(FbtnScrollUp, false, false);
    click(FbtnScrollLeft, false, false);

    FtvMain->SetOnDrawNode([this](QObject* S, TnewTreenode2* N, QPainter& C, const QRect& R,
                                  bool Mod) { DrawNode(S, N, C, R, Mod); });
    FtvMain->SetOnDrawBackground([this](QObject*, QPainter& C) { tvMainDrawBackground(C); });
    FtvMain->SetOnScroll([this](QObject*) { tvMainScroll(); });
    FtvMain->SetOnResize([this](QObject*) { UpdateButtons(); });
    FtvMain->SetOnSelectionChange([this](QObject*) {
        if (FOnSelectionChange) FOnSelectionChange(this);
    });
    FtvMain->SetOnClick([this](QObject*) {
        // Clicks on empty space, where there is no current node, are not forwarded.
        if (FtvMain->Model().Current() && FOnNodeClick) FOnNodeClick(this);
    });
    FtvMain->SetOnDblClick([this](QObject*) {
        // Double clicks depend on AllowDoubleClick from whichever settings are active.
        if (GetSettings().AllowDoubleClick && FtvMain->Model().Current() && FOnNodeDblClick)
            FOnNodeDblClick(this);
    });
    FtvMain->SetOnMouseUp([this](QObject*) { NotifyUserActivity(0); });

    // Three change sources are subscribed: the frame's own settings, the global list settings, and
    // the audio tag globals if they exist. FListeningGlobals records the last subscription so the
    // destructor removes only what was added.
    FOwnSettings.SetOnChange([this](TObject* S) { SettingsChanged(S); });
    GetGlobalListSettings().ChangeEvents()->Add(this, &TframeListTree::SettingsChanged);
    if (TaudioTagGlobals* globals = GetAudioTagGlobals()) {
        globals->ChangeEvents()->Add(this, &TframeListTree::GlobalsChanged);
        FListeningGlobals = true;
    }
    // AfterConstruction
    FOwnSettings.Assign(GetGlobalListSettings());
    ApplySettings(GetGlobalListSettings());
    LayoutControls();
}

// Stops the model's animation and then removes the subscriptions made in the constructor. The
// globals subscription is removed only if FListeningGlobals shows it was added.
TframeListTree::~TframeListTree() {
    FtvMain->Model().StopAnimation();
    GetGlobalListSettings().ChangeEvents()->Remove(this, &TframeListTree::SettingsChanged);
    if (TaudioTagGlobals* globals = GetAudioTagGlobals(); globals && FListeningGlobals)
        globals->ChangeEvents()->Remove(this, &TframeListTree::GlobalsChanged);
    // Clearing the handler means a later change of FOwnSettings no longer reaches this frame.
    FOwnSettings.SetOnChange(nullptr);
}

TframeListTreeSettings& TframeListTree::GetSettings() {
    return FUseGlobalSettings ? GetGlobalListSettings() : FOwnSettings;
}

// The settings are applied again only when the choice actually changes.
void TframeListTree::SetUseGlobalSettings(bool Value) {
    if (FUseGlobalSettings == Value) return;
    FUseGlobalSettings = Value;
    ApplySettings(GetSettings());
}

void TframeListTree::SettingsChanged(TObject* Sender) {
    // Any sender other than FOwnSettings is treated as the global settings. ApplySettings then
    // drops it unless it is the active one.
    ApplySettings(Sender == &FOwnSettings ? FOwnSettings : GetGlobalListSettings());
}

void TframeListTree::GlobalsChanged(TObject*) {
    // DrawNode paints with the globals' display options, so the tree's buffers are invalidated to
    // repaint with the new values.
    FtvMain->InvalidateBuffers();
}

// Only values above 10 override the settings' default item size. For example, 8 or 0 falls back to
// DefaultItemSize.
void TframeListTree::SetItemSize(int Value) {
    FItemSize = Value;
    ApplySettings(GetSettings());
}

void TframeListTree::ApplySettings(TframeListTreeSettings& S) {
    // A change notice from the inactive settings must not overwrite the active values.
    if (&S != &GetSettings()) return;
    const int b = S.ScrollButtonSize();
    FpnlScrollUp->resize(FpnlScrollUp->width(), b);
    FpnlScrollDown->resize(FpnlScrollDown->width(), b);
    FpnlScrollLeft->resize(b, FpnlScrollLeft->height());
    FpnlScrollRight->resize(b, FpnlScrollRight->height());
    // LockButtons and LockBarKind, when set, keep the button flags and bar kind from being
    // overwritten by the settings.
    if (!LockButtons) {
        FShowStepButtons = FShowPageButtons = S.ShowScrollButtons();
    }
    if (!LockBarKind) FScrollBarKind = S.ScrollBarKind();
    TtreeDisplayerModel& m = FtvMain->Model();
    m.DragScroll = S.DragScroll();
    m.DragScrollAutoPage = S.DragScrollAutoPage();
    m.SetDragScrollAutoPageTimeout(S.DragScrollAutoPageTimeout());
    m.SetDragScrollAutoPageDelta(S.DragScrollAutoPageDelta());
    m.AnimateScroll = S.AnimateScroll();
    m.SetAnimateScrollStartPercentage(S.AnimateScrollStartPercentage());
    m.SetAnimateScrollStepPercentage(S.AnimateScrollStepPercentage());
    FFlashColor = S.FlashColor;
    m.SetDefaultItemSize(FItemSize > 10 ? FItemSize : S.DefaultItemSize());
    // The image and its alignment change only when a picture is given. An empty picture only turns
    // the image off and leaves the previous one in place.
    if (!S.BackgroundPicture().isNull()) {
        FtvMain->BackgroundImage().SetDefaultImage(S.BackgroundPicture());
        FtvMain->SetBackgroundAlignV(S.BackgroundAlignV());
        FtvMain->SetBackgroundAlignH(S.BackgroundAlignH());
    }
    FtvMain->SetShowBackgroundImage(!S.BackgroundPicture().isNull());
    if (S.ClearButtonImages()) {
        // The runtime pictures of all six bars are reset, and so are both the skin and the glyph
        // of every PNG button under the frame, since findChildren searches recursively.
        for (TnewPNGScrollbar* bar : FAllBars) bar->SkinImage().SetRuntimePicture(QImage());
        for (TnewPNGButton* btn : findChildren<TnewPNGButton*>()) {
            btn->SkinImage().SetRuntimePicture(QImage());
            btn->Glyphs().SetRuntimePicture(QImage());
        }
    }
    // The button size, flags and bar kind all affect placement, so the layout is redone.
    LayoutControls();
}

void TframeListTree::SetLayout(TtreeLayout2 Value) {
    // Changing the layout switches the active set between horizontal and vertical, so the controls
    // are laid out again.
    FtvMain->Model().SetLayout(Value);
    LayoutControls();
}

void TframeListTree::SetScrollBarKind(uint8_t Value) {
    FScrollBarKind = Value;
    LayoutControls();
}
void TframeListTree::SetShowScrollBar(bool Value) {
    FShowScrollBar = Value;
    LayoutControls();
}
void TframeListTree::SetHideScrollBarWhenIdle(bool Value) {
    FHideScrollBarWhenIdle = Value;
    LayoutControls();
}
void TframeListTree::SetHideScrollButtonsWhenIdle(bool Value) {
    FHideScrollButtonsWhenIdle = Value;
    LayoutControls();
}
void TframeListTree::SetGlassScrollBarAlways(bool Value) {
    FGlassScrollBarAlways = Value;
    LayoutControls();
}
void TframeListTree::SetShowScrollButtons(bool Value) {
    FShowStepButtons = FShowPageButtons = Value;
    LayoutControls();
}
void TframeListTree::SetShowCaption(bool Value) {
    FShowCaption = Value;
    LayoutControls();
}
void TframeListTree::SetCaption(const QString& Value) {
    FlblListCaption->SetCaption(Value);
}

const TframeListTreeScrollbarSet& TframeListTree::ActiveSet() const {
    // Any layout other than horizontal uses the vertical set.
    return FtvMain->Model().Layout() == TtreeLayout2::tlHorizontal ? FHSet : FVSet;
}

bool TframeListTree::CanScroll() const {
    return FtvMain->Model().MaxScrollOffset() > 0;
}

// At most one of the four non-glass bars shows. It must be the active set's Small or Large bar
// matching FScrollBarKind, with FShowScrollBar on and either content to scroll or idle hiding off.
// For example, a vertical layout with sbkLarge, MaxScrollOffset 0 and idle hiding on hides all
// four.
void TframeListTree::UpdateScrollBars() {
    const auto& set = ActiveSet();
    const bool any = CanScroll() || !FHideScrollBarWhenIdle;
    bool changed = false;
    for (TnewPNGScrollbar* b : {FsbarLargeV, FsbarSmallV, FsbarLargeH, FsbarSmallH}) {
        const bool show = FShowScrollBar && any &&
                          ((b == set.Small && FScrollBarKind == sbkSmall) ||
                           (b == set.Large && FScrollBarKind == sbkLarge));
        // isVisibleTo(FpnlList) checks the bar's own visibility flag, so this comparison still
        // works while the frame itself is hidden.
        if (b->isVisibleTo(FpnlList) == show) continue;
        b->setVisible(show);
        changed = true;
    }
    SyncScrollBars();
    UpdateGlassBar();
    FtvMain->update();
    // A bar that comes or goes changes the nodes' area.
    if (changed && !FLayingOut) LayoutControls();
}

// The inactive set's glass bar is always hidden. The active one shows only for sbkGlass, with
// content to scroll, FShowScrollBar on, and focus inside the frame unless FGlassScrollBarAlways is
// set.
void TframeListTree::UpdateGlassBar() {
    const auto& set = ActiveSet();
    (&set == &FVSet ? FHSet : FVSet).Glass->hide();
    if (FScrollBarKind != sbkGlass) {
        set.Glass->hide();
        return;
    }
    const bool focused = FtvMain->hasFocus() || isAncestorOf(QApplication::focusWidget());
    const bool show = CanScroll() && FShowScrollBar && (focused || FGlassScrollBarAlways);
    // The glass bar gets its own buttons only when neither the up nor the left button panel shows.
    set.Glass->SetShowButtons(FpnlScrollUp->isHidden() && FpnlScrollLeft->isHidden());
    set.Glass->setVisible(show);
    // SyncScrollBars skips hidden bars, so a glass bar that has just appeared needs its range and
    // position set here.
    if (show) SyncScrollBars();
}

// FSyncing blocks re-entry and makes BarPositionChanged ignore the position changes made here.
// Each visible bar gets the range 0..MaxScrollOffset, a small step of one item, and a large step
// of one page, at least 1.
void TframeListTree::SyncScrollBars() {
    if (FSyncing) return;
    FSyncing = true;
    const TtreeDisplayerModel& m = FtvMain->Model();
    for (TnewPNGScrollbar* b : ActiveSet().List()) {
        if (b->isHidden()) continue;
        b->BeginUpdate();
        b->SetMinValue(0);
        b->SetMaxValue(m.MaxScrollOffset());
        b->setEnabled(m.MaxScrollOffset() > 0);
        b->Model().SetSmallStep(m.DefaultItemSize());
        b->Model().SetLargeStep(std::max(1, m.GetPageSize()));
        b->SetPositionQuiet(m.ScrollOffset(), false);
        b->EndUpdate();
    }
    FSyncing = false;
}

// Returns 0 for a horizontal layout, for hidden bars, and for the glass kind. Otherwise it returns
// the bar's width whether or not that bar is visible right now.
int TframeListTree::GetScrollBarWidth() const {
    if (FtvMain->Model().Layout() == TtreeLayout2::tlHorizontal || !FShowScrollBar) return 0;
    if (FScrollBarKind == sbkSmall) return FsbarSmallV->width();
    if (FScrollBarKind == sbkLarge) return FsbarLargeV->width();
    return 0;
}

// The panels for the current orientation show when either button kind is on and there is content
// to scroll or idle hiding is off. The buttons inside follow their own flags.
void TframeListTree::UpdateScrollButtons() {
    const bool vertical = FtvMain->Model().Layout() == TtreeLayout2::tlVertical;
    const bool show =
        (FShowStepButtons || FShowPageButtons) && (CanScroll() || !FHideScrollButtonsWhenIdle);
    bool changed = false;
    auto set = [&](QWidget* W, bool Visible) {
        // Only real visibility changes count, so changed triggers a relayout only when something
        // actually moved.
        if (W->isVisibleTo(W->parentWidget()) == Visible) return;
        W->setVisible(Visible);
        changed = true;
    };
    set(FpnlScrollUp, show && vertical);
    set(FpnlScrollDown, show && vertical);
    set(FpnlScrollLeft, show && !vertical);
    set(FpnlScrollRight, show && !vertical);
    for (TnewPNGButton* b : {FbtnPageUp, FbtnPageDown, FbtnPageLeft, FbtnPageRight})
        set(b, FShowPageButtons);
    for (TnewPNGButton* b : {FbtnScrollUp, FbtnScrollDown, FbtnScrollLeft, FbtnScrollRight})
        set(b, FShowStepButtons);
    if (changed && !FLayingOut) LayoutControls();
}

void TframeListTree::LayoutButtonPanel(TnewPNGPanel* Panel, TnewPNGButton* Step,
                                       TnewPNGButton* Page, bool Vertical, bool StepFirst) {
    // A page button takes a third of the panel when the step button shows.
    const int along = Vertical ? Panel->width() : Panel->height();
    const int cross = Vertical ? Panel->height() : Panel->width();
    const int page = Step->isVisibleTo(Panel) ? along / 3 : along;
    const int step = along - (Page->isVisibleTo(Panel) ? page : 0);
    // Worked example: a panel 300 wide with both buttons gives page 100 and step 200. With
    // StepFirst false the page button sits at 0 and the step button at 100. With StepFirst true
    // the step button sits at 0 and the page button at 200.
    int pagePos = StepFirst ? along - page : 0;
    int stepPos = StepFirst ? 0 : (Page->isVisibleTo(Panel) ? page : 0);
    if (Vertical) {
        Page->setGeometry(pagePos, 0, page, cross);
        Step->setGeometry(stepPos, 0, step, cross);
    } else {
        Page->setGeometry(0, pagePos, cross, page);
        Step->setGeometry(0, stepPos, cross, step);
    }
}

// The FLayingOut guard turns nested calls from the visibility updates into no-ops. The order of
// steps is: visibility, caption, list panel, button panels, non-glass bars, tree, and finally the
// glass overlays.
void TframeListTree::LayoutControls() {
    if (FLayingOut) return;
    FLayingOut = true;
    UpdateScrollButtons();
    // Bars first decide their visibility on the current view.
    UpdateScrollBars();
    int top = 0;
    FpnlListCaption->setVisible(FShowCaption);
    if (FShowCaption) {
        FpnlListCaption->setGeometry(0, 0, width(), kCaptionHeight);
        FlblListCaption->setGeometry(8, 0, std::max(0, width() - 16), kCaptionHeight);
        top = kCaptionHeight;
    }
    // The max(0, ...) keeps a frame shorter than the caption from getting a negative height.
    FpnlList->setGeometry(0, top, width(), std::max(0, height() - top));
    QRect area(0, 0, FpnlList->width(), FpnlList->height());
    const int b = GetSettings().ScrollButtonSize();
    if (FpnlScrollUp->isVisibleTo(FpnlList)) {
        FpnlScrollUp->setGeometry(0, 0, area.width(), b);
        FpnlScrollDown->setGeometry(0, area.height() - b, area.width(), b);
        // For example, a list 200 tall with b 40 leaves an area from 40 to 159, which is 120 tall.
        area.adjust(0, b, 0, -b);
        LayoutButtonPanel(FpnlScrollUp, FbtnScrollUp, FbtnPageUp, true, false);
        LayoutButtonPanel(FpnlScrollDown, FbtnScrollDown, FbtnPageDown, true, true);
    }
    if (FpnlScrollLeft->isVisibleTo(FpnlList)) {
        FpnlScrollLeft->setGeometry(0, 0, b, area.height());
        FpnlScrollRight->setGeometry(area.width() - b, 0, b, area.height());
        area.adjust(b, 0, -b, 0);
        LayoutButtonPanel(FpnlScrollLeft, FbtnScrollLeft, FbtnPageLeft, false, false);
        LayoutButtonPanel(FpnlScrollRight, FbtnScrollRight, FbtnPageRight, false, true);
    }
    for (TnewPNGScrollbar* bar : {FsbarLargeV, FsbarSmallV})
        if (bar->isVisibleTo(FpnlList)) {
            // QRect's right() is left+width-1, so the +1 is needed. For example, an area 300 wide
            // with a 24-pixel bar puts the bar at x=276.
            bar->setGeometry(area.right() + 1 - bar->width(), area.top(), bar->width(),
                             area.height());
            area.setRight(area.right() - bar->width());
        }
    for (TnewPNGScrollbar* bar : {FsbarLargeH, FsbarSmallH})
        if (bar->isVisibleTo(FpnlList)) {
            bar->setGeometry(area.left(), area.bottom() + 1 - bar->height(), area.width(),
                             bar->height());
            area.setBottom(area.bottom() - bar->height());
        }
    FtvMain->setGeometry(area);
    // A hidden frame gets no resize events until shown.
    FtvMain->Model().SetSize(area.width(), area.height());
    FsbarGlassV->setGeometry(FtvMain->width() - FsbarGlassV->width(), 0, FsbarGlassV->width(),
                             FtvMain->height());
    FsbarGlassH->setGeometry(0, FtvMain->height() - FsbarGlassH->height(), FtvMain->width(),
                             FsbarGlassH->height());
    FLayingOut = false;
    // FLayingOut is cleared first so that changes found by the follow-up updates can trigger a
    // real relayout.
    UpdateButtons();
    // The new area may change what there is to scroll (settles in one more pass).
    if (++FLayoutDepth < 3) {
        UpdateScrollButtons();
        UpdateScrollBars();
    }
    --FLayoutDepth;
}

// Backward buttons are disabled at offset 0 and forward buttons at MaxScrollOffset. When
// MaxScrollOffset is 0, all eight buttons are disabled.
void TframeListTree::UpdateButtons() {
    SyncScrollBars();
    const TtreeDisplayerModel& m = FtvMain->Model();
    const bool back = m.ScrollOffset() > 0, fwd = m.ScrollOffset() < m.MaxScrollOffset();
    FbtnScrollUp->setEnabled(back);
    FbtnScrollLeft->setEnabled(back);
    FbtnScrollDown->setEnabled(fwd);
    FbtnScrollRight->setEnabled(fwd);
    FbtnPageUp->setEnabled(back);
    FbtnPageLeft->setEnabled(back);
    FbtnPageDown->setEnabled(fwd);
    FbtnPageRight->setEnabled(fwd);
    UpdateGlassBar();
}

void TframeListTree::tvMainScroll() {
    // After a scroll, the bars' positions, the bars' visibility, the buttons and the user-activity
    // notice are all refreshed.
    UpdateButtons();
    UpdateScrollBars();
    UpdateScrollButtons();
    NotifyUserActivity(0);
}

void TframeListTree::StepClick(bool Page, bool Forward) {
    TtreeDisplayerModel& m = FtvMain->Model();
    // Any running animation is stopped before the new step is issued.
    m.StopAnimation();
    if (Page)
        Forward ? m.ScrollPageForward() : m.ScrollPageBackward();
    else
        Forward ? m.ScrollLineForward() : m.ScrollLineBackward();
    NotifyUserActivity(0);
    // Focus moves to the tree, which also counts as focus inside the frame for the glass bar.
    FtvMain->setFocus();
}

void TframeListTree::BarPositionChanged(TnewPNGScrollbar* Bar) {
    // Positions written by SyncScrollBars are ignored, which stops the model and the bar from
    // chasing each other.
    if (FSyncing) return;
    TtreeDisplayerModel& m = FtvMain->Model();
    if (Bar->IsScrolling()) m.StopAnimation();
    // The model's offset is set only when it differs from the bar's position.
    if (Bar->Position() != m.ScrollOffset()) m.SetScrollOffset(Bar->Position(), true);
}

intptr_t TframeListTree::GetSelectedValue() const {
    TnewTreenode2* n = FtvMain->Model().Current();
    // Returns 0 when there is no current node.
    return n ? n->GetValue() : 0;
}

// Walks only VisibleList and collects the values of selected nodes in list order. The vector is
// cleared first.
void TframeListTree::FillSelectedValues(std::vector<intptr_t>& Values) const {
    Values.clear();
    for (TnewTreenode2* n : FtvMain->Model().VisibleList())
        if (n->Selected) Values.push_back(n->GetValue());
}

QString TframeListTree::GetSelectedText() const {
    TnewTreenode2* n = FtvMain->Model().Current();
    return n ? GetNodeText(n) : QString();
}

// Gives the same walk as FillSelectedValues, but collects text and value pairs read straight from
// the node fields.
void TframeListTree::FillSelectedNamesValues(
    std::vector<std::pair<QString, intptr_t>>& List) const {
    List.clear();
    for (TnewTreenode2* n : FtvMain->Model().VisibleList())
        if (n->Selected) List.emplace_back(n->Text, n->Value);
}

QString TframeListTree::GetNodeText(TnewTreenode2* Node) const {
    return Node->GetText();
}

// When the glass bar is always on and showing, the text rectangle shrinks by its thickness, on the
// right for the vertical set or at the bottom for the horizontal one.
QRect TframeListTree::AdjustNodeRect(const QRect& R) const {
    const auto& set = ActiveSet();
    if (!FGlassScrollBarAlways || set.Glass->isHidden()) return R;
    if (&set == &FVSet) return R.adjusted(0, 0, -set.Glass->width(), 0);
    return R.adjusted(0, 0, 0, -set.Glass->height());
}

// Backgrounds and FOnDrawNode use the full rectangle R, while the text goes into the adjusted r.
// The text font and pen are fixed here.
void TframeListTree::DrawNode(QObject* Sender, TnewTreenode2* Node, QPainter& Canvas,
                              const QRect& R, bool ModItem) {
    TCanvas canvas(&Canvas);
    TaudioTagGlobals* globals = GetAudioTagGlobals();
    const TnewMediaDisplayOptions& opts = globals ? globals->DisplayOptions() : FallbackOptions();
    QRect r = AdjustNodeRect(R);
    if (Node->Selected) {
        PaintSelectedBackground(R, canvas, opts);
    } else if (ModItem && GetSettings().AlternateRowColor > 0) {
        PaintShadedBackground(GetSettings().AlternateRowColor, R, canvas, false, opts);
    }
    if (FOnDrawNode) FOnDrawNode(Sender, Node, Canvas, R);
    // The text inset is at least 8 pixels. For example, a TextOffset of 4 gives an inset of 8.
    if (!FGlassScrollBarAlways) r.setLeft(r.left() + std::max(8, opts.TextOffset));
    QString text = GetNodeText(Node);
    // FOnGetNodeFormat may rewrite the text before it is drawn.
    if (FOnGetNodeFormat) FOnGetNodeFormat(Node, text);
    Canvas.setFont(MakeFont(DefaultPalette::FontName, 14));
    Canvas.setPen(QColor(0xEE, 0xEE, 0xEE));
    Canvas.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

// Fade bands are drawn only when every bar is hidden and a vertical layout can scroll. The top
// band shows when scrolled away from the top, and the bottom band shows while more content lies
// below.
void TframeListTree::tvMainDrawBackground(QPainter& Canvas) {
    const TtreeDisplayerModel& m = FtvMain->Model();
    for (TnewPNGScrollbar* b : FAllBars)
        if (!b->isHidden()) return;
    if (m.Layout() != TtreeLayout2::tlVertical || m.MaxScrollTop() <= 0) return;
    auto band = [&](int Y, bool Top) {
        QLinearGradient g(0, Y, 0, Y + 10);
        const QColor c(0xE0, 0xE0, 0xE0, 128), clear(0xE0, 0xE0, 0xE0, 0);
        g.setColorAt(0, Top ? c : clear);
        g.setColorAt(1, Top ? clear : c);
        // Each 10-pixel gradient is filled twice, shifted 5 pixels left and right, which doubles
        // its density over the middle.
        for (int dx : {-5, 5}) Canvas.fillRect(QRect(dx, Y, FtvMain->width(), 10), g);
    };
    if (m.ScrollTop() > 0) band(0, true);
    if (m.ScrollTop() < m.MaxScrollTop()) band(FtvMain->height() - 10, false);
}

// Builds a stacked image: the current node at the top, with each other selected node half a row
// lower. For example, h=24 with two others gives a height of 48. The others are drawn from the
// bottom in reverse order, and the current node is drawn last so it lies on top.
QImage TframeListTree::MakeDragImage() {
    const TtreeDisplayerModel& m = FtvMain->Model();
    TnewTreenode2* cur = m.Current();
    if (!cur) return {};
    const int h = cur->Bounds.Bottom - cur->Bounds.Top;
    const int w = cur->Bounds.Right - cur->Bounds.Left;
    std::vector<TnewTreenode2*> others;
    if (m.MultiSelect)
        for (TnewTreenode2* n : m.VisibleList())
            if (n->Selected && n != cur) others.push_back(n);
    const int count = int(others.size()) + 1;
    // A single node keeps its own height, and every extra node adds h/2.
    const int height = count >= 2 ? h + (count - 1) * (h / 2) : h;
    QImage img(std::max(1, w), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    int bottom = height;
    for (auto it = others.rbegin(); it != others.rend(); ++it) {
        DrawNode(FtvMain, *it, p, QRect(0, bottom - h, w, h), false);
        bottom -= h / 2;
    }
    DrawNode(FtvMain, cur, p, QRect(0, 0, w, h), false);
    return img;
}

bool TframeListTree::StartNodeDrag(QPoint Pos) {
    TnewTreenode2* cur = FtvMain->Model().Current();
    // A drag starts only when Pos hits the current node.
    if (!cur || FtvMain->Model().NodeAtPos(Pos.x(), Pos.y()) != cur) return false;
    auto* drag = new QDrag(FtvMain);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-harmolina-node-value"),
                  QByteArray::number(qlonglong(cur->GetValue())));
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(MakeDragImage()));
    const TtreeDisplayerModel& m = FtvMain->Model();
    // Pos is in view coordinates. Adding the scroll offsets and subtracting the node's top-left
    // makes the hot spot relative to the node image.
    drag->setHotSpot(QPoint(Pos.x() + m.ScrollLeft() - cur->Bounds.Left,
                            Pos.y() + m.ScrollTop() - cur->Bounds.Top));
    // QDrag::exec blocks until the drop ends, and true is returned whatever the drop result.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    return true;
}

// The base skin is applied first. The tree then takes the "list.default" font if the skin has one,
// and the panel's color.
void TframeListTree::ApplySkin() {
    TframeBASESkin::ApplySkin();
    if (const TFontData* f = GetSkinSettings().FontList()->GetFontByName("list.default"))
        FtvMain->SetFont(*f);
    FtvMain->SetColor(FpnlList->Color());
    UpdateButtons();
}

// The caption and list panels are held for the whole skin update, and EndSkinUpdate releases them
// in the same order.
void TframeListTree::BeginSkinUpdate() {
    FpnlListCaption->BeginUpdate();
    FpnlList->BeginUpdate();
}

void TframeListTree::EndSkinUpdate() {
    FpnlListCaption->EndUpdate();
    FpnlList->EndUpdate();
}

void TframeListTree::resizeEvent(QResizeEvent* Event) {
    TframeBASESkin::resizeEvent(Event);
    // Every resize relayouts, which places the children by the new width and height.
    LayoutControls();
}
