#pragma once
// The shared on-screen keyboard window (TfrmKeyboard, one per program, 49
// skinned buttons on a 10 x 5 grid) and TkeyboardableForm, the base of the
// windows that dock it and receive its keys.
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

#include "platform/drawing/graphics_types.h"

class QLineEdit;
class TmySkinButton;

struct TcapCode {
    const char* Caption;
    uint16_t Code;
};
constexpr int kKeyboardFormKeyCount = 49;
extern const std::array<TcapCode, kKeyboardFormKeyCount> KeyboardFormKeys;

class TfrmKeyboard : public QWidget {
public:
    explicit TfrmKeyboard(QWidget* Parent = nullptr);

    QWidget* pnlSkinnedKeyboardInner = nullptr;
    TmySkinButton* btn1 = nullptr;

    TmySkinButton* Button(int Index) const { return FButtons[size_t(Index)]; }
    uint16_t ButtonCode(int Index) const { return KeyboardFormKeys[size_t(Index)].Code; }
    TmySkinButton* SpaceButton() const { return FButtons[47]; }
    TmySkinButton* ClearButton() const { return FButtons[48]; }

    void ResetSize();
    int GetKeyWidth() const;
    int GetKeyHeight() const;
    int GetFontSize() const { return GetKeyHeight() / 3; }
    int GetKeyboardWidth() const;
    int GetKeyboardHeight() const;
    void SetKeyFontSize(int Size);
    void SetButtonSize(int Size);
    void SetKeySize(int Size);
    void RelayoutKeys();
    void SetColors(TColor KeyColor, TColor PanelColor);

    // Sends the key's code to the hosting form, when there is one.
    void btn1MouseUp(TmySkinButton* Sender);
    void keyboardKeyPress(uint16_t Key);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildKeys();
    TmySkinButton* CreateKeyButton(int Index, int Left, int Top);
    void SendToHost(uint16_t Key);

    std::array<TmySkinButton*, kKeyboardFormKeyCount> FButtons{};
};

class TkeyboardableForm : public QWidget {
public:
    explicit TkeyboardableForm(QWidget* Parent = nullptr);
    ~TkeyboardableForm() override;

    bool KeyboardVisible() const { return FKeyboardVisible; }
    void SetKeyboardVisible(bool Visible);

    virtual void AdjustKeyboardLayout() = 0;
    virtual void ShowKeyboard(bool Visible) = 0;
    // 0 clears, 8 is backspace, anything else a character to add.
    virtual void KeyboardKeyPressed(uint16_t Key) = 0;

private:
    bool FKeyboardVisible = false;
};

// The one keyboard window; made on first use.
TfrmKeyboard* GetKeyboardForm();
// Frees it (at the end of the program and in tests).
void FreeKeyboardForm();

// A key of the shared keyboard applied to a line edit: 0 clears, 8 deletes
// the character before the cursor, others are typed in.
void ApplyKeyboardKey(QLineEdit* Edit, uint16_t Key);
