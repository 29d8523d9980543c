/*
 * The key model behind an on-screen keyboard. Keys carry a caption and characters for each page.
 * The model keeps them in table order, splits them into rows by width, gives each a pixel
 * rectangle, and turns a press and release on one key into a state change and a character.
 * KeyboardState holds the Caps, Shift, Ctrl and Alt bits: GetDisplayCaption and GetCharCode read
 * it, and MouseUp updates it. FPressed links MouseDown to MouseUp. FAlive is shared with MouseUp
 * and cleared by the destructor, so a callback that destroys the model can be detected.
 */
#include "skin/keyboard_model.h"

#include <algorithm>
#include <cmath>

#include "foundation/services/utils.h"

namespace {

// Rounds to the nearest integer, halves to even.
int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// Row ends are compared in tenths of a unit, so that nine keys of 10/9
// units still end their row.
int Tenths(double Units) { return RoundEven(10 * Units); }

}  // namespace

TmyKeyboardKey::TmyKeyboardKey(const QString& ACaption, double AWidth, uint16_t AKeyCode, uint8_t AShiftChar,
                               uint8_t AAltChar, uint8_t ACtrlChar, int AImageIndex, int ADownImageIndex)
    : Caption(ACaption),
      ShiftChar(AShiftChar),
      CtrlChar(ACtrlChar),
      AltChar(AAltChar),
      KeyCode(AKeyCode),
      Width(AWidth),
      ImageIndex(AImageIndex),
      DownImageIndex(ADownImageIndex) {}

std::unique_ptr<TmyKeyboardKey> TmyKeyboardKey::CreateForAction(TkeyboardAction* Action, double Width,
                                                                int ImageIndex, int DownImageIndex) {
    auto key = std::make_unique<TmyKeyboardKey>(Action ? StripAmpersand(Action->Caption) : QString(), Width, 0, 0,
                                                0, 0, ImageIndex, DownImageIndex);
    key->Action = Action;
    return key;
}

// Pages are checked in the order Alt, Ctrl, Shift, so when several bits are on, the first page
// with a character wins. A one-character caption equal to the code is upper-cased under Caps or
// Shift, so {"q"} shows "Q".
QString TmyKeyboardKey::GetDisplayCaption(TmyKeyboardKeyState State) const {
    if ((State & mkksAlt) && AltChar) return QString(QChar(AltChar));
    if ((State & mkksCtrl) && CtrlChar) return QString(QChar(CtrlChar));
    if ((State & mkksShift) && ShiftChar) return QString(QChar(ShiftChar));
    if ((State & (mkksCaps | mkksShift)) && Caption.size() == 1 && Caption.at(0).unicode() == KeyCode)
        return Caption.toUpper();
    if (!AltCaption.isEmpty() &&
        (((State & mkksAlt) && KeyCode == KeyboardCode::Alt) || ((State & mkksCtrl) && KeyCode == KeyboardCode::Ctrl)))
        return AltCaption;
    return Caption;
}

// Action keys send 0. Otherwise a one-character display wins over KeyCode, so "Caps\nLock" sends
// Caps while a letter sends what it shows.
uint16_t TmyKeyboardKey::GetCharCode(TmyKeyboardKeyState State) const {
    if (Action) return 0;
    const QString shown = GetDisplayCaption(State);
    if (shown.size() == 1) return shown.at(0).unicode();
    return KeyCode;
}

// Class 0 is letters, 1 digits, 2 any other code from 32 to 255, and 3 everything else, including
// the 0 of action keys.
int TmyKeyboardKey::GetColorClass(TmyKeyboardKeyState State) const {
    const uint16_t c = GetCharCode(State);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 0;
    if (c >= '0' && c <= '9') return 1;
    if (c >= 32 && c <= 255) return 2;
    return 3;
}

TmyKeyboardModel::~TmyKeyboardModel() { *FAlive = false; }

void TmyKeyboardModel::SetKeyboardLayout(int Layout) {
    // The pressed pointer is cleared before the keys it points into are freed.
    FPressed = nullptr;
    Keys.clear();
    // Only 1 to kKeyboardLayoutCount - 1 are kept as given; any other number becomes mklStandard.
    FLayout = Layout >= 1 && Layout < kKeyboardLayoutCount ? TmyKeyboardLayout(Layout) : mklStandard;
    BuildKeyboardLayout(*this, FLayout);
}

TmyKeyboardKey* TmyKeyboardModel::AddKey(std::unique_ptr<TmyKeyboardKey> Key) {
    Keys.push_back(std::move(Key));
    return Keys.back().get();
}

TmyKeyboardKey* TmyKeyboardModel::FindKeyByCode(uint16_t Code) const {
    for (const auto& k : Keys)
        if (k->KeyCode == Code) return k.get();
    return nullptr;
}

TmyKeyboardKey* TmyKeyboardModel::KeyAtPos(QPoint Point) const {
    for (const auto& k : Keys)
        if (k->Bounds.contains(Point)) return k.get();
    return nullptr;
}

int TmyKeyboardModel::GetRowHeight(int Height) const { return Rows > 0 ? Height / Rows : Height; }

// Example with AutoRows: Width 700 and WidthCount 14 give a 50-pixel unit, so Height 160 gives 3
// rows. A zero unit gives one row.
int TmyKeyboardModel::EffectiveRows(int Width, int Height) const {
    int rows = Rows;
    if (AutoRows) {
        const int unit = WidthCount > 0 ? Width / WidthCount : 0;
        rows = unit > 0 ? Height / unit : 1;
    }
    return rows < 1 ? 1 : rows;
}

// Greedy split. Keys are added until their widths reach WidthCount units (in tenths) or, with
// UseKeySize, until the row has WidthCount keys. A row always takes at least one key. Keys past
// the last range are not placed by LayoutKeys and keep their old Bounds.
std::vector<std::pair<int, int>> TmyKeyboardModel::RowRanges(int RowCount) const {
    std::vector<std::pair<int, int>> rows;
    const int n = int(Keys.size());
    int i = 0;
    for (int r = 0; r < RowCount && i < n; ++r) {
        const int start = i;
        double sum = 0;
        do {
            sum += Keys[i]->Width;
            ++i;
            if (UseKeySize && i - start >= WidthCount) break;
        } while (i < n && Tenths(sum) < 10 * WidthCount);
        rows.emplace_back(start, i);
    }
    return rows;
}

void TmyKeyboardModel::LayoutKeys(int Width, int Height) {
    if (Width <= 0) return;
    const int rows = EffectiveRows(Width, Height);
    const int rowHeight = Height / rows;
    const auto ranges = RowRanges(rows);
    for (size_t r = 0; r < ranges.size(); ++r) {
        // With UseKeySize, rows are FKeySize tall and stacked from the top whatever Height is.
        const int top = UseKeySize ? FKeySize * int(r) : rowHeight * int(r);
        const int bottom = UseKeySize ? FKeySize * (int(r) + 1) : rowHeight * (int(r) + 1);
        int x = 0;
        double sum = 0;
        for (int i = ranges[r].first; i < ranges[r].second; ++i) {
            TmyKeyboardKey* k = Keys[i].get();
            int w;
            if (UseKeySize) w = RoundEven(k->Width * FKeySize);
            else if (WidthCount <= 0 || Tenths(sum + k->Width) >= 10 * WidthCount) w = Width - x;
            else w = RoundEven(k->Width / WidthCount * Width);
            k->Bounds = QRect(x, top, w, bottom - top);
            x += w;
            sum += k->Width;
        }
    }
}

// A key is drawn down while it is pressed or while its modifier bit is on.
bool TmyKeyboardModel::IsKeyDown(const TmyKeyboardKey* Key) const {
    if (!Key) return false;
    if (Key == FPressed) return true;
    switch (Key->KeyCode) {
        case KeyboardCode::Caps: return KeyboardState & mkksCaps;
        case KeyboardCode::Shift: return KeyboardState & mkksShift;
        case KeyboardCode::Alt: return KeyboardState & mkksAlt;
        case KeyboardCode::Ctrl: return KeyboardState & mkksCtrl;
        default: return false;
    }
}

// The key pressed before is returned so the caller can repaint it.
TmyKeyboardKey* TmyKeyboardModel::MouseDown(QPoint Point) {
    TmyKeyboardKey* previous = FPressed;
    FPressed = KeyAtPos(Point);
    return previous;
}

TmyKeyboardKey* TmyKeyboardModel::MouseUp(QPoint Point) {
    TmyKeyboardKey* key = FPressed;
    FPressed = nullptr;
    if (!key) return nullptr;
    if (key->Action && key->Action->Enabled && key->Action->Execute) {
        // The action may rebuild the keys or free this keyboard.
        const std::shared_ptr<bool> alive = FAlive;
        key->Action->Execute();
        if (!*alive) return nullptr;
        if (std::none_of(Keys.begin(), Keys.end(), [key](const auto& k) { return k.get() == key; })) return nullptr;
    }
    // A release off the key changes no state and types nothing; the key is still returned for
    // repainting.
    if (KeyAtPos(Point) != key) return key;

    TmyKeyboardKeyState s = KeyboardState;
    switch (key->KeyCode) {
        case KeyboardCode::Caps: s ^= mkksCaps; break;
        case KeyboardCode::Shift: s ^= mkksShift; break;
        case KeyboardCode::Ctrl: s ^= mkksCtrl; break;
        case KeyboardCode::Alt: s ^= mkksAlt; break;
        default: break;
    }
    // The code is read with the toggled state. Pressing Shift itself gives a five-letter caption
    // and so its own KeyCode, which the check further down filters out.
    const uint16_t code = key->GetCharCode(s);
    // A page without a sticky option drops after any other key. Example: with Shift on, 'a' sends
    // 'A' and Shift goes off. The mkkoAlt and mkkoCtrl options set by SetOptions layouts keep
    // those pages on.
    if (key->KeyCode != KeyboardCode::Shift && !(KeyboardStateOptions & mkkoShift)) s &= ~mkksShift;
    if (key->KeyCode != KeyboardCode::Alt && !(KeyboardStateOptions & mkkoAlt)) s &= ~mkksAlt;
    if (key->KeyCode != KeyboardCode::Ctrl && !(KeyboardStateOptions & mkkoCtrl)) s &= ~mkksCtrl;
    // Pressing one modifier clears the other two, so one page at most is active; Caps is
    // untouched.
    if (key->KeyCode == KeyboardCode::Shift) s &= ~(mkksCtrl | mkksAlt);
    if (key->KeyCode == KeyboardCode::Ctrl) s &= ~(mkksShift | mkksAlt);
    if (key->KeyCode == KeyboardCode::Alt) s &= ~(mkksShift | mkksCtrl);
    KeyboardState = s;
    if (OnStateChange) OnStateChange();
    // Modifier and Caps keys only change state. Every other code reaches OnKeyClick after
    // OnStateChange has run.
    if (code != KeyboardCode::Shift && code != KeyboardCode::Ctrl && code != KeyboardCode::Alt &&
        code != KeyboardCode::Caps && OnKeyClick)
        OnKeyClick(code);
    return key;
}
