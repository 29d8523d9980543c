// hmtool gallery: the twelve keyboard layouts, and the shared keyboard
// window docked in a dialog.
#include <QPainter>
#include <algorithm>

#include "platform/drawing/fonts.h"
#include "skin/bitmap_skin_artwork.h"
#include "skin/zentrova_skin_utils.h"
#include "skin/default_palette.h"
#include "skin/global_prefs.h"
#include "tools/hmtool/gallery_sheet.h"
#include "ui/bitmap_skin/my_skin_button.h"
#include "ui/keyboards/frm_keyboard.h"
#include "ui/keyboards/my_keyboard.h"

using namespace DefaultPalette;

// The twelve layouts are laid out in three columns of four, in cells 420 x 236 spaced 440 across
// and 250 down.
void KeyboardLayoutsSheet(Tsheet& S) {
    const char* names[kKeyboardLayoutCount] = {"mklStandard", "mkl1", "mkl2",  "mkl3",       "mkl4",
                                               "mkl5",        "mkl6", "mkl7",  "mkl8",       "mkl9",
                                               "mklDanish1",  "mklSwedish1"};
    // Pages shown: Caps on the standard one, the Ctrl page of mkl2, the Alt
    // page of mkl5.
    const TmyKeyboardKeyState states[kKeyboardLayoutCount] = {mkksCaps, 0, mkksCtrl, 0, 0, mkksAlt, 0, 0, mkksShift, 0,
                                                              0,        0};
    // Up, down and an unused third frame, cut into nine parts.
    const QImage skin = MakeGreyPanelButtonSkin(3, 32);
    for (int i = 0; i < kKeyboardLayoutCount; ++i) {
        const QRect cell(16 + (i % 3) * 440, 60 + (i / 3) * 250, 420, 236);
        TmyKeyboard k;
        k.SetKeyboardLayout(i);
        // The largest whole unit that fits the layout in 420 x 206; for example a layout 15 units
        // wide with 5 rows gets min(28, 41) = 28, which makes it 420 x 140.
        const int unit = std::min(420 / k.WidthCount(), 206 / k.Rows());
        k.resize(unit * k.WidthCount(), unit * k.Rows());
        // The skin and colours are set inside BeginUpdate and EndUpdate; the font colour, key font
        // and page are set after EndUpdate.
        k.BeginUpdate();
        k.SetKeyImageDefault(skin);
        k.SetPanelColor(Background);
        k.SetColor(SurfaceRaised);
        k.SetClassColor(1, RGB(0x2A, 0x4A, 0x7A));
        k.SetClassColor(2, RGB(0x2A, 0x5E, 0x52));
        k.SetClassColor(3, RGB(0x5A, 0x3A, 0x4A));
        k.SetMultiColored(true);
        k.EndUpdate();
        k.SetFontColor(Text);
        // The key font is a third of the unit and never below 9, so a 28-pixel unit gets 9.
        k.SetKeyFont(MakePixelFont(FontName, std::max(9, unit / 3), {fsBold}));
        k.SetKeyboardState(states[i]);
        S.Label(QRect(cell.left(), cell.top(), cell.width(), 24),
                QStringLiteral("%1: %2 rows of %3 units").arg(names[i]).arg(k.Rows()).arg(k.WidthCount()), TextSmall,
                TextDim, DT_SINGLELINE);
        S.Painter().drawImage(cell.topLeft() + QPoint(0, 28), k.grab().toImage());
    }
}

void KeyboardFormSheet(Tsheet& S) {
    // The shared KeySize preference is saved here, forced to 60 for the grab, and restored at the
    // end.
    const int keySize = GlobalPrefs().KeySize();
    GlobalPrefs().SetKeySize(60);
    // The shared keyboard form is laid out again for the new key size before its buttons are
    // skinned and its size is read.
    TfrmKeyboard* f = GetKeyboardForm();
    f->RelayoutKeys();
    const QImage skin = MakeGreyPlainButtonSkin(48);
    // Every one of the kKeyboardFormKeyCount buttons gets the same plain skin.
    for (int i = 0; i < kKeyboardFormKeyCount; ++i) f->Button(i)->SetDefaultSkinBitmap(skin);
    SetFormSkinColors(f, SurfaceRaised, Background, Text, Accent);
    f->resize(f->GetKeyboardWidth(), f->GetKeyboardHeight());
    S.Label(QRect(16, 56, 600, 24), "KeySize 60: Space at x = 420, 120 wide; Clr at (540, 240)", TextSmall, TextDim,
            DT_SINGLELINE);
    S.Painter().drawImage(QPoint(16, 84), f->grab().toImage());
    // The shared form is released after the grab, and only then is the saved key size restored.
    FreeKeyboardForm();
    GlobalPrefs().SetKeySize(keySize);
}
