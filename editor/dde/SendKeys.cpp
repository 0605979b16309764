#include "editor/dde/SendKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <map>

// The entry through which the window system hands a key stroke to the application: shortcuts,
// application event filters and the focus widget all see the stroke as a typed one. It is
// exported by Qt GUI for its test library, whose key clicks in every test program call it.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);
QT_END_NAMESPACE

namespace zb {

namespace {

const std::map<QString, int>& NamedKeys() {
    static const std::map<QString, int> keys = {
        {"BACKSPACE", Qt::Key_Backspace},
        {"BS", Qt::Key_Backspace},
        {"BKSP", Qt::Key_Backspace},
        {"BREAK", Qt::Key_Pause},
        {"CAPSLOCK", Qt::Key_CapsLock},
        {"DELETE", Qt::Key_Delete},
        {"DEL", Qt::Key_Delete},
        {"DOWN", Qt::Key_Down},
        {"END", Qt::Key_End},
        {"ENTER", Qt::Key_Return},
        {"ESC", Qt::Key_Escape},
        {"HELP", Qt::Key_Help},
        {"HOME", Qt::Key_Home},
        {"INSERT", Qt::Key_Insert},
        {"INS", Qt::Key_Insert},
        {"LEFT", Qt::Key_Left},
        {"NUMLOCK", Qt::Key_NumLock},
        {"PGDN", Qt::Key_PageDown},
        {"PGUP", Qt::Key_PageUp},
        {"PRTSC", Qt::Key_Print},
        {"RIGHT", Qt::Key_Right},
        {"SCROLLLOCK", Qt::Key_ScrollLock},
        {"TAB", Qt::Key_Tab},
        {"UP", Qt::Key_Up},
        {"ADD", Qt::Key_Plus},
        {"SUBTRACT", Qt::Key_Minus},
        {"MULTIPLY", Qt::Key_Asterisk},
        {"DIVIDE", Qt::Key_Slash},
    };
    return keys;
}

// The stroke that types one character.
KeyStroke CharacterStroke(QChar c, Qt::KeyboardModifiers modifiers) {
    KeyStroke stroke;
    stroke.modifiers = modifiers;
    // Qt names a character's key by its capital; a capital letter is typed with Shift.
    stroke.key = c.toUpper().unicode();
    if (c.isLetter() && c.isUpper()) stroke.modifiers |= Qt::ShiftModifier;
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        stroke.text =
            (stroke.modifiers & Qt::ShiftModifier) && c.isLetter() ? QString(c.toUpper()) : QString(c);
    return stroke;
}

KeyStroke NamedStroke(int key, Qt::KeyboardModifiers modifiers) {
    KeyStroke stroke{key, modifiers, {}};
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        if (key == Qt::Key_Return) stroke.text = QStringLiteral("\r");
        if (key == Qt::Key_Tab) stroke.text = QStringLiteral("\t");
        if (key == Qt::Key_Escape) stroke.text = QString(QChar(27));
        if (key == Qt::Key_Backspace) stroke.text = QString(QChar(8));
    }
    return stroke;
}

// Parses a {name} or {name n} starting after the brace; answers the strokes and moves i past
// the closing brace.
bool ParseBraced(const QString& text, qsizetype& i, Qt::KeyboardModifiers modifiers,
                 std::vector<KeyStroke>& out) {
    // "{}}" is the closing brace itself.
    qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
    if (close < 0) return false;
    QString inner = text.mid(i, close - i);
    i = close + 1;
    int count = 1;
    qsizetype blank = inner.lastIndexOf(QLatin1Char(' '));
    if (blank > 0) {
        bool ok = false;
        count = inner.mid(blank + 1).toInt(&ok);
        if (!ok || count < 0 || count > 1000) return false;
        inner = inner.left(blank);
    }
    if (inner.isEmpty()) return false;
    KeyStroke stroke;
    if (inner.size() == 1) {
        stroke = CharacterStroke(inner[0], modifiers);
    } else {
        const QString name = inner.toUpper();
        int key = 0;
        if (auto it = NamedKeys().find(name); it != NamedKeys().end()) {
            key = it->second;
        } else if (name.startsWith(QLatin1Char('F'))) {
            bool ok = false;
            int n = name.mid(1).toInt(&ok);
            if (!ok || n < 1 || n > 16) return false;
            key = Qt::Key_F1 + n - 1;
        } else {
            return false;
        }
        stroke = NamedStroke(key, modifiers);
    }
    out.insert(out.end(), static_cast<std::size_t>(count), stroke);
    return true;
}

} // namespace

std::optional<std::vector<KeyStroke>> ParseSendKeys(const QString& text) {
    std::vector<KeyStroke> out;
    Qt::KeyboardModifiers pending;
    Qt::KeyboardModifiers group;
    bool inGroup = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const Qt::KeyboardModifiers modifiers = pending | group;
        if (c == QLatin1Char('+') || c == QLatin1Char('^') || c == QLatin1Char('%')) {
            pending |= c == QLatin1Char('+')   ? Qt::ShiftModifier
                       : c == QLatin1Char('^') ? Qt::ControlModifier
                                               : Qt::AltModifier;
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (inGroup) return std::nullopt;
            inGroup = true;
            group = pending;
            pending = {};
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (!inGroup || pending) return std::nullopt;
            inGroup = false;
            group = {};
            ++i;
            continue;
        }
        if (c == QLatin1Char('{')) {
            ++i;
            if (!ParseBraced(text, i, modifiers, out)) return std::nullopt;
        } else if (c == QLatin1Char('}') || c == QLatin1Char('[') || c == QLatin1Char(']')) {
            return std::nullopt; // only between braces
        } else if (c == QLatin1Char('~')) {
            out.push_back(NamedStroke(Qt::Key_Return, modifiers));
            ++i;
        } else {
            out.push_back(CharacterStroke(c, modifiers));
            ++i;
        }
        pending = {};
    }
    if (inGroup || pending) return std::nullopt;
    return out;
}

namespace {

// Delivers the strokes one at a time, each in an event of its own. The next stroke's event is
// posted before a stroke is delivered, so when the stroke opens a waiting window the rest
// arrive during that window's wait, as typed keys would.
class StrokeSender : public QObject {
public:
    StrokeSender(std::vector<KeyStroke> strokes, QWidget* fallback)
        : strokes_(std::move(strokes)), fallback_(fallback) {}

    void Run() {
        QEventLoop loop;
        loop_ = &loop;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        loop.exec();
        loop_ = nullptr;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        QPointer<QWindow> target = Target();
        if (!target) {
            // The window that had the keys is disabled and the one it waits for is not shown yet.
            if (!waiting_.isValid()) waiting_.start();
            if (waiting_.elapsed() < 5000) {
                QTimer::singleShot(10, this,
                                   [this] { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); });
                return true;
            }
            target = QGuiApplication::focusWindow();
        }
        waiting_.invalidate();
        const KeyStroke stroke = strokes_[next_++];
        if (next_ < strokes_.size()) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        if (target) qt_handleKeyEvent(target, QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
        if (target) qt_handleKeyEvent(target, QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
        if (++delivered_ == strokes_.size() && loop_) loop_->quit();
        return true;
    }

private:
    static QWidget* WidgetOf(QWindow* window) {
        if (!window) return nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) return top;
        return nullptr;
    }

    // The window the keys go to: the one with the keyboard focus while it takes input; while
    // it is disabled (it waits for a window it opened), the window shown for the wait.
    QWindow* Target() const {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus && QApplication::activeWindow()) focus = QApplication::activeWindow()->windowHandle();
        if (!focus && fallback_) focus = fallback_->window()->windowHandle();
        QWidget* widget = WidgetOf(focus);
        if (!widget || widget->isEnabled()) return focus;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != widget && top->isVisible() && top->isEnabled() && top->windowType() == Qt::Dialog &&
                top->windowHandle())
                return top->windowHandle();
        return nullptr;
    }

    std::vector<KeyStroke> strokes_;
    QPointer<QWidget> fallback_;
    std::size_t next_ = 0;
    std::size_t delivered_ = 0;
    QElapsedTimer waiting_;
    QEventLoop* loop_ = nullptr;
};

} // namespace

int SendKeys(const QString& text, QWidget* fallback) {
    std::optional<std::vector<KeyStroke>> strokes = ParseSendKeys(text);
    if (!strokes) return 5;
    if (strokes->empty()) return 0;
    StrokeSender sender(std::move(*strokes), fallback);
    sender.Run();
    return 0;
}

} // namespace zb
