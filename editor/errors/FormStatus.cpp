/*
 * Disables windows during busy work and re-enables them, keeping in slots 1..50 each disabled
 * window's caption and the control that had the focus. Disabling fills the first free slot and
 * shows the hourglass; enabling finds the caption from the highest slot down, gives the focus back
 * to that control and frees the slot. Failures are ignored.
 */
#include "editor/errors/FormStatus.h"

#include "editor/shell/ScreenPointer.h"
#include "library/steps/GuardedSteps.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <array>

namespace zb {

namespace {
struct BusySlot {
    QString caption;
    QPointer<QWidget> control;
    bool inUse = false;
};
// Index 0 stays unused, so slots are numbered 1..50 as the loops count them.
std::array<BusySlot, 51> gSlots; // 1..50
int gHighest = 0;
} // namespace

int BusySlotsInUse() {
    int n = 0;
    for (int i = 1; i <= 50; ++i)
        n += gSlots[static_cast<std::size_t>(i)].inUse ? 1 : 0;
    return n;
}
int BusyHighestSlot() {
    return gHighest;
}
void ResetBusyTable() {
    gSlots = {};
    gHighest = 0;
}

void FormStatus(QWidget* window, bool enable) {
    IgnoreFailure([&] {
        Procedure proc{"LIBRARY2-FormStatus", "RI"};
        proc.step([&] {
            if (!window) return;
            if (!enable) {
                // Only a still-enabled window takes a slot, so disabling it twice records it once;
                // with all 50 slots full nothing is recorded, yet the window is still disabled.
                if (window->isEnabled()) {
                    for (int i = 1; i <= 50; ++i) {
                        BusySlot& slot = gSlots[static_cast<std::size_t>(i)];
                        if (slot.inUse) continue;
                        slot.caption = window->windowTitle();
                        slot.control = QApplication::focusWidget();
                        slot.inUse = true;
                        if (i > gHighest) gHighest = i;
                        break;
                    }
                }
                window->setEnabled(false);
                ShowHourglass();
            } else {
                ShowNormalPointer();
                // An already enabled window keeps its slot and only gets the pointer reset.
                if (window->isEnabled()) return;
                window->setEnabled(true);
                window->activateWindow();
                window->setFocus();
                for (int i = gHighest; i >= 1; --i) {
                    BusySlot& slot = gSlots[static_cast<std::size_t>(i)];
                    if (!slot.inUse || slot.caption != window->windowTitle()) continue;
                    if (slot.control) slot.control->setFocus();
                    slot = BusySlot{};
                    // The mark drops by one only when the top slot is freed: freeing slot 3 of
                    // slots 1..3 leaves gHighest at 2.
                    if (i == gHighest) --gHighest;
                    break;
                }
            }
        });
        QCoreApplication::processEvents();
    });
}

} // namespace zb
