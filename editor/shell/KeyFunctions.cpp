/*
 * Carries out the editor's shared keyboard commands and feeds Qt key events into them. Each window
 * gets an application-wide KeyPreviewFilter that picks out the key presses meant for that window's
 * controls. KeyFunctionsConsumed turns each press into a virtual-key code and shift bits, and
 * KeyFunctions names the stroke with KeyText and acts on it. The About and debug-switch actions
 * sit in two file-level slots that are set from outside. A key that is consumed goes no further.
 */
#include "editor/shell/KeyFunctions.h"

#include "editor/errors/Prompts.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/Keys.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "library/steps/GuardedSteps.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace zb {

namespace {
// Empty until it is set. While empty, "ctrl a" or "ctrl d" falls through the if-chain in
// KeyFunctions and the key is left untouched.
KeyAction gAbout;
KeyAction gDebugSwitch;

// Watches the application's key presses for the controls of one window.
class KeyPreviewFilter : public QObject {
public:
    explicit KeyPreviewFilter(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A key that a control leaves unaccepted is delivered again, as the same QKeyEvent, to
        // each parent of its target. A repeat whose receiver is an ancestor of the last receiver
        // only moves the marker up and is passed on, so KeyFunctions does not run a second time.
        if (lastKeyEvent_ == key && lastKeyTarget_ && widget != lastKeyTarget_ &&
            widget->isAncestorOf(lastKeyTarget_)) {
            lastKeyTarget_ = widget;
            return false;
        }
        lastKeyEvent_ = key;
        lastKeyTarget_ = widget;
        return KeyFunctionsConsumed(window_, key);
    }

private:
    QWidget* window_;
    // Only compared by address, never read through.
    const void* lastKeyEvent_ = nullptr;
    QPointer<QWidget> lastKeyTarget_;
};
} // namespace

void SetAboutAction(KeyAction action) {
    gAbout = std::move(action);
}
void SetDebugSwitchAction(KeyAction action) {
    gDebugSwitch = std::move(action);
}

void KeyFunctions(QWidget* window, int& keyCode, int& shift) {
    Procedure proc{"LIBRARY4-KeyFunctions", "RI"};
    proc.step([&] {
        QString name = KeyText(keyCode, shift);
        // The key is zeroed before the action runs, so the stroke reports as consumed whatever the
        // action then does.
        auto consume = [&] {
            keyCode = 0;
            shift = 0;
        };
        if (name == QLatin1String("ctrl a") && gAbout) {
            consume();
            gAbout(window);
        } else if (name == QLatin1String("ctrl d") && gDebugSwitch) {
            consume();
            gDebugSwitch(window);
        } else if (name == QLatin1String("ctrl q")) {
            consume();
            if (ShowMessage(267, LangText(226), NoDefaultYesNoButtons) == 1) EndProgram(0);
        } else if (name == QLatin1String("escape")) {
            // Escape only raises EscapeFlag. The key is not consumed and still reaches the window.
            EscapeFlag = true;
        }
    });
}

void InstallKeyPreview(QWidget* window) {
    if (!window || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(new KeyPreviewFilter(window));
}

bool IsEditableTextField(const QWidget* widget) {
    if (!widget || !widget->isEnabled()) return false;
    if (auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(widget)) return !rich->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    return false;
}

bool IsFieldEditingKey(const QKeyEvent* event) {
    // This checks the widget that has the focus, which need not be the widget the filter is
    // watching.
    if (!event || !IsEditableTextField(QApplication::focusWidget())) return false;
    for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                        QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (event->matches(k)) return true;
    return false;
}

bool KeyFunctionsConsumed(QWidget* window, const QKeyEvent* event) {
    if (IsFieldEditingKey(event)) return false;
    int key = VirtualKeyCode(event);
    if (key == 0) return false;
    int shift = ShiftState(event->modifiers());
    KeyFunctions(window, key, shift);
    // KeyFunctions zeroes key for a stroke it handles, so 0 here means consumed. For example,
    // Ctrl+Q gives key 81 and shift 2, which KeyText names "ctrl q", and key comes back as 0.
    return key == 0;
}

} // namespace zb
