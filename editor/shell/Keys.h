// Key codes as the editor's routines name them: the virtual-key numbers of the system the
// editor was designed on (13 Enter, 27 Escape, 112 F1, ...), mapped from Qt's keys here and
// nowhere else, and the shift state as bits (1 Shift, 2 Ctrl, 4 Alt). Pure functions, usable
// from any thread.
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

namespace zb {

enum VirtualKey : int {
    VkBack = 8,
    VkTab = 9,
    VkReturn = 13,
    VkShift = 16,
    VkControl = 17,
    VkMenu = 18,
    VkPause = 19,
    VkCapital = 20,
    VkEscape = 27,
    VkSpace = 32,
    VkPrior = 33,
    VkNext = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkInsert = 45,
    VkDelete = 46,
    VkNumpad0 = 96,
    VkMultiply = 106,
    VkAdd = 107,
    VkSubtract = 109,
    VkDecimal = 110,
    VkDivide = 111,
    VkF1 = 112,
    VkF16 = 127,
    VkF24 = 135,
    VkNumLock = 144,
    VkScroll = 145,
};

enum ShiftBits : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

// The virtual-key number of a Qt key (0 when the key has none). Letters give their capital
// (65..90) and digits 48..57 whatever the shift state; keypad digits give 96..105.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int VirtualKeyCode(const QKeyEvent* event);
int ShiftState(Qt::KeyboardModifiers modifiers);

// The name of a key stroke: "ctrl a", "escape", "shift alt f4"; "" for a plain letter.
QString KeyText(int keyCode, int shift);

} // namespace zb
