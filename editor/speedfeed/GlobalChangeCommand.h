// The main window's global change of speeds and feeds (command "id_globalchange") and the
// offer, at start-up, to finish a change that stopped half-way.
//
// GlobalChange saves the table being edited, lets the user choose in SFGlobalForm (the main
// window disabled meanwhile, events running), then with the window busy: the selection's
// tables (372 when there are none), the confirmation (298/130/18), the status window (501)
// while GlobalChangeRun rewrites them, and the current table shown again with its new values.
// A change left in the error window is offered to be finished at once, as at start-up.
//
// OfferToFinishGlobalChanges asks for every unfinished change of the library (text 940 and
// the following ones): Finish changes the tables not yet changed, Later leaves everything as it
// is until the next start, Forget leaves the tables as they are and drops the record.
//
// Thread affinity: the user-interface thread.
#pragma once

class QWidget;

namespace zb {

class SpeedFeedFrame;
class SFGlobalForm;

void GlobalChange(QWidget* mainWindow, SpeedFeedFrame* frame);
void OfferToFinishGlobalChanges(QWidget* mainWindow, SpeedFeedFrame* frame);

// The dialog of the run, made at its first use and kept, hidden, until `owner` goes.
SFGlobalForm* GlobalForm(QWidget* owner);

} // namespace zb
