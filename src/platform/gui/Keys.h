// Virtual key codes and the shift state of keyboard and mouse events, with
// the platform's values (letters and digits are their capital ASCII codes).
#pragma once

#include "platform/gui/FlagSet.h"

#include <cstdint>

namespace nv {

// Mouse buttons share the number space with the keys, so a code is unique across both.
constexpr std::uint16_t VK_LBUTTON = 0x01;
constexpr std::uint16_t VK_RBUTTON = 0x02;
constexpr std::uint16_t VK_CANCEL = 0x03;
constexpr std::uint16_t VK_MBUTTON = 0x04;
constexpr std::uint16_t VK_BACK = 0x08;
constexpr std::uint16_t VK_TAB = 0x09;
constexpr std::uint16_t VK_CLEAR = 0x0C;
constexpr std::uint16_t VK_RETURN = 0x0D;
// This code and the next two do not tell the left key from the right one.
constexpr std::uint16_t VK_SHIFT = 0x10;
constexpr std::uint16_t VK_CONTROL = 0x11;
constexpr std::uint16_t VK_MENU = 0x12; // Alt
constexpr std::uint16_t VK_PAUSE = 0x13;
constexpr std::uint16_t VK_CAPITAL = 0x14;
constexpr std::uint16_t VK_ESCAPE = 0x1B;
constexpr std::uint16_t VK_SPACE = 0x20;
constexpr std::uint16_t VK_PRIOR = 0x21; // Page Up
constexpr std::uint16_t VK_NEXT = 0x22;  // Page Down
constexpr std::uint16_t VK_END = 0x23;
constexpr std::uint16_t VK_HOME = 0x24;
constexpr std::uint16_t VK_LEFT = 0x25;
constexpr std::uint16_t VK_UP = 0x26;
constexpr std::uint16_t VK_RIGHT = 0x27;
constexpr std::uint16_t VK_DOWN = 0x28;
constexpr std::uint16_t VK_SNAPSHOT = 0x2C;
constexpr std::uint16_t VK_INSERT = 0x2D;
constexpr std::uint16_t VK_DELETE = 0x2E;
constexpr std::uint16_t VK_HELP = 0x2F;
// The gap between VK_HELP (0x2F) and this code holds the digits 0x30 to 0x39 and the letters 0x41
// to 0x5A, so write '0' or 'A' for them. Small letters must not be used: 'a' is 0x61, which is
// VK_NUMPAD1, and 'p' is 0x70, which is VK_F1.
constexpr std::uint16_t VK_LWIN = 0x5B;
constexpr std::uint16_t VK_RWIN = 0x5C;
constexpr std::uint16_t VK_APPS = 0x5D;
// The keypad digits run without a gap, so digit 7 is VK_NUMPAD0 + 7 = 0x67. They differ from the
// top row, where '7' is 0x37.
constexpr std::uint16_t VK_NUMPAD0 = 0x60;
constexpr std::uint16_t VK_NUMPAD1 = 0x61;
constexpr std::uint16_t VK_NUMPAD2 = 0x62;
constexpr std::uint16_t VK_NUMPAD3 = 0x63;
constexpr std::uint16_t VK_NUMPAD4 = 0x64;
constexpr std::uint16_t VK_NUMPAD5 = 0x65;
constexpr std::uint16_t VK_NUMPAD6 = 0x66;
constexpr std::uint16_t VK_NUMPAD7 = 0x67;
constexpr std::uint16_t VK_NUMPAD8 = 0x68;
constexpr std::uint16_t VK_NUMPAD9 = 0x69;
constexpr std::uint16_t VK_MULTIPLY = 0x6A;
// The keypad's plus; the one on the main keys is VK_OEM_PLUS.
constexpr std::uint16_t VK_ADD = 0x6B;
constexpr std::uint16_t VK_SEPARATOR = 0x6C;
constexpr std::uint16_t VK_SUBTRACT = 0x6D;
constexpr std::uint16_t VK_DECIMAL = 0x6E;
constexpr std::uint16_t VK_DIVIDE = 0x6F;
// The function keys run without a gap up to VK_F24: key n is VK_F1 + n - 1, so F12 is 0x70 + 11 =
// 0x7B.
constexpr std::uint16_t VK_F1 = 0x70;
constexpr std::uint16_t VK_F2 = 0x71;
constexpr std::uint16_t VK_F3 = 0x72;
constexpr std::uint16_t VK_F4 = 0x73;
constexpr std::uint16_t VK_F5 = 0x74;
constexpr std::uint16_t VK_F6 = 0x75;
constexpr std::uint16_t VK_F7 = 0x76;
constexpr std::uint16_t VK_F8 = 0x77;
constexpr std::uint16_t VK_F9 = 0x78;
constexpr std::uint16_t VK_F10 = 0x79;
constexpr std::uint16_t VK_F11 = 0x7A;
constexpr std::uint16_t VK_F12 = 0x7B;
constexpr std::uint16_t VK_F13 = 0x7C;
constexpr std::uint16_t VK_F14 = 0x7D;
constexpr std::uint16_t VK_F15 = 0x7E;
constexpr std::uint16_t VK_F16 = 0x7F;
constexpr std::uint16_t VK_F17 = 0x80;
constexpr std::uint16_t VK_F18 = 0x81;
constexpr std::uint16_t VK_F19 = 0x82;
constexpr std::uint16_t VK_F20 = 0x83;
constexpr std::uint16_t VK_F21 = 0x84;
constexpr std::uint16_t VK_F22 = 0x85;
constexpr std::uint16_t VK_F23 = 0x86;
constexpr std::uint16_t VK_F24 = 0x87;
constexpr std::uint16_t VK_NUMLOCK = 0x90;
constexpr std::uint16_t VK_SCROLL = 0x91;
constexpr std::uint16_t VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr std::uint16_t VK_MEDIA_PREV_TRACK = 0xB1;
constexpr std::uint16_t VK_MEDIA_STOP = 0xB2;
constexpr std::uint16_t VK_MEDIA_PLAY_PAUSE = 0xB3;
// Punctuation keys have codes of their own, not their ASCII values: '.' is 0x2E, which is
// VK_DELETE here, while the key is VK_OEM_PERIOD. The characters noted beside the numbered ones
// are those of the US layout; other layouts put other characters on these keys.
constexpr std::uint16_t VK_OEM_1 = 0xBA; // ;:
constexpr std::uint16_t VK_OEM_PLUS = 0xBB;
constexpr std::uint16_t VK_OEM_COMMA = 0xBC;
constexpr std::uint16_t VK_OEM_MINUS = 0xBD;
constexpr std::uint16_t VK_OEM_PERIOD = 0xBE;
constexpr std::uint16_t VK_OEM_2 = 0xBF; // /?
constexpr std::uint16_t VK_OEM_3 = 0xC0; // `~
constexpr std::uint16_t VK_OEM_4 = 0xDB; // [{
constexpr std::uint16_t VK_OEM_5 = 0xDC; // backslash |
constexpr std::uint16_t VK_OEM_6 = 0xDD; // ]}
constexpr std::uint16_t VK_OEM_7 = 0xDE; // '"

// The values are positions 0 to 6, not bit masks, so combine them through TShiftState. Joined with
// a plain "|", ssAlt and ssCtrl give 1 | 2 = 3, which is ssLeft.
enum TShiftStateFlag : std::uint8_t
{
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble
};

// The modifier keys and mouse buttons held during an event, and ssDouble on
// the press of a double click.
using TShiftState = TFlagSet<TShiftStateFlag>;

// Names the one button an event is about, while ssLeft, ssRight and ssMiddle tell which are held.
// The numbers differ (mbLeft is 0, ssLeft is 3), so one cannot be cast to the other.
enum TMouseButton
{
  mbLeft,
  mbRight,
  mbMiddle
};

} // namespace nv
