// The busy state of a window: DisableForm greys it out with the hourglass while a command
// runs, EnableForm gives it back with the focus on the control that had it. The busy table
// (50 slots) remembers, by window caption, which control to give the focus back to.
// User-interface thread only.
#pragma once

class QWidget;

namespace zb {

void FormStatus(QWidget* window, bool enable);
inline void DisableForm(QWidget* window) {
    FormStatus(window, false);
}
inline void EnableForm(QWidget* window) {
    FormStatus(window, true);
}

// Slots in use and the highest one (tests and diagnostics).
int BusySlotsInUse();
int BusyHighestSlot();
void ResetBusyTable();

} // namespace zb
