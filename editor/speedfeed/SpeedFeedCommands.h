// The speed/feed tab's commands that work on many tables: AddTool, DeleteTool, AddClass,
// DeleteClass (the toolbar's "id_addtool", "id_deletetool", "id_addclass", "id_deleteclass"),
// CopyData and CopyFunction ("id_copy", "id_paste") and AxialDOC ("id_axialdoctable"). They ask
// with the prompt service and their dialogs, run the statements of library/db/SFTableCopies.h,
// and afterwards fill the tab's lists again from the library and select as the command says, so
// that after a failure part-way the lists and the grid show what the library holds.
//
// Thread affinity: the user-interface thread.
#pragma once

#include <QString>

namespace zb {

class SpeedFeedFrame;

void AddTool(SpeedFeedFrame* frame);
void DeleteTool(SpeedFeedFrame* frame);
void AddClass(SpeedFeedFrame* frame);
void DeleteClass(SpeedFeedFrame* frame);

// Asks what to copy (SFCopyForm) and copies it.
void CopyData(SpeedFeedFrame* frame);
// "material", "operation", "class" or "tool" copies; "paste" pastes; other text does nothing.
void CopyFunction(SpeedFeedFrame* frame, const QString& kind);

// The end-mill feed-factor table of the current table (BuriedForm).
void AxialDOC(SpeedFeedFrame* frame);

} // namespace zb
