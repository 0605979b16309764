// keyCheck, shared by the editor's dialogs for the key-down of their single-line fields and
// buttons: Enter and Down move the focus to the next control, Shift+Enter and Up to the
// previous one; those keys are consumed (key code and shift come back 0), others pass.
// KeyCheckFilter applies it to a control and makes a single-line field select its whole text
// when it receives the focus. User-interface thread only.
#pragma once

#include <QObject>

class QWidget;

namespace zb {

void keyCheck(QWidget* control, int& keyCode, int& shift);

class KeyCheckFilter : public QObject {
public:
    explicit KeyCheckFilter(QObject* parent) : QObject(parent) {}
    // Installs the filter on a control.
    void Watch(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zb
