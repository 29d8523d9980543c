/*
 * Builds a frameless, always-on-top on-screen keyboard whose keys come from the KeyboardFormKeys
 * table, each entry holding a caption and the key code it sends. btn1 is both the first key and
 * the template: its font and size are set first, the other buttons are created after it and take
 * its skin and font, and GetKeyboardWidth and GetKeyboardHeight follow its size. Releasing a key
 * finds that button's table entry and passes its code to the nearest ancestor TkeyboardableForm;
 * ApplyKeyboardKey applies such a code to a line edit. GetKeyboardForm creates one shared instance
 * on demand, which is freed at application quit or by FreeKeyboardForm.
 */
#include "ui/keyboards/frm_keyboard.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

#include "skin/bitmap_container.h"
#include "skin/global_prefs.h"
#include "skin/zentrova_skin_utils.h"
#include "ui/bitmap_skin/my_skin_button.h"

// The keys run ten to a row by index; in the last row, index 47 (Space) is two columns wide and
// index 48 (Clr) takes the last column, while codes 0 and 8 are handled specially by
// ApplyKeyboardKey.
const std::array<TcapCode, kKeyboardFormKeyCount> KeyboardFormKeys = {{
    {"!", 33}, {"'", 39}, {"#", 35}, {"$", 36}, {"%", 37}, {"&&", 38}, {"*", 42}, {"=", 61}, {"?", 63}, {".", 46},
    {"1", 49}, {"2", 50}, {"3", 51}, {"4", 52}, {"5", 53}, {"6", 54}, {"7", 55}, {"8", 56}, {"9", 57}, {"0", 48},
    {"Q", 81}, {"W", 87}, {"E", 69}, {"R", 82}, {"T", 84}, {"Y", 89}, {"U", 85}, {"I", 73}, {"O", 79}, {"P", 80},
    {"A", 65}, {"S", 83}, {"D", 68}, {"F", 70}, {"G", 71}, {"H", 72}, {"J", 74}, {"K", 75}, {"L", 76}, {"<-", 8},
    {"Z", 90}, {"X", 88}, {"C", 67}, {"V", 86}, {"B", 66}, {"N", 78}, {"M", 77}, {"Space", 32}, {"Clr", 0},
}};

namespace {

constexpr TColor kGlyphTransparent = TColor(0xFF00FF);

QPointer<TfrmKeyboard>& KeyboardFormRef() {
    // The pointer is guarded, so it reads null once the form has been deleted, and GetKeyboardForm
    // then builds a new one.
    static QPointer<TfrmKeyboard> form;
    return form;
}

// The buttons draw "&&" as a single "&".
QString ShownCaption(const char* Caption) { return QString::fromLatin1(Caption); }

QImage PrefsBitmap(int Index) {
    TglobalPrefs& prefs = GlobalPrefs();
    // Gives an empty image when the preferences hold no bitmap at Index.
    if (!prefs.HasBitmap(Index)) return {};
    return prefs.BitmapContainer()->Items().Items(Index)->Bitmap();
}

}  // namespace

TfrmKeyboard::TfrmKeyboard(QWidget* Parent) : QWidget(Parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmKeyboard"));
    pnlSkinnedKeyboardInner = new QWidget(this);
    pnlSkinnedKeyboardInner->setObjectName(QStringLiteral("pnlSkinnedKeyboardInner"));
    btn1 = new TmySkinButton(pnlSkinnedKeyboardInner);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setGeometry(0, 0, 60, 60);
    TFontData font;
    font.Name = QStringLiteral("Arial");
    font.Size = 10;  // 13 pixels at 96 DPI
    font.Color = clLime;
    font.Style = {fsBold};
    btn1->SetFont(font);
    btn1->SetIsStretchButton(true);
    btn1->SetShowCaption(true);
    // Sizing comes before BuildKeys; ResetSize also shows the inner panel, which carries every
    // key.
    ResetSize();
    BuildKeys();
}

void TfrmKeyboard::ResetSize() {
    pnlSkinnedKeyboardInner->setVisible(true);
    resize(510, 200);
}

// The inner panel always fills the form.
void TfrmKeyboard::resizeEvent(QResizeEvent*) { pnlSkinnedKeyboardInner->setGeometry(rect()); }

void TfrmKeyboard::BuildKeys() {
    btn1->SetCaption(ShownCaption(KeyboardFormKeys[0].Caption));
    btn1->SetWantFocus(false);
    // Every key, btn1 included, reports through btn1MouseUp with itself as the sender.
    btn1->OnMouseUp = [this](Qt::MouseButton, QPoint) { btn1MouseUp(btn1); };
    FButtons[0] = btn1;
    const int w = GetKeyWidth(), h = GetKeyHeight();
    for (int i = 1; i < kKeyboardFormKeyCount; ++i) {
        // Index i goes to column i % 10 and row i / 10; index 48 is moved to column 9 because
        // Space, starting at column 7, is two keys wide.
        int left = w * (i % 10), top = h * (i / 10);
        if (i == 47) left = 7 * w, top = 4 * h;
        if (i == 48) left = 9 * w, top = 4 * h;
        FButtons[size_t(i)] = CreateKeyButton(i, left, top);
    }
    FButtons[47]->resize(2 * w, h);
}

TmySkinButton* TfrmKeyboard::CreateKeyButton(int Index, int Left, int Top) {
    auto* b = new TmySkinButton(pnlSkinnedKeyboardInner);
    const TcapCode& entry = KeyboardFormKeys[size_t(Index)];
    b->setObjectName(QStringLiteral("btnKey%1").arg(Index));
    b->setGeometry(Left, Top, GetKeyWidth(), GetKeyHeight());
    b->setVisible(true);
    b->setEnabled(true);
    b->SetIsStretchButton(true);
    b->SetShowCaption(true);
    // When the preferences hold bitmap 1, the backspace key (code 8) shows it as a glyph instead
    // of its caption.
    if (entry.Code == 8 && GlobalPrefs().HasBitmap(1)) {
        b->SetGlyph(PrefsBitmap(1));
        b->SetGlyphTransparentColor(kGlyphTransparent);
    } else {
        b->SetCaption(ShownCaption(entry.Caption));
    }
    b->OnMouseUp = [this, b](Qt::MouseButton, QPoint) { btn1MouseUp(b); };
    // Each key takes its skin from btn1, so all keys follow the template button.
    b->AssignSkinFrom(btn1, true);
    b->SetWantFocus(false);
    return b;
}

int TfrmKeyboard::GetKeyWidth() const { return GlobalPrefs().KeySize(); }
int TfrmKeyboard::GetKeyHeight() const { return GlobalPrefs().KeySize(); }
// Ten keys across and five rows down, measured from btn1.
int TfrmKeyboard::GetKeyboardWidth() const { return 10 * btn1->width(); }
int TfrmKeyboard::GetKeyboardHeight() const { return 5 * btn1->height(); }

void TfrmKeyboard::SetKeyFontSize(int Size) {
    TFontData font = btn1->Font();
    font.Size = Size;
    btn1->SetFont(font);
    RelayoutKeys();
}

void TfrmKeyboard::SetButtonSize(int Size) {
    // Sizes under 10 fall back to 50.
    if (Size < 10) Size = 50;
    btn1->resize(Size, Size);
    TFontData font = btn1->Font();
    font.Size = GetFontSize();
    btn1->SetFont(font);
    RelayoutKeys();
}

void TfrmKeyboard::SetKeySize(int Size) {
    TFontData font = btn1->Font();
    font.Size = GetFontSize();
    btn1->SetFont(font);
    // SetButtonSize sets the font size again and lays the keys out, so every key follows.
    SetButtonSize(Size);
}

void TfrmKeyboard::RelayoutKeys() {
    TFontData font = btn1->Font();
    font.Size = GetFontSize();
    btn1->SetFont(font);
    const int w = GetKeyWidth(), h = GetKeyHeight();
    // Both bitmaps are read once for all keys: bitmap 1 is the backspace glyph and bitmap 0 the
    // key skin, and keys keep their current ones when the preferences lack either.
    const QImage glyph = PrefsBitmap(1);
    const QImage skin = PrefsBitmap(0);
    for (int i = 0; i < kKeyboardFormKeyCount; ++i) {
        TmySkinButton* b = FButtons[size_t(i)];
        if (!b) continue;
        b->BeginUpdate();
        // This uses the same grid as BuildKeys: column i % 10, except index 48 in column 9, with
        // index 47 twice as wide.
        const int col = i == 48 ? 9 : i % 10;
        b->move(col * w, (i / 10) * h);
        b->SetFont(btn1->Font());
        const QSize size(i == 47 ? 2 * w : w, h);
        // A key is resized only when its size differs.
        if (b->size() != size) b->resize(size);
        if (KeyboardFormKeys[size_t(i)].Code == 8 && !glyph.isNull()) {
            b->SetGlyph(glyph);
            b->SetGlyphTransparentColor(kGlyphTransparent);
        }
        if (!skin.isNull()) b->SetSkinBitmap(skin);
        b->EndUpdate();
    }
}

void TfrmKeyboard::SetColors(TColor KeyColor, TColor PanelColor) {
    SetFormSkinColors(this, KeyColor, PanelColor, KeyColor, DarkenColor(KeyColor, 30));
}

void TfrmKeyboard::SendToHost(uint16_t Key) {
    // Walks up the parent chain to the nearest TkeyboardableForm; when there is none, the key is
    // dropped.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<TkeyboardableForm*>(w)) {
            host->KeyboardKeyPressed(Key);
            return;
        }
    }
}

void TfrmKeyboard::btn1MouseUp(TmySkinButton* Sender) {
    // Searches FButtons for the sender's index and sends that entry's code; a sender that is not
    // found sends nothing.
    for (int i = 0; i < kKeyboardFormKeyCount; ++i)
        if (FButtons[size_t(i)] == Sender) return SendToHost(KeyboardFormKeys[size_t(i)].Code);
}

void TfrmKeyboard::keyboardKeyPress(uint16_t Key) { SendToHost(Key); }

TkeyboardableForm::TkeyboardableForm(QWidget* Parent) : QWidget(Parent) {}

TkeyboardableForm::~TkeyboardableForm() {
    // The keyboard outlives the window that docks it.
    TfrmKeyboard* keyboard = KeyboardFormRef();
    // Only when the keyboard sits inside this form, it is hidden and made a parentless window, so
    // it is not deleted along with this form's children.
    if (keyboard && isAncestorOf(keyboard)) {
        keyboard->hide();
        keyboard->setParent(nullptr, keyboard->windowFlags() | Qt::Window);
        keyboard->hide();
    }
}

void TkeyboardableForm::SetKeyboardVisible(bool Visible) {
    FKeyboardVisible = Visible;
    ShowKeyboard(Visible);
}

TfrmKeyboard* GetKeyboardForm() {
    QPointer<TfrmKeyboard>& form = KeyboardFormRef();
    if (!form) {
        // The keyboard is created without a parent.
        form = new TfrmKeyboard;
        form->ResetSize();
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { FreeKeyboardForm(); });
    }
    return form;
}

// When no keyboard exists the pointer is null and the delete does nothing.
void FreeKeyboardForm() { delete KeyboardFormRef().data(); }

void ApplyKeyboardKey(QLineEdit* Edit, uint16_t Key) {
    if (!Edit) return;
    // Code 0 (Clr) clears the edit, code 8 (<-) deletes the character before the cursor, and any
    // other code is inserted as that character.
    if (Key == 0) Edit->clear();
    else if (Key == 8) Edit->backspace();
    else Edit->insert(QString(QChar(Key)));
}
