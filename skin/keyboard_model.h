#pragma once
// The on-screen keyboard without a window: TmyKeyboardKey, the twelve
// built-in layouts, the toggle states (Caps, Shift, Alt, Ctrl), the code a
// key sends, the key grid and press/release. TmyKeyboard (ui/keyboards) is
// the widget around it.
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum TmyKeyboardLayout {
    mklStandard,
    mkl1,
    mkl2,
    mkl3,
    mkl4,
    mkl5,
    mkl6,
    mkl7,
    mkl8,
    mkl9,
    mklDanish1,
    mklSwedish1
};
constexpr int kKeyboardLayoutCount = 12;

// TmyKeyboardKeyState: a set of these bits.
enum TmyKeyboardKeyStates : uint8_t { mkksCaps = 1, mkksShift = 2, mkksAlt = 4, mkksCtrl = 8 };
using TmyKeyboardKeyState = uint8_t;
// TmyKeyboardKeyStateOptions: the states that stay on after an ordinary key.
enum TmyKeyboardKeyStateOption : uint8_t { mkkoShift = 1, mkkoAlt = 2, mkkoCtrl = 4 };
using TmyKeyboardKeyStateOptions = uint8_t;

// Key codes the keyboard itself knows.
namespace KeyboardCode {
constexpr uint16_t Back = 8, Tab = 9, Clear = 12, Enter = 13, Shift = 16, Ctrl = 17, Alt = 18, Caps = 20,
                   Space = 32;
}

// What an action key runs on release; not owned by the key.
struct TkeyboardAction {
    QString Caption;
    bool Enabled = true;
    std::function<void()> Execute;
};

class TmyKeyboardKey {
public:
    TmyKeyboardKey(const QString& Caption, double Width, uint16_t KeyCode, uint8_t ShiftChar = 0,
                   uint8_t AltChar = 0, uint8_t CtrlChar = 0, int ImageIndex = -1, int DownImageIndex = -1);
    static std::unique_ptr<TmyKeyboardKey> CreateForAction(TkeyboardAction* Action, double Width,
                                                           int ImageIndex = -1, int DownImageIndex = -1);

    QString GetDisplayCaption(TmyKeyboardKeyState State) const;
    uint16_t GetCharCode(TmyKeyboardKeyState State) const;
    // 0 letters, 1 digits, 2 other codes 32..255, 3 the rest.
    int GetColorClass(TmyKeyboardKeyState State) const;

    QString Caption;
    uint8_t ShiftChar = 0;
    uint8_t CtrlChar = 0;
    uint8_t AltChar = 0;
    uint16_t KeyCode = 0;
    double Width = 1;
    QRect Bounds;
    int ImageIndex = -1;
    int DownImageIndex = -1;
    QString AltCaption;
    TkeyboardAction* Action = nullptr;
};

// Layout builders: fill Keys and set the grid of the given model.
class TmyKeyboardModel;
void BuildKeyboardLayout(TmyKeyboardModel& Model, int Layout);

class TmyKeyboardModel {
public:
    TmyKeyboardModel() = default;
    TmyKeyboardModel(TmyKeyboardModel&&) = default;
    ~TmyKeyboardModel();
    std::vector<std::unique_ptr<TmyKeyboardKey>> Keys;

    int Rows = 0;
    int WidthCount = 0;
    bool AutoRows = false;
    bool UseKeySize = false;
    TmyKeyboardKeyState KeyboardState = 0;
    TmyKeyboardKeyStateOptions KeyboardStateOptions = 0;

    int KeySize() const { return FKeySize; }
    void SetKeySize(int Value) { FKeySize = Value < 4 ? 4 : Value; }

    TmyKeyboardLayout KeyboardLayout() const { return FLayout; }
    // Clears the keys and runs the layout's builder; an ordinal outside 1..11
    // builds the standard layout.
    void SetKeyboardLayout(int Layout);

    TmyKeyboardKey* AddKey(std::unique_ptr<TmyKeyboardKey> Key);
    TmyKeyboardKey* FindKeyByCode(uint16_t Code) const;
    TmyKeyboardKey* KeyAtPos(QPoint Point) const;
    // Height div Rows; with no rows the whole height.
    int GetRowHeight(int Height) const;
    // The rows the layout uses for a control of this size (at least 1).
    int EffectiveRows(int Width, int Height) const;
    // Sets the bounds of the keys for a control of this size; nothing
    // without a width.
    void LayoutKeys(int Width, int Height);
    // [first, end) key indexes of each row, as LayoutKeys cuts them; keys
    // after the last row belong to none.
    std::vector<std::pair<int, int>> RowRanges(int RowCount) const;

    // A key is drawn down when pressed or when it is a toggle that is on.
    bool IsKeyDown(const TmyKeyboardKey* Key) const;
    TmyKeyboardKey* PressedKey() const { return FPressed; }

    // Returns the previously pressed key (both need a repaint).
    TmyKeyboardKey* MouseDown(QPoint Point);
    // Runs the action of the released key, updates the state and fires
    // OnKeyClick; returns the key that was released (or nullptr).
    TmyKeyboardKey* MouseUp(QPoint Point);

    std::function<void(uint16_t Key)> OnKeyClick;
    std::function<void()> OnStateChange;

private:
    int FKeySize = 20;
    TmyKeyboardLayout FLayout = mklStandard;
    TmyKeyboardKey* FPressed = nullptr;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
