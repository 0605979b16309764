/*
 * Keeps the pointer value in one variable and mirrors it onto Qt's override-cursor stack: the
 * default value empties the stack, and any other value replaces the top override or pushes the
 * first one.
 */
#include "editor/shell/ScreenPointer.h"

#include <QApplication>
#include <QCursor>

namespace zb {

namespace {
int gPointer = PointerDefault;

QCursor CursorOf(int pointer) {
    // Every value except the hourglass shows the arrow.
    return QCursor(pointer == PointerHourglass ? Qt::WaitCursor : Qt::ArrowCursor);
}
} // namespace

int ScreenMousePointer() {
    return gPointer;
}

void SetScreenMousePointer(int pointer) {
    gPointer = pointer;
    // Without a QApplication only the value is remembered and no cursor is touched.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (pointer == PointerDefault) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(CursorOf(pointer));
    } else {
        QApplication::setOverrideCursor(CursorOf(pointer));
    }
}

} // namespace zb
