/*
 * Builds a frameless, skinned dialog and runs one showing of it. TnewBaseSkinFormOptions carries
 * the caller's caption, buttons, placement, timeout and result fields. The form reads them through
 * GetOptions, which falls back to lazily made defaults. SetOptions drives ApplyOptions: it shows
 * or hides the header, footer and buttons before laying out the panels and placing the window,
 * since layout and preferred size count only visible parts. ShowSkinFormImpl picks a cached or new
 * form, then runs exec() or, for non-modal options, waits in a local event loop until
 * ShowingEnded, and afterwards resets the form.
 */
#include "ui/skin_forms/new_base_skin_form.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>

#include "skin/bitmap_skin_models.h"
#include "skin/default_palette.h"
#include "skin/hold_repeat.h"
#include "skin/new_audio_tag_globals.h"
#include "skin/png_skin_artwork.h"
#include "skin/skin_form_artwork.h"
#include "skin/skin_form_layout.h"
#include "skin/skin_settings.h"
#include "ui/new_html_label.h"
#include "ui/png_skin/png_button.h"
#include "ui/png_skin/png_panel.h"
#include "ui/skin_forms/frame_base_skin.h"

int DefaultSkinFormTimeOut = 30;

namespace {

// Built on first use; SetSkinFormLogo replaces it for every form shown afterwards.
QIcon& Logo() {
    static QIcon logo;
    return logo;
}

// A QPointer, so it turns null once the main form is destroyed, and SkinFormMainForm then returns
// nullptr.
QPointer<QWidget>& MainForm() {
    static QPointer<QWidget> form;
    return form;
}

constexpr int kDefaultButtonHeight = 54;
constexpr int kResizeBorder = 10;
constexpr int kCaptionMargin = 4;

// Falls back to 54 without globals, then clamps to 8..400; a stored 1000 gives 400 and 0 gives 8.
int GlobalButtonHeight() {
    const TaudioTagGlobals* globals = GetAudioTagGlobals();
    const int height = globals ? globals->ButtonHeight() : kDefaultButtonHeight;
    return std::clamp(height, 8, 400);
}

// A widget's bounds on the screen (a window's client area).
QRect ScreenBounds(const QWidget* W) {
    if (!W) return QRect();
    if (W->isWindow()) return W->geometry();
    return QRect(W->mapToGlobal(QPoint(0, 0)), W->size());
}

// Tries the screen under the point, then the primary screen, then a fixed 1024 x 768 rectangle
// when no screen is known.
QRect ScreenAt(QPoint At) {
    if (QScreen* s = QGuiApplication::screenAt(At)) return s->geometry();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 1024, 768);
}

// Made once, on first use, and shared by every form as the fallback edge image.
const QImage& WindowEdgeImage() {
    static const QImage image = MakePngPanelSkin(QSize(32, 32), 6);
    return image;
}

// isHidden() is the widget's own hidden flag, so this works while the dialog itself is hidden.
// setVisible runs only when the flag differs from what is wanted, which avoids needless show and
// hide events.
void SetShown(QWidget* W, bool Visible) {
    if (W->isHidden() == Visible) W->setVisible(Visible);
}

}  // namespace

void SetSkinFormLogo(const QIcon& Value) {
    Logo() = Value;
}

const QIcon& SkinFormLogo() {
    return Logo();
}

void SetSkinFormMainForm(QWidget* Form) {
    MainForm() = Form;
}

QWidget* SkinFormMainForm() {
    return MainForm();
}

// ---- TnewBaseSkinFormOptions ---------------------------------------------------

TnewBaseSkinFormOptions::TnewBaseSkinFormOptions() = default;

void TnewBaseSkinFormOptions::SetCaption(const QString& Value) {
    FCaption = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetButtons(uint8_t Value) {
    // Bits outside the five known buttons are dropped.
    FButtons = Value & (sfbOK | sfbCancel | sfbClose | sfbMaximize | sfbMinimize);
    Changed();
}

// Non-modal clears every button; going back to modal adds OK and Cancel and keeps any Close,
// Maximize or Minimize bits.
void TnewBaseSkinFormOptions::SetNonModal(bool Value) {
    FNonModal = Value;
    if (Value)
        FButtons = 0;
    else
        FButtons |= sfbOK | sfbCancel;
    Changed();
}

void TnewBaseSkinFormOptions::SetDimParent(bool Value) {
    FDimParent = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetParentForm(QWidget* Value) {
    FParentForm = Value;
    Changed();
}

QWidget* TnewBaseSkinFormOptions::GetParentForm() const {
    // Falls back to the main form when no parent was set or the set one has been destroyed.
    return FParentForm ? FParentForm.data() : SkinFormMainForm();
}

void TnewBaseSkinFormOptions::SetX(int Value) {
    FX = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetY(int Value) {
    FY = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetAlwaysNewInstance(bool Value) {
    FAlwaysNewInstance = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetOKCaption(const QString& Value) {
    FOKCaption = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetCancelCaption(const QString& Value) {
    FCancelCaption = Value;
    Changed();
}

QString TnewBaseSkinFormOptions::GetCancelCaption() const {
    if (!FCancelCaption.isEmpty()) return FCancelCaption;
    // Without a set caption, the wording follows the OK bit: Cancel beside OK, and Close when
    // Cancel stands alone.
    return (FButtons & sfbOK) ? QStringLiteral("Cancel") : QStringLiteral("Close");
}

void TnewBaseSkinFormOptions::SetOwnerForm(QWidget* Value) {
    FOwnerForm = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetWidth(int Value) {
    FWidth = Value;
    Changed();
}

void TnewBaseSkinFormOptions::SetHeight(int Value) {
    FHeight = Value;
    Changed();
}

// The fields are written directly, inside BeginUpdate/EndUpdate, rather than through SetX, SetY
// and SetWidth. They are a snapshot, so moving the anchor later does not move the dialog. Example:
// a 120-wide control whose bottom-left is at (300, 200) on screen gives X 300, Y 200 and Width
// 120. With no control, the cursor position and a width of 250 are used.
void TnewBaseSkinFormOptions::SetAnchorControl(QWidget* Value) {
    FAnchorControl = Value;
    BeginUpdate();
    if (Value) {
        const QPoint at = Value->mapToGlobal(QPoint(0, Value->height()));
        FX = at.x();
        FY = at.y();
        FWidth = Value->width();
    } else {
        const QPoint at = QCursor::pos();
        FX = at.x();
        FY = at.y();
        FWidth = 250;
    }
    EndUpdate();
}

// FitToForm uses the bounds of the main form, or of the explicit parent form unless FitToMainForm
// is set. A negative X or Y, or a dimmed parent, uses the screen under the parent's center.
// Otherwise it uses the screen containing (X, Y). A case whose widget is missing falls through to
// the primary screen. Example: X = -1 with a parent at (100, 100) sized 400 x 300 picks the screen
// holding (299, 249).
QRect TnewBaseSkinFormOptions::AvailableRect() const {
    QWidget* parent = GetParentForm();
    if (FitToForm) {
        QWidget* form = (FitToMainForm || !FParentForm) ? SkinFormMainForm() : parent;
        if (form) return ScreenBounds(form);
    } else if (FX < 0 || FY < 0 || FDimParent) {
        if (parent) return ScreenAt(ScreenBounds(parent).center());
    } else {
        return ScreenAt(QPoint(FX, FY));
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 1024, 768);
}

void TnewBaseSkinFormOptions::PositionForm(TfrmNewBaseSkinForm* Form) {
    if (!Form) return;
    TformPlacement placement;
    placement.Available = AvailableRect();
    QWidget* parent = GetParentForm();
    // With no parent, or with the form as its own parent, the available rectangle is used as the
    // parent bounds.
    placement.Parent = parent && parent != Form ? ScreenBounds(parent) : placement.Available;
    placement.X = FX;
    placement.Y = FY;
    placement.AnchorMode = AnchorMode;
    placement.DimParent = FDimParent;
    placement.PreferredWidth = Form->GetPreferredWidth();
    placement.PreferredHeight = Form->GetPreferredHeight();
    const QRect bounds = PositionFormRect(placement);
    // Geometry is set only when it changes, so an unchanged placement sends no move or resize
    // events.
    if (Form->geometry() != bounds) Form->setGeometry(bounds);
}

// ---- TfrmNewBaseSkinForm -------------------------------------------------------

TfrmNewBaseSkinForm::TfrmNewBaseSkinForm(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmNewBaseSkinForm"));
    resize(434, 320);

    // Each panel gets a fallback color, a skin image ID and the color name to tint with, all set
    // between BeginUpdate and EndUpdate.
    auto panel = [](QWidget* Parent, const char* Name, const char* Image, const char* Tint,
                    TColor Color) {
        auto* p = new TnewPNGPanel(Parent);
        p->setObjectName(QLatin1String(Name));
        p->BeginUpdate();
        p->SetColor(Color);
        p->SkinImage().SetImageID(QLatin1String(Image));
        p->SkinImage().SetColorName(QLatin1String(Tint));
        p->EndUpdate();
        return p;
    };
    // pnlForm covers the whole dialog and holds the other panels, so its edge frames the window.
    FpnlForm = panel(this, "pnlForm", "Global.WindowEdge", "Global.Panel", DefaultPalette::Border);
    FpnlForm->SkinImage().SetStretch(true);
    // A thin window edge unless the skin has one.
    FpnlForm->SkinImage().SetDefaultImage(WindowEdgeImage());
    FpnlForm->SetTransparent(true);
    // Mouse tracking lets FormMouseMove change the cursor over the border with no button held.
    FpnlForm->setMouseTracking(true);
    FpnlForm->installEventFilter(this);
    FpnlHeader = panel(FpnlForm, "pnlHeader", "Global.Panel", "Global.WindowTitle",
                       DefaultPalette::SurfaceRaised);
    FpnlFooter =
        panel(FpnlForm, "pnlFooter", "Global.Panel", "Global.Panel", DefaultPalette::Surface);
    FpnlBody = panel(FpnlForm, "pnlBody", "Global.Panel", "Global.Panel", DefaultPalette::Surface);
    // Header and footer resizes go through eventFilter so their buttons are placed again.
    FpnlHeader->installEventFilter(this);
    FpnlFooter->installEventFilter(this);

    FimgLogo = new QLabel(FpnlHeader);
    FimgLogo->setObjectName(QStringLiteral("imgLogo"));
    FimgLogo->resize(33, 33);
    FimgLogo->setAlignment(Qt::AlignCenter);
    // Hidden until ApplyOptions finds a logo.
    FimgLogo->hide();

    FlblWindowCaption = new TnewHTMLLabel(FpnlHeader);
    FlblWindowCaption->setObjectName(QStringLiteral("lblWindowCaption"));
    // Font, alignment and wrapping are set between BeginLoading and Loaded.
    FlblWindowCaption->BeginLoading();
    FlblWindowCaption->SetFont(TFontData{DefaultPalette::FontName, 14, DefaultPalette::Text, {}});
    FlblWindowCaption->SetFontID(QStringLiteral("global.windowtitle"));
    FlblWindowCaption->SetAlignH(dahLeft);
    FlblWindowCaption->SetAlignV(davMiddle);
    FlblWindowCaption->SetAllowWrap(false);
    FlblWindowCaption->SetLabelAutoSize(false);
    FlblWindowCaption->Loaded();
    FlblWindowCaption->setMouseTracking(true);
    FlblWindowCaption->installEventFilter(this);

    auto windowButton = [this](const char* Name, const char* Glyph, const QImage& Glyphs) {
        auto* b = new TnewPNGButton(FpnlHeader);
        b->setObjectName(QLatin1String(Name));
        b->BeginUpdate();
        b->SetStretchDraw(true);
        b->SetColor(DefaultPalette::SurfaceRaised);
        b->SkinImage().SetImageID(QStringLiteral("Global.SmallButton"));
        b->SkinImage().SetColorName(QStringLiteral("Global.Button"));
        b->Glyphs().SetDefaultImage(Glyphs);
        b->Glyphs().SetImageID(QLatin1String(Glyph));
        b->Glyphs().SetColorName(QStringLiteral("Global.WindowIcon"));
        b->EndUpdate();
        return b;
    };
    FbtnClose = windowButton("btnClose", "Global.WindowClose", MakeWindowGlyphs({wgClose}));
    FbtnMaximize = windowButton("btnMaximize", "Global.WindowMaximize",
                                MakeWindowGlyphs({wgMaximize, wgRestore}));
    // Two states, one for each glyph in its strip: maximize and restore.
    FbtnMaximize->SetStateCount(2);
    FbtnMinimize =
        windowButton("btnMinimize", "Global.WindowMinimize", MakeWindowGlyphs({wgMinimize}));
    FbtnClose->SetOnClick([this](QObject*) { btnCloseClick(); });
    FbtnMaximize->SetOnClick([this](QObject*) { btnMaximizeClick(); });
    FbtnMinimize->SetOnClick([this](QObject*) { btnMinimizeClick(); });

    auto footerButton = [this](const char* Name, const char* Caption) {
        auto* b = new TnewPNGButton(FpnlFooter);
        b->setObjectName(QLatin1String(Name));
        b->BeginUpdate();
        b->SetStretchDraw(true);
        b->SetColor(DefaultPalette::SurfaceRaised);
        b->SetFont(TFontData{DefaultPalette::FontName, 13, DefaultPalette::Text, {}});
        b->SetFontID(QStringLiteral("global.windowbutton"));
        b->SetCaption(QLatin1String(Caption));
        b->SkinImage().SetImageID(QStringLiteral("Global.Button"));
        b->SkinImage().SetColorName(QStringLiteral("Global.Button"));
        // Starting width; ArrangeFooterButtons reads each button's width when it places the
        // button.
        b->resize(89, 50);
        b->EndUpdate();
        return b;
    };
    FbtnOK = footerButton("btnOK", "OK");
    FbtnCancel = footerButton("btnCancel", "Cancel");
    FbtnOK->SetOnClick([this](QObject*) { btnOKClick(); });
    FbtnCancel->SetOnClick([this](QObject*) { btnCancelClick(); });

    FTimer1 = NewTickTimer();
    FTimer1->SetOnTick([this] { Timer1Timer(); });

    // FormCreate
    GetSkinSettings().ChangeEvents()->Add(this, &TfrmNewBaseSkinForm::SkinSettingsChanged);
    if (TaudioTagGlobals* globals = GetAudioTagGlobals()) {
        globals->ChangeEvents()->Add(this, &TfrmNewBaseSkinForm::GlobalsChanged);
        globals->ActivityEvents().Add(this, &TfrmNewBaseSkinForm::UserActivity);
        FListeningGlobals = true;
    }
    FDimOverlay = new TfrmDimmable(this);
    // Runs after every child exists. Reposition is skipped here because no options are set yet and
    // the dialog is hidden.
    ApplySkin();
}

// Stops the timer and unsubscribes, so no tick or change event reaches a destroyed form.
TfrmNewBaseSkinForm::~TfrmNewBaseSkinForm() {
    FTimer1->Stop();
    GetSkinSettings().ChangeEvents()->Remove(this, &TfrmNewBaseSkinForm::SkinSettingsChanged);
    if (TaudioTagGlobals* globals = GetAudioTagGlobals(); globals && FListeningGlobals) {
        globals->ChangeEvents()->Remove(this, &TfrmNewBaseSkinForm::GlobalsChanged);
        globals->ActivityEvents().Remove(this, &TfrmNewBaseSkinForm::UserActivity);
    }
}

// Options set by the caller win. Otherwise CreateOptions makes a default object the first time one
// is needed, and the form owns it. The const_cast allows this lazy creation from a const method.
TnewBaseSkinFormOptions* TfrmNewBaseSkinForm::GetOptions() const {
    if (FOptions) return FOptions;
    if (!FDefaultOptions) {
        auto* self = const_cast<TfrmNewBaseSkinForm*>(this);
        self->FDefaultOptions.reset(self->CreateOptions());
    }
    return FDefaultOptions.get();
}

TnewBaseSkinFormOptions* TfrmNewBaseSkinForm::CreateOptions() {
    return new TnewBaseSkinFormOptions;
}

// The form does not take ownership; ResetState drops the pointer at the end of each showing.
void TfrmNewBaseSkinForm::SetOptions(TnewBaseSkinFormOptions* Options) {
    FOptions = Options;
    ApplyOptions();
}

void TfrmNewBaseSkinForm::ResetState() {
    FOptions = nullptr;
    FAccepted = false;
    FCancelled = false;
}

// Visibility is settled first, because LayoutPanels, LayoutHeader and the preferred sizes count
// only visible parts. The footer shows only with OK or Cancel, and the logo only when one is set
// and the dialog is modal. The descendant hooks run next, then layout, then the window is placed.
void TfrmNewBaseSkinForm::ApplyOptions() {
    TnewBaseSkinFormOptions* o = GetOptions();
    const uint8_t buttons = o->Buttons();
    SetShown(FbtnOK, buttons & sfbOK);
    SetShown(FbtnCancel, buttons & sfbCancel);
    SetShown(FbtnClose, buttons & sfbClose);
    SetShown(FbtnMaximize, buttons & sfbMaximize);
    SetShown(FbtnMinimize, buttons & sfbMinimize);
    SetShown(FpnlFooter, buttons & (sfbOK | sfbCancel));
    SetShown(FpnlHeader, o->HasCaption());

    FbtnOK->SetCaption(o->OKCaption().isEmpty() ? QStringLiteral("OK") : o->OKCaption());
    FbtnCancel->SetCaption(o->GetCancelCaption());
    FlblWindowCaption->SetCaption(o->Caption());

    const bool hasLogo = !SkinFormLogo().isNull();
    if (hasLogo) FimgLogo->setPixmap(SkinFormLogo().pixmap(QSize(33, 33)));
    SetShown(FimgLogo, hasLogo && !o->NonModal());

    DoApplyOptions();
    PopulateContent();
    LayoutPanels();
    Reposition();
}

void TfrmNewBaseSkinForm::Reposition() {
    GetOptions()->PositionForm(this);
    // A hidden window gets its resize event only when shown.
    LayoutPanels();
    AfterPosition();
}

// Header and footer heights follow the global button height and the footer's edge, so a globals
// change must come through here to resize them.
void TfrmNewBaseSkinForm::ApplySkin() {
    ApplySkinToFrames(this);
    GetSkinSettings().ApplySkin(this);
    FpnlForm->InvalidateBuffers();
    const int buttonHeight = GlobalButtonHeight();
    FFooterHeight = SkinFormFooterHeight(FpnlFooter->GetEdgeHeight(), buttonHeight);
    FHeaderHeight = SkinFormHeaderHeight(buttonHeight);
    LayoutPanels();
    // Before the first showing the options may still be a descendant's.
    if (FOptions || isVisible()) Reposition();
}

// The header takes the top FHeaderHeight rows, the footer the bottom FFooterHeight rows, and the
// body the rest, clamped at 0. QRect's bottom is inclusive, hence the +1. Example: a 320-high
// client at top 0 has bottom 319. A 40-high header moves the top to 40, and a 60-high footer sits
// at y 260 and ends the client at 259, which leaves the body 220 high.
void TfrmNewBaseSkinForm::LayoutPanels() {
    FpnlForm->setGeometry(rect());
    QRect client = FpnlForm->AdjustClientRect(FpnlForm->rect());
    if (!FpnlHeader->isHidden()) {
        FpnlHeader->setGeometry(client.left(), client.top(), client.width(), FHeaderHeight);
        client.setTop(client.top() + FHeaderHeight);
    }
    if (!FpnlFooter->isHidden()) {
        FpnlFooter->setGeometry(client.left(), client.bottom() + 1 - FFooterHeight, client.width(),
                                FFooterHeight);
        client.setBottom(client.bottom() - FFooterHeight);
    }
    FpnlBody->setGeometry(client.left(), client.top(), client.width(),
                          std::max(0, client.height()));
    LayoutHeader();
    ArrangeFooterButtons();
}

// Window buttons are squares as high as the header, laid from the right in the order Close,
// Maximize, Minimize. The logo sits at the left, centered vertically, and the caption fills the
// gap with a 4-pixel margin on each side. Example: a 300 x 30 header with three buttons and no
// logo puts the caption at x 4, 202 wide.
void TfrmNewBaseSkinForm::LayoutHeader() {
    // The header is too low for its frame to inset the buttons.
    const QRect r = FpnlHeader->rect();
    int right = r.right() + 1;
    for (TnewPNGButton* b : {FbtnClose, FbtnMaximize, FbtnMinimize}) {
        if (b->isHidden()) continue;
        b->setGeometry(right - r.height(), r.top(), r.height(), r.height());
        right -= r.height();
    }
    int left = r.left();
    if (!FimgLogo->isHidden()) {
        FimgLogo->move(left, r.top() + (r.height() - FimgLogo->height()) / 2);
        left += FimgLogo->width();
    }
    FlblWindowCaption->setGeometry(left + kCaptionMargin, r.top(),
                                   std::max(0, right - left - 2 * kCaptionMargin), r.height());
}

void TfrmNewBaseSkinForm::ArrangeFooterButtons() {
    const int height = GlobalButtonHeight();
    const QRect client = FpnlFooter->rect();
    // The leading :: calls the free function of the same name, not this method.
    const TfooterButtons place =
        ::ArrangeFooterButtons(client.size(), FbtnOK->width(), FbtnCancel->width(), height,
                               !FbtnOK->isHidden(), !FbtnCancel->isHidden());
    if (!FbtnOK->isHidden()) FbtnOK->setGeometry(place.OK);
    if (!FbtnCancel->isHidden()) FbtnCancel->setGeometry(place.Cancel);
}

// The sum of the frame edges and the visible sections, but never less than the options' Height.
int TfrmNewBaseSkinForm::GetPreferredHeight() {
    int height = FpnlForm->GetEdgeHeight();
    if (!FpnlFooter->isHidden()) height += FFooterHeight;
    if (!FpnlHeader->isHidden()) height += FHeaderHeight;
    if (!FpnlBody->isHidden()) height += FpnlBody->GetEdgeHeight();
    return std::max(height, GetOptions()->Height());
}

// Without a caption only the edges count. With one, it adds the caption's text width (after a
// Rebuild, so sizeHint is current), one header height per visible window button, the logo's width
// whenever a logo is set, and the margins. The sum is kept in 64 bits and capped at 2^20 before
// the int conversion, and the options' Width is the floor.
int TfrmNewBaseSkinForm::GetPreferredWidth() {
    const TnewBaseSkinFormOptions* o = GetOptions();
    int64_t width = FpnlForm->GetEdgeWidth();
    if (!o->HasCaption()) {
        if (!FpnlBody->isHidden()) width += FpnlBody->GetEdgeWidth();
    } else {
        width += FpnlHeader->GetEdgeWidth();
        FlblWindowCaption->Rebuild();
        width += FlblWindowCaption->sizeHint().width();
        for (TnewPNGButton* b : {FbtnClose, FbtnMaximize, FbtnMinimize})
            if (!b->isHidden()) width += FHeaderHeight;
        if (!SkinFormLogo().isNull()) width += FimgLogo->width();
        width += 2 * kCaptionMargin + 8;
    }
    return int(std::min<int64_t>(std::max<int64_t>(width, o->Width()), 1 << 20));
}

// Acts only when the dialog can be ended: shown modally, non-modal by its options, offering Cancel
// or Close, or closing on accept. A refusal sets Result to -1 and leaves the dialog open. A
// granted accept ends a modal exec() with 1, and its ShowingEnded ends a non-modal wait.
void TfrmNewBaseSkinForm::AcceptForm(bool Allow) {
    const bool guard = FModalShowing || (FOptions && FOptions->NonModal()) ||
                       !FbtnCancel->isHidden() || !FbtnClose->isHidden() || CloseOnAccept();
    if (!guard) return;
    QueryAccept(Allow);
    FAccepted = Allow;
    if (!Allow) {
        GetOptions()->Result = -1;
        return;
    }
    if (FModalShowing)
        done(1);
    else if (CloseOnAccept())
        close();
    emit ShowingEnded();
}

// Same guard as AcceptForm, without CloseOnAccept; a granted cancel ends a modal exec() with 2 and
// emits ShowingEnded.
void TfrmNewBaseSkinForm::CancelForm(bool Allow) {
    const bool guard = FModalShowing || (FOptions && FOptions->NonModal()) ||
                       !FbtnCancel->isHidden() || !FbtnClose->isHidden();
    if (!guard) return;
    QueryCancel(Allow);
    FCancelled = Allow;
    if (!Allow) {
        GetOptions()->Result = -1;
        return;
    }
    if (FModalShowing) done(2);
    emit ShowingEnded();
}

void TfrmNewBaseSkinForm::done(int Result) {
    // exec() answers OK (1) or Cancel (2) only.
    QDialog::done(Result == 1 ? 1 : 2);
}

void TfrmNewBaseSkinForm::reject() {
    // Escape and the window system's close end up here.
    const bool wasCancelled = FCancelled;
    CancelForm(true);
    // CancelForm ends only a modal showing by itself, so a non-modal dialog newly cancelled here
    // is hidden with result 2. wasCancelled keeps a later reject from hiding it again.
    if (FCancelled && !wasCancelled && !FModalShowing && isVisible()) QDialog::done(2);
}

void TfrmNewBaseSkinForm::btnOKClick() {
    GetOptions()->Result = GetOptions()->OKResult;
    AcceptForm(true);
}

void TfrmNewBaseSkinForm::btnCancelClick() {
    GetOptions()->Result = GetOptions()->CancelResult;
    CancelForm(true);
}

// Ends the dialog without CancelForm, so QueryCancel does not run and Result keeps its value.
void TfrmNewBaseSkinForm::btnCloseClick() {
    if (FModalShowing)
        done(2);
    else
        close();
}

void TfrmNewBaseSkinForm::btnMaximizeClick() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    // The checked state follows the window state after the switch.
    FbtnMaximize->SetChecked(isMaximized());
}

// Without MinimizeApplication only this dialog minimizes. With it, a modal showing is accepted
// with MinimizeRequested set, and ShowSkinFormImpl minimizes the main form once the dialog has
// ended. Otherwise the main form minimizes at once. With no main form, nothing happens.
void TfrmNewBaseSkinForm::btnMinimizeClick() {
    TnewBaseSkinFormOptions* o = GetOptions();
    if (!o->MinimizeApplication) {
        showMinimized();
        return;
    }
    QWidget* main = SkinFormMainForm();
    if (FModalShowing && main) {
        o->MinimizeRequested = true;
        AcceptForm(true);
    } else if (main) {
        main->showMinimized();
    }
}

// A hidden dialog stops its own timer. Elapsed milliseconds saturate at INT32_MAX, and the dialog
// cancels once they exceed TimeOut seconds. Example: with TimeOut 30 and 1000-ms ticks, tick 30
// reaches 30000, which is not above 30000, so tick 31 cancels.
void TfrmNewBaseSkinForm::Timer1Timer() {
    if (!isVisible()) {
        FTimer1->Stop();
        return;
    }
    FElapsed = int(std::min<int64_t>(int64_t(FElapsed) + FTimer1->Interval(), INT32_MAX));
    const int timeOut = GetOptions()->TimeOut;
    if (timeOut > 0 && int64_t(timeOut) * 1000 < FElapsed) CancelForm(true);
}

// Activity restarts the countdown, but only once more than a second has passed.
void TfrmNewBaseSkinForm::UserActivity(TObject*) {
    if (FElapsed > 1000) FElapsed = 0;
}

// Runs only the settings walk; header and footer heights are recomputed only by ApplySkin, which
// GlobalsChanged reaches.
void TfrmNewBaseSkinForm::SkinSettingsChanged(TObject*) {
    GetSkinSettings().ApplySkin(this);
}

void TfrmNewBaseSkinForm::GlobalsChanged(TObject*) {
    ApplySkin();
}

void TfrmNewBaseSkinForm::FocusNamedControl() {
    const QString& name = GetOptions()->FocusControlName;
    if (name.isEmpty()) return;
    // Frames are child widgets here, so one recursive search covers them.
    if (QWidget* w = findChild<QWidget*>(name); w && w->focusPolicy() != Qt::NoFocus) w->setFocus();
}

// Each showing restarts the countdown; the timer ticks every second only when a timeout is set.
void TfrmNewBaseSkinForm::showEvent(QShowEvent* Event) {
    FElapsed = 0;
    if (GetOptions()->TimeOut > 0)
        FTimer1->Start(1000);
    else
        FTimer1->Stop();
    FocusNamedControl();
    raise();
    activateWindow();
    QDialog::showEvent(Event);
}

void TfrmNewBaseSkinForm::closeEvent(QCloseEvent* Event) {
    QDialog::closeEvent(Event);
}

// Maximized or minimized states are cleared so the next showing opens normal. Spontaneous hides
// come from the window system, such as minimizing, and do not end the showing.
void TfrmNewBaseSkinForm::hideEvent(QHideEvent* Event) {
    FTimer1->Stop();
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    FbtnMaximize->SetChecked(false);
    // However a non-modal showing ends, its wait ends, as cancelled unless
    // it was accepted.
    if (!FModalShowing && !FAccepted && !FCancelled && !Event->spontaneous()) {
        FCancelled = true;
        emit ShowingEnded();
    }
    QDialog::hideEvent(Event);
}

void TfrmNewBaseSkinForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    LayoutPanels();
}

void TfrmNewBaseSkinForm::keyPressEvent(QKeyEvent* Event) {
    // Enter and Escape act on their release.
    switch (Event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Accepting the press keeps QDialog from acting on it.
            Event->accept();
            return;
        default:
            QDialog::keyPressEvent(Event);
    }
}

void TfrmNewBaseSkinForm::keyReleaseEvent(QKeyEvent* Event) {
    // Only a real release acts; releases from auto-repeat go to QDialog.
    if (Event->isAutoRepeat()) return QDialog::keyReleaseEvent(Event);
    switch (Event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (GetOptions()->EnterAccepts) AcceptForm(true);
            return;
        case Qt::Key_Escape:
            CancelForm(true);
            return;
        default:
            QDialog::keyReleaseEvent(Event);
    }
}

// A non-modal dialog with options set by the caller cancels when it loses activation. FWasActive
// requires that it was active first, so losing focus before the first activation does not cancel
// it.
void TfrmNewBaseSkinForm::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    if (Event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        FWasActive = true;
    } else if (FWasActive && isVisible() && !FModalShowing && FOptions && FOptions->NonModal()) {
        FWasActive = false;
        CancelForm(true);  // FormDeactivate
    }
}

// Events are only watched, never consumed: the base class result is returned in every case.
bool TfrmNewBaseSkinForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FlblWindowCaption) {
        if (Event->type() == QEvent::MouseMove)
            CaptionMouseMove(static_cast<QMouseEvent*>(Event));
        else if (Event->type() == QEvent::MouseButtonRelease && GetOptions()->NonModal())
            CancelForm(true);  // a tap on the caption closes a non-modal dialog
    } else if (Watched == FpnlForm && Event->type() == QEvent::MouseMove) {
        FormMouseMove(static_cast<QMouseEvent*>(Event));
    } else if (Event->type() == QEvent::Resize) {
        if (Watched == FpnlFooter) ArrangeFooterButtons();
        if (Watched == FpnlHeader) LayoutHeader();
    }
    return QDialog::eventFilter(Watched, Event);
}

// Acts only with options set by the caller that allow CaptionDrag, and with the left button held;
// the window system then moves the window.
void TfrmNewBaseSkinForm::CaptionMouseMove(QMouseEvent* Event) {
    if (!FOptions || !FOptions->CaptionDrag || !(Event->buttons() & Qt::LeftButton)) return;
    FMoveRequested = true;
    if (QWindow* handle = windowHandle()) handle->startSystemMove();
}

// The cursor follows the 10-pixel border zone even with no button held, and a left-button drag
// there starts a system resize from the edges that were hit. A maximized window, or options
// without SizeByBorder, skip all of it.
void TfrmNewBaseSkinForm::FormMouseMove(QMouseEvent* Event) {
    if (!GetOptions()->SizeByBorder || isMaximized()) return;
    const QPoint at = Event->position().toPoint();
    const TskinFormHit hit = SkinFormHitTest(at.x(), at.y(), FpnlForm->size(), kResizeBorder);
    if (hit == sfhNone) return;
    FpnlForm->setCursor(SkinFormHitCursor(hit));
    if (!(Event->buttons() & Qt::LeftButton)) return;
    FResizeRequested = SkinFormHitEdges(hit);
    if (QWindow* handle = windowHandle()) handle->startSystemResize(FResizeRequested);
}

// ---- Idimmable -------------------------------------------------------------------

bool TfrmNewBaseSkinForm::GetDimmed() const {
    // Each Idimmable call here passes straight to the overlay made in the constructor.
    return FDimOverlay->GetDimmed();
}
void TfrmNewBaseSkinForm::SetDimmed(bool On) {
    FDimOverlay->SetDimmed(On);
}
void TfrmNewBaseSkinForm::Dim() {
    FDimOverlay->Dim();
}
void TfrmNewBaseSkinForm::Undim() {
    FDimOverlay->Undim();
}
void TfrmNewBaseSkinForm::ResetDim() {
    FDimOverlay->ResetDim();
}
void TfrmNewBaseSkinForm::SetDimImage(const QImage& Picture) {
    FDimOverlay->SetDimImage(Picture);
}
bool TfrmNewBaseSkinForm::GetDimImageVisible() const {
    return FDimOverlay->GetDimImageVisible();
}
void TfrmNewBaseSkinForm::SetDimImageVisible(bool On) {
    FDimOverlay->SetDimImageVisible(On);
}
void TfrmNewBaseSkinForm::SetDimEmbedded(bool On) {
    FDimOverlay->SetDimEmbedded(On);
}
bool TfrmNewBaseSkinForm::GetDimEmbedded() const {
    return FDimOverlay->GetDimEmbedded();
}
QWidget* TfrmNewBaseSkinForm::GetDimHandle() {
    return FDimOverlay->GetDimHandle();
}

// ---- ShowSkinForm ----------------------------------------------------------------

bool ShowSkinFormImpl(const std::function<TfrmNewBaseSkinForm*(QWidget*)>& Create,
                      TnewBaseSkinFormOptions* Options, QPointer<TfrmNewBaseSkinForm>& Cache) {
    // Needs both Options and a factory. Without AlwaysNewInstance the cached form is reused, but
    // if it is already visible (a nested showing) a temporary one is made instead. Any form
    // recorded in created is deleted at the end. Cache is a QPointer, so a destroyed cached form
    // is built again.
    if (!Options || !Create) return false;
    QWidget* owner = Options->OwnerForm() ? Options->OwnerForm() : SkinFormMainForm();
    if (owner) owner->setFocus();

    TfrmNewBaseSkinForm* created = nullptr;
    TfrmNewBaseSkinForm* form;
    if (Options->AlwaysNewInstance()) {
        form = created = Create(owner);
    } else {
        if (!Cache) Cache = Create(owner);
        form = Cache;
        if (form->isVisible()) form = created = Create(owner);
    }
    // guard turns null if the form is destroyed during the showing, and every later use of the
    // form goes through it.
    QPointer<TfrmNewBaseSkinForm> guard(form);
    QPointer<QWidget> dimmed;
    bool result = false;

    // Shared by the normal and exception paths. It undims, clears the form's options pointer and
    // result flags so the form holds nothing from this call, deletes a temporary form, and
    // minimizes the main form if that was asked.
    auto finish = [&] {
        if (dimmed) UndimForm(dimmed);
        if (guard) {
            guard->FModalShowing = false;
            guard->ResetState();
        }
        if (created && guard) delete guard.data();
        QWidget* main = SkinFormMainForm();
        if (Options->MinimizeRequested && main) main->showMinimized();
    };

    try {
        form->ResetState();
        if (QWidget* parent = Options->GetParentForm()) parent->setFocus();
        form->SetOptions(Options);
        if (Options->NonModal()) {
            form->FModalShowing = false;
            form->setModal(false);
            // A local event loop waits in place of exec(); it quits on ShowingEnded or when the
            // form is destroyed.
            QEventLoop wait;
            QObject::connect(form, &TfrmNewBaseSkinForm::ShowingEnded, &wait, &QEventLoop::quit);
            QObject::connect(form, &QObject::destroyed, &wait, &QEventLoop::quit);
            form->show();
            // The loop starts only if the showing has not already ended, because a ShowingEnded
            // emitted before exec() would be lost and the wait would never end.
            if (guard && !guard->Accepted() && !guard->Cancelled() && guard->isVisible())
                wait.exec();
            if (guard) {
                result = guard->Accepted();
                guard->hide();
            }
        } else {
            QWidget* main = SkinFormMainForm();
            // The main form is dimmed only when DimParent is set and the main form is the dialog's
            // parent form.
            if (Options->DimParent() && main && Options->GetParentForm() == main) {
                dimmed = main;
                DimForm(main);
            }
            form->FModalShowing = true;
            result = form->exec() == 1;
            // Undimmed at once and cleared, so finish does not undim it a second time.
            if (dimmed) {
                UndimForm(dimmed);
                dimmed = nullptr;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}
