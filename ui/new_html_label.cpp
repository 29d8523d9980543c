/*
 * Lays out and paints an HTML-like caption as rows from the layout engine, taking fonts, images
 * and pictures from the label's own lists or else from process-wide ones. Every property change
 * goes through Changed, which marks the rows stale and, unless loading, rebuilds them and
 * repaints. BuildRows is the one place rows are made and where auto-sizing happens. The FResizing
 * flag ties BuildRows to resizeEvent so the label's own resize triggers no further build, while an
 * outside width change on a wrapping label does. Painting and showing rebuild only rows still
 * marked stale.
 */
#include "ui/new_html_label.h"

#include <QPainter>
#include <QResizeEvent>

#include "platform/drawing/rects.h"
#include "skin/new_audio_tag_globals.h"

namespace {

// A null pointer here means the getters fall back to the skin settings or the audio tag globals.
struct Tglobals {
    TqzFontList* FontList = nullptr;
    TqzImageList* Images = nullptr;
    TpictureContainer* Pictures = nullptr;
};

Tglobals& Globals() {
    // A function-local static, built on first use and shared by every label.
    static Tglobals globals;
    return globals;
}

}  // namespace

TnewHTMLLabel::TnewHTMLLabel(QWidget* Parent) : QWidget(Parent) {}

TnewHTMLLabel::~TnewHTMLLabel() = default;

void TnewHTMLLabel::SetGlobalLists(TqzFontList* FontList, TqzImageList* Images,
                                   TpictureContainer* Pictures) {
    Globals() = {FontList, Images, Pictures};
}

TqzFontList* TnewHTMLLabel::GlobalFontList() {
    return Globals().FontList ? Globals().FontList : GetSkinSettings().FontList();
}

TqzImageList* TnewHTMLLabel::GlobalImageList() {
    return Globals().Images ? Globals().Images : GetSkinSettings().ImageList();
}

TpictureContainer* TnewHTMLLabel::GlobalPictures() {
    if (Globals().Pictures) return Globals().Pictures;
    const TaudioTagGlobals* globals = GetAudioTagGlobals();
    // With no audio tag globals there are no pictures at all.
    return globals ? globals->PictureContainer() : nullptr;
}

void TnewHTMLLabel::SetFont(const TFontData& Value) {
    FFont = Value;
    Changed();
}

void TnewHTMLLabel::SetFontID(const QString& Value) {
    if (FFontID == Value) return;
    FFontID = Value;
    Changed();
}

void TnewHTMLLabel::SetCaption(const QString& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    Changed();
}

void TnewHTMLLabel::SetAlignH(ThtmlDrawAlignH Value) {
    FAlignH = Value;
    Changed();
}

void TnewHTMLLabel::SetAlignV(ThtmlDrawAlignV Value) {
    FAlignV = Value;
    Changed();
}

void TnewHTMLLabel::SetLabelAutoSize(bool Value) {
    FLabelAutoSize = Value;
    Changed();
}

void TnewHTMLLabel::SetAllowWrap(bool Value) {
    // Only rows already built are told; nothing is marked stale or repainted.
    FAllowWrap = Value;
    if (FRows) FRows->SetWrap(Value);
}

void TnewHTMLLabel::SetUsePathEllipsis(bool Value) {
    FUsePathEllipsis = Value;
    Changed();
}

void TnewHTMLLabel::SetAlign(TAlign Value) {
    FAlign = Value;
    Changed();
}

void TnewHTMLLabel::SetFontList(TqzFontList* Value) {
    FFontList = Value;
    Changed();
}

void TnewHTMLLabel::SetImageList(TqzImageList* Value) {
    FImageList = Value;
    Changed();
}

void TnewHTMLLabel::SetPictures(TpictureContainer* Value) {
    FPictures = Value;
    Changed();
}

void TnewHTMLLabel::Loaded() {
    FLoading = false;
    BuildRows(true);
    update();
    // Left stale on purpose, so the first paint builds the rows once more, without resizing.
    FNeedsRebuild = true;
}

void TnewHTMLLabel::Rebuild() {
    BuildRows(true);
}

void TnewHTMLLabel::SkinChanged() {
    Changed();
}

void TnewHTMLLabel::Changed() {
    FNeedsRebuild = true;
    if (FLoading) return;
    BuildRows(true);
    update();
}

void TnewHTMLLabel::BuildRows(bool AllowResize) {
    FRows.reset();
    // A FontID of "title" with caption "Hi" gives "<title>Hi".
    const QString markup = FFontID.isEmpty() ? FCaption : "<" + FFontID + ">" + FCaption;
    FCanvas.SetFont(FFont);
    TqzFontList* fonts = FFontList ? FFontList : GlobalFontList();
    TqzImageList* images = FImageList ? FImageList : GlobalImageList();
    TpictureContainer* pictures = FPictures ? FPictures : GlobalPictures();
    FRows =
        BuildHTMLRows(markup, &FCanvas, FAlignH, FAlignV, clBlack, false, fonts, pictures, images);
    FRows->SetUsePathEllipsis(FUsePathEllipsis);
    FRows->SetWrap(FAllowWrap);
    // Wrapping uses the label's width at build time.
    FRows->SetMaxWidth(width());
    ++FBuildCount;
    FNeedsRebuild = false;
    // Auto-sizing needs a parent, LabelAutoSize, permission from the caller, no loading and no
    // resize of our own already running.
    if (FLoading || !AllowResize || !parentWidget() || !FLabelAutoSize || FResizing) return;
    const int w = FRows->GetWidth(), h = FRows->GetHeight();
    QSize size = this->size();
    // Docked left or right, only the width follows the text; docked top or bottom, only the
    // height; client and custom alignments keep the size.
    switch (FAlign) {
        case alNone:
            size = QSize(w, h);
            break;
        case alLeft:
        case alRight:
            size.setWidth(w);
            break;
        case alTop:
        case alBottom:
            size.setHeight(h);
            break;
        default:
            break;
    }
    if (size == this->size()) return;
    // The flag makes the resulting resizeEvent return without a rebuild.
    FResizing = true;
    resize(size);
    FResizing = false;
}

QSize TnewHTMLLabel::sizeHint() const {
    // With no rows yet, the default hint applies.
    if (!FRows) return QWidget::sizeHint();
    return QSize(FRows->GetWidth(), FRows->GetHeight());
}

void TnewHTMLLabel::paintEvent(QPaintEvent*) {
    // Built without resizing, so painting never changes the geometry.
    if (FNeedsRebuild || !FRows) BuildRows(false);
    QPainter p(this);
    // The canvas only borrows the painter for this paint and is cleared before the painter goes
    // out of scope.
    FCanvas.SetPainter(&p);
    FRows->Draw(QRect(0, 0, width(), height()), FAlignH, FAlignV);
    FCanvas.SetPainter(nullptr);
}

void TnewHTMLLabel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // Our own sizing never comes back here as a change.
    if (FResizing || !FAllowWrap || Event->oldSize().width() == Event->size().width()) return;
    // Without built rows there is nothing to rewrap; the next paint or show builds them at the new
    // width.
    if (FRows) Changed();
}

void TnewHTMLLabel::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Stale rows are built with resizing before the first paint, so an auto-sized label appears at
    // its text size.
    if (!FLoading && (FNeedsRebuild || !FRows)) BuildRows(true);
}
