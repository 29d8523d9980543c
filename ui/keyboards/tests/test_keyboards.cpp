/*
 * Drives both keyboards the way a user does, through synthesised mouse taps. The TmyKeyboard tests
 * check typed codes, key geometry, painted states and how the setters count rebuilds. The form
 * tests use the shared TfrmKeyboard at a key size preference of 60, first alone and then docked
 * into a host form that forwards each key to a line edit. Each form test frees the shared keyboard
 * at its end, so the next one builds it afresh from the preference.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "skin/bitmap_skin_artwork.h"
#include "skin/global_prefs.h"
#include "ui/bitmap_skin/my_skin_button.h"
#include "ui/keyboards/frm_keyboard.h"
#include "ui/keyboards/my_keyboard.h"

namespace {

// A press followed by a release at the same point, which both keyboards treat as a click.
void Tap(QWidget* W, QPoint At) {
    QTest::mousePress(W, Qt::LeftButton, {}, At);
    QTest::mouseRelease(W, Qt::LeftButton, {}, At);
}

// A dialog with a line edit and a docked keyboard.
class TtypingForm : public TkeyboardableForm {
public:
    // ShowKeyboard moves the one shared keyboard into this form at y 60, so only one host can hold
    // it at a time.
    TtypingForm() : Edit(this) { resize(700, 400); }
    void AdjustKeyboardLayout() override { ++Adjusts; }
    void ShowKeyboard(bool Visible) override {
        TfrmKeyboard* k = GetKeyboardForm();
        if (!Visible) return k->hide();
        k->setParent(this);
        k->move(0, 60);
        k->show();
    }
    void KeyboardKeyPressed(uint16_t Key) override {
        Keys.push_back(Key);
        ApplyKeyboardKey(&Edit, Key);
    }
    QLineEdit Edit;
    std::vector<uint16_t> Keys;
    int Adjusts = 0;
};

}  // namespace

TEST(MyKeyboard, TypesThroughClicksAndPaintsStates) {
    TmyKeyboard k;
    k.SetKeyImageDefault(MakeGreyPanelButtonSkin(3, 32));
    k.SetKeyboardLayout(mklStandard);
    // A standard layout 14 key units wide and 5 rows high, at 30 px per unit.
    k.resize(14 * 30, 5 * 30);
    k.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&k));
    std::vector<uint16_t> sent;
    k.OnKeyClick = [&](TmyKeyboard*, uint16_t Key) { sent.push_back(Key); };
    // Caps latches the state, so the following q is sent as 'Q', and that is the only code sent.
    Tap(&k, k.FindKeyByCode(KeyboardCode::Caps)->Bounds.center());
    Tap(&k, k.FindKeyByCode('q')->Bounds.center());
    EXPECT_EQ(sent, std::vector<uint16_t>{'Q'});
    EXPECT_EQ(k.KeyboardState(), mkksCaps);
    // Enter is two units wide on the third row: x is 12 × 30 = 360 and y is 2 × 30 = 60.
    EXPECT_EQ(k.FindKeyByCode(KeyboardCode::Enter)->Bounds, QRect(360, 60, 60, 30));
    // Caps is drawn down, q up: the key centres differ in shade.
    const QImage shot = k.grab().toImage();
    const QColor caps = shot.pixelColor(k.FindKeyByCode(KeyboardCode::Caps)->Bounds.topLeft() + QPoint(6, 6));
    const QColor tab = shot.pixelColor(k.FindKeyByCode(KeyboardCode::Tab)->Bounds.topLeft() + QPoint(6, 6));
    EXPECT_NE(caps, tab);
    EXPECT_EQ(k.GetRowHeight(), 30);
}

TEST(MyKeyboard, SettersAndLimits) {
    TmyKeyboard k;
    k.SetKeySize(2);
    // A size of 2 is raised by the model to 4.
    EXPECT_EQ(k.KeySize(), 4);
    const int before = k.RebuildCount();
    // Setting the same panel colour returns early without a rebuild.
    k.SetPanelColor(k.PanelColor());
    EXPECT_EQ(k.RebuildCount(), before);
    k.SetPanelColor(clNavy);
    EXPECT_EQ(k.RebuildCount(), before + 1);
    // One rebuild for a whole layout.
    k.SetKeyboardLayout(mkl5);
    EXPECT_EQ(k.RebuildCount(), before + 2);
    // Zero rows, zero width count and a 3 × 3 widget must still lay out and paint without failing.
    k.SetRows(0);
    EXPECT_GT(k.GetRowHeight(), 0);
    k.SetAutoRows(true);
    k.SetWidthCount(0);
    k.resize(3, 3);
    k.grab();
    // Skin colours set the key and panel colours.
    k.SetSkinColors(clRed, clBlue, clWhite, clWhite);
    EXPECT_EQ(k.Color(), clRed);
    EXPECT_EQ(k.PanelColor(), clBlue);
}

TEST(KeyboardForm, SharedKeysAtKeySize60) {
    // The shared form sizes its keys from this preference.
    GlobalPrefs().SetKeySize(60);
    TfrmKeyboard* f = GetKeyboardForm();
    EXPECT_EQ(GetKeyboardForm(), f);
    // Before RelayoutKeys the form keeps its initial size.
    EXPECT_EQ(f->size(), QSize(510, 200));
    f->RelayoutKeys();
    EXPECT_EQ(f->btn1->size(), QSize(60, 60));
    // The font is a third of the key height: 60 / 3 = 20.
    EXPECT_EQ(f->btn1->Font().Size, 20);
    // Space starts at column 7 of row 4 and is two keys wide, so x is 7 × 60 = 420 and y is 4 × 60
    // = 240; Clear follows at column 9, x 540.
    EXPECT_EQ(f->SpaceButton()->geometry(), QRect(420, 240, 120, 60));
    EXPECT_EQ(f->ClearButton()->geometry(), QRect(540, 240, 60, 60));
    EXPECT_EQ(f->Button(39)->Caption(), "<-");  // no glyph among the preference bitmaps
    EXPECT_EQ(f->Button(5)->Caption(), "&&");  // drawn as one "&"
    EXPECT_EQ(f->ButtonCode(48), 0);
    EXPECT_EQ(f->ButtonCode(39), 8);
    // Ten keys across and five rows at 60 px give 600 by 300.
    EXPECT_EQ(f->GetKeyboardWidth(), 600);
    EXPECT_EQ(f->GetKeyboardHeight(), 300);
    // Size 5 becomes 50, but the re-layout goes back to the preference.
    f->SetButtonSize(5);
    EXPECT_EQ(f->btn1->size(), QSize(60, 60));
    // No host: pressing does nothing.
    Tap(f->Button(20), {5, 5});
    FreeKeyboardForm();
}

TEST(KeyboardForm, DockedIntoAHostAndOutAgain) {
    GlobalPrefs().SetKeySize(60);
    {
        TtypingForm host;
        host.SetKeyboardVisible(true);
        EXPECT_TRUE(host.KeyboardVisible());
        TfrmKeyboard* f = GetKeyboardForm();
        ASSERT_EQ(f->parentWidget(), &host);
        // Q and 2 are typed, the backspace removes the 2, then A follows, so the edit reads "QA";
        // Clear (code 0) then empties it, and the host records the raw codes in order.
        Tap(f->Button(20), {5, 5});   // Q
        Tap(f->Button(11), {5, 5});   // 2
        Tap(f->Button(39), {5, 5});   // <-
        Tap(f->Button(30), {5, 5});   // A
        EXPECT_EQ(host.Edit.text(), "QA");
        Tap(f->Button(48), {5, 5});   // Clr
        EXPECT_EQ(host.Edit.text(), "");
        EXPECT_EQ(host.Keys, (std::vector<uint16_t>{'Q', '2', 8, 'A', 0}));
        // A key press made in code takes the same route to the host as a tapped key.
        f->keyboardKeyPress('Z');
        EXPECT_EQ(host.Edit.text(), "Z");
    }
    // The keyboard survived its host.
    TfrmKeyboard* f = GetKeyboardForm();
    // Leaving the block destroyed the host; the shared keyboard must be unparented, not destroyed
    // with it.
    EXPECT_EQ(f->parentWidget(), nullptr);
    EXPECT_EQ(f->Button(47)->Caption(), "Space");
    FreeKeyboardForm();
}
