// Progress of long library routines (copying a material's tables, installing, global
// changes) shown by whoever runs them: the editor installs its status window; without one
// nothing is shown. Also the way such loops let pending events run and notice Escape.
//
// Thread affinity: one reporter per process, used on the thread that runs the routine
// (the editor's user-interface thread).
#pragma once

#include <string>

namespace zb {

class StatusReporter {
public:
    virtual ~StatusReporter() = default;
    // Shows the status window with a text; a maximum above 0 shows a progress bar.
    virtual void Show(const std::string& /*text*/, int /*maximum*/ = 0) {}
    virtual void Text(const std::string& /*text*/) {}
    virtual void Update(int /*value*/) {}
    virtual void Hide() {}
    // Lets pending events run (repaint, Escape) between rows of a long loop.
    virtual void LetEventsRun() {}
    // Whether the user asked to stop (Escape).
    virtual bool EscapeRequested() { return false; }
};

// The installed reporter (a silent one when none is installed). The caller keeps ownership.
StatusReporter& Status();
StatusReporter* SetStatusReporter(StatusReporter* reporter);

} // namespace zb
