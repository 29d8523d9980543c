// hmtool gallery: the skinned dialog with each button set, and one shown
// over a dimmed main window.
#include <QPainter>
#include <QWidget>

#include "skin/default_palette.h"
#include "tools/hmtool/gallery_sheet.h"
#include "ui/frm_dimmable.h"
#include "ui/new_html_label.h"
#include "ui/png_skin/png_panel.h"
#include "ui/skin_forms/new_base_skin_form.h"

using namespace DefaultPalette;

namespace {

// A jukebox-like main window: a title bar, a list and a play button.
class TmainSample : public QWidget {
public:
    // The fixed size of 760 x 470 is what the dimmed sheet grabs and centres the dialog over.
    TmainSample() { resize(760, 470); }

protected:
    // Paints a 56 px title bar, then six 52 px rows on a 56 px stride starting at y 64. The last
    // row spans y 344 to 396, inside the 470 px height. Row index 2 is drawn in Accent with
    // Background text, as a highlighted row.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(Background));
        p.fillRect(QRect(0, 0, width(), 56), ToQColor(SurfaceRaised));
        p.setPen(ToQColor(Text));
        p.setFont(MakePixelFont(FontName, TextTitle));
        p.drawText(QRect(16, 0, width() - 32, 56), Qt::AlignVCenter, "Harmolina");
        const char* rows[] = {"Abba - Waterloo",  "Blur - Song 2",    "Cream - Crossroads",
                              "Dido - Thank You", "Eels - Novocaine", "Fugees - Ready or Not"};
        p.setFont(MakePixelFont(FontName, TextNormal));
        for (int i = 0; i < 6; ++i) {
            const QRect row(8, 64 + i * 56, width() - 16, 52);
            p.fillRect(row, ToQColor(i == 2 ? Accent : Surface));
            p.setPen(ToQColor(i == 2 ? Background : Text));
            p.drawText(row.adjusted(12, 0, -12, 0), Qt::AlignVCenter, rows[i]);
        }
    }
};

// A transparent 64 x 64 pixmap holds an accent disc with a background-coloured dot at its centre.
// The dot's rectangle, 26 + 12 / 2 = 32, puts it at the middle of the pixmap.
QIcon LogoIcon() {
    QPixmap logo(64, 64);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(Accent));
    p.drawEllipse(QRect(6, 6, 52, 52));
    p.setBrush(ToQColor(Background));
    p.drawEllipse(QRect(26, 26, 12, 12));
    return QIcon(logo);
}

// A dialog with a message in its body, laid out for Options.
void Prepare(TfrmNewBaseSkinForm& Form, TnewBaseSkinFormOptions& Options, const QString& Message) {
    // Options are set on the form before the body label is built. Both callers declare their
    // options before the form, so the options object outlives the form that receives its address.
    Form.SetOptions(&Options);
    auto* label = new TnewHTMLLabel(Form.pnlBody());
    // The font, wrapping, sizing, alignment and caption are all set between BeginLoading and
    // Loaded.
    label->BeginLoading();
    label->SetFont(TFontData{FontName, 13, Text, {}});
    label->SetAllowWrap(true);
    label->SetLabelAutoSize(false);
    label->SetAlignH(dahCenter);
    label->SetCaption(Message);
    label->Loaded();
    // The label fills the body's adjusted client area, inset 12 px on the sides and 8 px at the
    // top and bottom.
    label->setGeometry(
        Form.pnlBody()->AdjustClientRect(Form.pnlBody()->rect()).adjusted(12, 8, -12, -8));
}

}  // namespace

void SkinFormButtonsSheet(Tsheet& S) {
    struct Tcase {
        const char* Note;
        const char* Caption;
        uint8_t Buttons;
        const char* OK;
        const char* Cancel;
        bool NonModal;
    } cases[] = {
        {"OK", "Message", sfbOK, "", "", false},
        {"OK and Cancel", "Question", sfbOK | sfbCancel, "", "", false},
        {"Yes and No (OKCaption, CancelCaption)", "Question", sfbOK | sfbCancel, "Yes", "No",
         false},
        {"Cancel alone reads \"Close\"", "Information", sfbCancel, "", "", false},
        {"header buttons: Minimize, Maximize, Close", "Window",
         sfbOK | sfbCancel | sfbClose | sfbMaximize | sfbMinimize, "", "", false},
        {"non-modal: no footer, no caption", "", 0, "", "", true},
    };
    SetSkinFormLogo(LogoIcon());
    int i = 0;
    for (const Tcase& c : cases) {
        TnewBaseSkinFormOptions o;
        o.SetNonModal(c.NonModal);
        // Buttons are set only for modal cases. The non-modal case keeps the defaults of its
        // options.
        if (!c.NonModal) o.SetButtons(c.Buttons);
        o.SetCaption(c.Caption);
        o.SetOKCaption(c.OK);
        o.SetCancelCaption(c.Cancel);
        o.SetWidth(380);
        o.SetHeight(220);
        TfrmNewBaseSkinForm form;
        Prepare(form, o, c.NonModal ? "Touch anywhere outside to close" : "The body of the dialog");
        // Lays out three columns 400 px apart and rows 280 px apart. For example, the fifth case
        // (i = 4) lands at (416, 370), with its note 30 px above at y 340.
        const QPoint at(16 + (i % 3) * 400, 90 + (i / 3) * 280);
        S.Label(QRect(at.x(), at.y() - 30, 390, 26), c.Note, TextSmall, TextDim, DT_SINGLELINE);
        S.Painter().drawImage(at, form.grab().toImage());
        // ResetState runs after each form is grabbed, before the form goes out of scope.
        form.ResetState();
        ++i;
    }
    // The logo and, in the dimmed sheet, the main form are settings that apply to every skin form.
    // Each sheet sets them before building its forms and clears them at the end.
    SetSkinFormLogo(QIcon());
}

void SkinFormDimmedSheet(Tsheet& S) {
    TmainSample main;
    main.move(0, 0);
    // The overlay is created on the main sample and dimmed before the dialog is built. The grab of
    // the main window then already includes the dimming.
    TfrmDimmable overlay(&main);
    overlay.Dim();
    SetSkinFormMainForm(&main);
    SetSkinFormLogo(LogoIcon());
    TnewBaseSkinFormOptions o;
    o.SetCaption("Delete playlist");
    o.SetOKCaption("Yes");
    o.SetCancelCaption("No");
    o.SetDimParent(true);
    o.SetWidth(400);
    o.SetHeight(240);
    TfrmNewBaseSkinForm form;
    Prepare(form, o, "Delete the playlist \"Party mix\"?<br>Its 42 tracks stay in the library.");
    const QPoint at(16, 70);
    S.Painter().drawImage(at, main.grab().toImage());
    // The main window was moved to (0, 0), so the form's top-left corner is added to the main
    // window's own sheet position to place the dialog over it.
    S.Painter().drawImage(at + form.geometry().topLeft(), form.grab().toImage());
    S.Label(
        QRect(16, 548, 760, 24),
        "DimParent: centred on the main window, which is dimmed (black at alpha 192) while shown",
        TextSmall, TextDim, DT_SINGLELINE);
    form.ResetState();
    SetSkinFormLogo(QIcon());
    SetSkinFormMainForm(nullptr);
}
