/*
 * Translates Qt key presses into the virtual-key numbers and shift bits the editor's routines use,
 * and names a key stroke as text so commands can be matched by name. VirtualKeyFromQt tries the
 * rules in a fixed order: digits, keypad operators, letters, function keys, then the two lookup
 * tables. KeyText works on the numbers that VirtualKeyFromQt produces together with the bits from
 * ShiftState.
 */
#include "editor/shell/Keys.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace zb {

namespace {
// Keys whose virtual-key number is not a letter, digit, keypad digit or function key.
constexpr std::array<std::pair<int, int>, 40> kKeys{{
    {Qt::Key_Backspace, VkBack},   {Qt::Key_Tab, VkTab},         {Qt::Key_Backtab, VkTab},
    {Qt::Key_Return, VkReturn},    {Qt::Key_Enter, VkReturn},    {Qt::Key_Shift, VkShift},
    {Qt::Key_Control, VkControl},  {Qt::Key_Alt, VkMenu},        {Qt::Key_Pause, VkPause},
    {Qt::Key_CapsLock, VkCapital}, {Qt::Key_Escape, VkEscape},   {Qt::Key_Space, VkSpace},
    {Qt::Key_PageUp, VkPrior},     {Qt::Key_PageDown, VkNext},   {Qt::Key_End, VkEnd},
    {Qt::Key_Home, VkHome},        {Qt::Key_Left, VkLeft},       {Qt::Key_Up, VkUp},
    {Qt::Key_Right, VkRight},      {Qt::Key_Down, VkDown},       {Qt::Key_Insert, VkInsert},
    {Qt::Key_Delete, VkDelete},    {Qt::Key_NumLock, VkNumLock}, {Qt::Key_ScrollLock, VkScroll},
    {Qt::Key_Semicolon, 186},      {Qt::Key_Colon, 186},         {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},           {Qt::Key_Comma, 188},         {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},          {Qt::Key_Underscore, 189},    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},        {Qt::Key_Slash, 191},         {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},      {Qt::Key_BracketLeft, 219},   {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221},
}};

// Shifted digits on a US keyboard, so Shift+1 is still key 49.
constexpr std::array<std::pair<int, int>, 10> kShiftedDigits{{
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
}};
} // namespace

int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Digits are tested before the keypad switch. Keypad 7 gives 96 + 7 = 103, while a main-row 7
    // gives its character code, 55.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? VkNumpad0 + (qtKey - Qt::Key_0) : qtKey;
    // These apply only with the keypad flag. Without it, '*' falls through to kShiftedDigits and
    // gives '8' (56), and '+' and '-' fall to kKeys and give 187 and 189.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return VkMultiply;
        case Qt::Key_Plus:
            return VkAdd;
        case Qt::Key_Minus:
            return VkSubtract;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VkDecimal;
        case Qt::Key_Slash:
            return VkDivide;
        case Qt::Key_Enter:
            return VkReturn;
        default:
            break;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey; // same numbers as the capitals
    // F1..F24 map to 112..135; for example, F4 gives 112 + 3 = 115.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VkF1 + (qtKey - Qt::Key_F1);
    for (auto [qt, vk] : kKeys)
        if (qt == qtKey) return vk;
    for (auto [qt, digit] : kShiftedDigits)
        if (qt == qtKey) return digit;
    // A key that matches no rule, such as Print Screen, gives 0, which KeyFunctionsConsumed treats
    // as nothing to do.
    return 0;
}

int VirtualKeyCode(const QKeyEvent* event) {
    return event ? VirtualKeyFromQt(event->key(), event->modifiers()) : 0;
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift |= ShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier)) shift |= CtrlMask;
    if (modifiers.testFlag(Qt::AltModifier)) shift |= AltMask;
    return shift;
}

QString KeyText(int keyCode, int shift) {
    // When all three bits are set, the first pair tested, "shift alt", is taken.
    bool s = shift & ShiftMask, c = shift & CtrlMask, a = shift & AltMask;
    QString modifier;
    if (s && a)
        modifier = QStringLiteral("shift alt");
    else if (s && c)
        modifier = QStringLiteral("shift ctrl");
    else if (c && a)
        modifier = QStringLiteral("ctrl alt");
    else if (s)
        modifier = QStringLiteral("shift");
    else if (c)
        modifier = QStringLiteral("ctrl");
    else if (a)
        modifier = QStringLiteral("alt");

    QString key;
    // A printable code gets its character only when a modifier is present, so a plain letter
    // leaves key empty and the whole result is "". The switch below then overrides codes 33..40,
    // 45 and 46; for example, ctrl with 37 gives "ctrl left", not "ctrl %".
    if (!modifier.isEmpty() && keyCode >= 32 && keyCode <= 126) key = QChar(keyCode);
    switch (keyCode) {
    case 8:
        key = QStringLiteral("back tab");
        break;
    case 9:
        key = QStringLiteral("tab");
        break;
    case 13:
        key = QStringLiteral("enter");
        break;
    case 19:
        key = QStringLiteral("pause");
        break;
    case 20:
        key = QStringLiteral("caps lock");
        break;
    case 27:
        key = QStringLiteral("escape");
        break;
    case 33:
        key = QStringLiteral("page up");
        break;
    case 34:
        key = QStringLiteral("page down");
        break;
    case 35:
        key = QStringLiteral("end");
        break;
    case 36:
        key = QStringLiteral("home");
        break;
    case 37:
        key = QStringLiteral("left");
        break;
    case 38:
        key = QStringLiteral("up");
        break;
    case 39:
        key = QStringLiteral("right");
        break;
    case 40:
        key = QStringLiteral("down");
        break;
    case 45:
        key = QStringLiteral("insert");
        break;
    case 46:
        key = QStringLiteral("delete");
        break;
    default:
        // Codes 96..105 become numpad0..numpad9 and 112..127 become f1..f16. Any other code keeps
        // whatever key already holds.
        if (keyCode >= 96 && keyCode <= 105)
            key = QStringLiteral("numpad%1").arg(keyCode - 96);
        else if (keyCode >= 112 && keyCode <= 127)
            key = QStringLiteral("f%1").arg(keyCode - 111);
        break;
    }
    // The character is lower-cased: ctrl with 65 gives "ctrl a", and shift alt with 115 gives
    // "shift alt f4". A modifier with no nameable key gives the modifier alone; for example, ctrl
    // with 17 gives "ctrl".
    if (!modifier.isEmpty() && !key.isEmpty()) return modifier + QLatin1Char(' ') + key.toLower();
    return modifier.isEmpty() ? key : modifier;
}

} // namespace zb
