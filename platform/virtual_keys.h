#pragma once
// Windows virtual-key codes, the key vocabulary inside the program (skins,
// settings, shortcuts and keypad credits store them), and the one table that
// turns Qt key events into them.
#include <QtCore/qnamespace.h>
#include <cstdint>

constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_CLEAR = 0x0C;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_PAUSE = 0x13;
constexpr uint16_t VK_CAPITAL = 0x14;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_SELECT = 0x29;
constexpr uint16_t VK_PRINT = 0x2A;
constexpr uint16_t VK_EXECUTE = 0x2B;
constexpr uint16_t VK_SNAPSHOT = 0x2C;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A.
constexpr uint16_t VK_LWIN = 0x5B;
constexpr uint16_t VK_APPS = 0x5D;
constexpr uint16_t VK_SLEEP = 0x5F;
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_NUMPAD1 = 0x61;
constexpr uint16_t VK_NUMPAD2 = 0x62;
constexpr uint16_t VK_NUMPAD3 = 0x63;
constexpr uint16_t VK_NUMPAD4 = 0x64;
constexpr uint16_t VK_NUMPAD5 = 0x65;
constexpr uint16_t VK_NUMPAD6 = 0x66;
constexpr uint16_t VK_NUMPAD7 = 0x67;
constexpr uint16_t VK_NUMPAD8 = 0x68;
constexpr uint16_t VK_NUMPAD9 = 0x69;
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_DIVIDE = 0x6F;
constexpr uint16_t VK_F1 = 0x70;  // VK_F1 + n - 1 up to VK_F24
constexpr uint16_t VK_F24 = 0x87;
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
constexpr uint16_t VK_BROWSER_BACK = 0xA6;
constexpr uint16_t VK_BROWSER_FORWARD = 0xA7;
constexpr uint16_t VK_BROWSER_REFRESH = 0xA8;
constexpr uint16_t VK_BROWSER_STOP = 0xA9;
constexpr uint16_t VK_BROWSER_SEARCH = 0xAA;
constexpr uint16_t VK_BROWSER_FAVORITES = 0xAB;
constexpr uint16_t VK_BROWSER_HOME = 0xAC;
constexpr uint16_t VK_VOLUME_MUTE = 0xAD;
constexpr uint16_t VK_VOLUME_DOWN = 0xAE;
constexpr uint16_t VK_VOLUME_UP = 0xAF;
constexpr uint16_t VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr uint16_t VK_MEDIA_PREV_TRACK = 0xB1;
constexpr uint16_t VK_MEDIA_STOP = 0xB2;
constexpr uint16_t VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr uint16_t VK_LAUNCH_MAIL = 0xB4;
constexpr uint16_t VK_OEM_1 = 0xBA;       // ;:
constexpr uint16_t VK_OEM_PLUS = 0xBB;    // =+
constexpr uint16_t VK_OEM_COMMA = 0xBC;   // ,<
constexpr uint16_t VK_OEM_MINUS = 0xBD;   // -_
constexpr uint16_t VK_OEM_PERIOD = 0xBE;  // .>
constexpr uint16_t VK_OEM_2 = 0xBF;       // /?
constexpr uint16_t VK_OEM_3 = 0xC0;       // `~
constexpr uint16_t VK_OEM_4 = 0xDB;       // [{
constexpr uint16_t VK_OEM_5 = 0xDC;       // \|
constexpr uint16_t VK_OEM_6 = 0xDD;       // ]}
constexpr uint16_t VK_OEM_7 = 0xDE;       // '"

// The virtual key of a Qt key as Windows reports it for the key message:
// the key itself, not the character Shift makes of it (Shift+1 is '1' on a
// US layout). Keys of the numeric keypad (KeypadModifier) give VK_NUMPAD0 to
// VK_NUMPAD9 and the keypad operators with NumLock on, their navigation
// keys (VK_UP, VK_HOME, VK_CLEAR, ...) with NumLock off. 0 for a key
// without a virtual key.
uint16_t VirtualKeyFromQtKey(int Key, Qt::KeyboardModifiers Modifiers);

// The key that the application's key hook hands its listeners: the
// physical key, so that keypad digits are digits whatever the NumLock state
// (keypad 8 is VK_NUMPAD8 with NumLock on and off; the Up key of the cursor
// block stays VK_UP).
uint16_t HookVirtualKey(int Key, Qt::KeyboardModifiers Modifiers);

// A navigation key of the keypad (a key that is not extended) as the keypad
// digit on the same key: VK_CLEAR to VK_NUMPAD5, VK_PRIOR to VK_NUMPAD9,
// VK_NEXT to VK_NUMPAD3, VK_END to VK_NUMPAD1, VK_HOME to VK_NUMPAD7,
// VK_LEFT to VK_NUMPAD4, VK_UP to VK_NUMPAD8, VK_RIGHT to VK_NUMPAD6,
// VK_DOWN to VK_NUMPAD2, VK_INSERT to VK_NUMPAD0; any other key unchanged.
uint16_t KeypadDigitKey(uint16_t Key);
