#include "editor/errors/KeyCheck.h"

#include "editor/shell/Keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace zb {

void keyCheck(QWidget* control, int& keyCode, int& shift) {
    if (!control) return;
    bool forward;
    if (keyCode == VkReturn && shift == 0)
        forward = true;
    else if (keyCode == VkReturn && shift == ShiftMask)
        forward = false;
    else if (keyCode == VkDown && !(shift & ShiftMask))
        forward = true;
    else if (keyCode == VkUp && !(shift & ShiftMask))
        forward = false;
    else
        return;
    QWidget* next = control->nextInFocusChain();
    if (!forward) next = control->previousInFocusChain();
    // Skip what cannot take the focus (labels, hidden or disabled controls).
    for (int guard = 0; next && next != control && guard < 200; ++guard) {
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) break;
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    }
    if (next && next != control) next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    keyCode = 0;
    shift = 0;
}

void KeyCheckFilter::Watch(QWidget* control) {
    control->installEventFilter(this);
}

bool KeyCheckFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = VirtualKeyCode(key);
        // A key without a key code (an apostrophe, an accented letter) is never one that
        // moves the focus: it goes to the field as typed.
        if (code == 0) return QObject::eventFilter(watched, event);
        int shift = ShiftState(key->modifiers());
        keyCheck(control, code, shift);
        if (code == 0) return true;
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, field, [field] { field->selectAll(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zb
