/*
 * Table test of the Qt-to-virtual-key translation: each case gives a Qt key and modifiers, the
 * code expected for the key message and the code the key hook should see. KeypadDigitKey is
 * checked on its own.
 */
#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

namespace {

// Short names keep the case table at one line per key.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// One translation case; Message and Hook differ only for keypad navigation keys.
struct Tcase {
    int Key;
    Qt::KeyboardModifiers Mods;
    uint16_t Message;  // VirtualKeyFromQtKey
    uint16_t Hook;     // HookVirtualKey
};

}  // namespace

// The keypad Delete key stays VK_DELETE for the hook too, as KeypadDigitKey has no digit for it;
// Key_Eacute appears in no table and gives 0.
TEST(VirtualKeys, QtKeysTranslateToWindowsCodes) {
    const Tcase cases[] = {
        // The keypad without NumLock sends navigation keys; the hook sees digits.
        {Qt::Key_Up, kPad, VK_UP, VK_NUMPAD8},
        {Qt::Key_Clear, kPad, VK_CLEAR, VK_NUMPAD5},
        {Qt::Key_PageUp, kPad, VK_PRIOR, VK_NUMPAD9},
        {Qt::Key_PageDown, kPad, VK_NEXT, VK_NUMPAD3},
        {Qt::Key_End, kPad, VK_END, VK_NUMPAD1},
        {Qt::Key_Home, kPad, VK_HOME, VK_NUMPAD7},
        {Qt::Key_Left, kPad, VK_LEFT, VK_NUMPAD4},
        {Qt::Key_Right, kPad, VK_RIGHT, VK_NUMPAD6},
        {Qt::Key_Down, kPad, VK_DOWN, VK_NUMPAD2},
        {Qt::Key_Insert, kPad, VK_INSERT, VK_NUMPAD0},
        {Qt::Key_Delete, kPad, VK_DELETE, VK_DELETE},
        // With NumLock the keypad sends digits.
        {Qt::Key_8, kPad, VK_NUMPAD8, VK_NUMPAD8},
        {Qt::Key_0, kPad, VK_NUMPAD0, VK_NUMPAD0},
        {Qt::Key_Period, kPad, VK_DECIMAL, VK_DECIMAL},
        {Qt::Key_Asterisk, kPad, VK_MULTIPLY, VK_MULTIPLY},
        {Qt::Key_Plus, kPad, VK_ADD, VK_ADD},
        {Qt::Key_Minus, kPad, VK_SUBTRACT, VK_SUBTRACT},
        {Qt::Key_Slash, kPad, VK_DIVIDE, VK_DIVIDE},
        {Qt::Key_Enter, kPad, VK_RETURN, VK_RETURN},
        // The cursor block stays what it is.
        {Qt::Key_Up, kNone, 0x26, 0x26},
        {Qt::Key_Home, kNone, VK_HOME, VK_HOME},
        {Qt::Key_Insert, kNone, VK_INSERT, VK_INSERT},
        // Letters, digits, function keys; Shift names the key, not the character.
        {Qt::Key_A, kNone, 'A', 'A'},
        {Qt::Key_Z, kShift, 'Z', 'Z'},
        {Qt::Key_5, kNone, '5', '5'},
        {Qt::Key_Exclam, kShift, '1', '1'},
        {Qt::Key_ParenRight, kShift, '0', '0'},
        {Qt::Key_F1, kNone, 0x70, 0x70},
        {Qt::Key_F12, kNone, 0x7B, 0x7B},
        {Qt::Key_Return, kNone, VK_RETURN, VK_RETURN},
        {Qt::Key_Escape, kNone, VK_ESCAPE, VK_ESCAPE},
        {Qt::Key_Backspace, kNone, VK_BACK, VK_BACK},
        {Qt::Key_Space, kNone, VK_SPACE, VK_SPACE},
        {Qt::Key_Minus, kNone, VK_OEM_MINUS, VK_OEM_MINUS},
        {Qt::Key_Underscore, kShift, VK_OEM_MINUS, VK_OEM_MINUS},
        {Qt::Key_Plus, kShift, VK_OEM_PLUS, VK_OEM_PLUS},
        {Qt::Key_VolumeUp, kNone, VK_VOLUME_UP, VK_VOLUME_UP},
        // No virtual key.
        {Qt::Key_unknown, kNone, 0, 0},
        {Qt::Key_Eacute, kNone, 0, 0},
    };
    for (const Tcase& c : cases) {
        // std::hex prints the failing Qt key in hex so it can be found in the table.
        EXPECT_EQ(VirtualKeyFromQtKey(c.Key, c.Mods), c.Message) << std::hex << c.Key;
        EXPECT_EQ(HookVirtualKey(c.Key, c.Mods), c.Hook) << std::hex << c.Key;
    }
}

// Keys that are not keypad navigation keys, including VK_NUMPAD8 itself and VK_RETURN, come back
// unchanged.
TEST(VirtualKeys, KeypadDigitKeyLeavesOtherKeysAlone) {
    EXPECT_EQ(KeypadDigitKey(VK_UP), VK_NUMPAD8);
    EXPECT_EQ(KeypadDigitKey(VK_NUMPAD8), VK_NUMPAD8);
    EXPECT_EQ(KeypadDigitKey('A'), 'A');
    EXPECT_EQ(KeypadDigitKey(VK_RETURN), VK_RETURN);
}
