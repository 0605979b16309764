/*
 * Drives a global change of speed and feed factors across the tables a scope selects. GlobalChange
 * asks for the scope through the kept SFGlobalForm, counts the rows and asks for confirmation. It
 * then hands the run to RunChange, which shows the status window and reloads the speed-feed tab
 * afterwards. A change that does not complete stays pending in the database.
 * OfferToFinishGlobalChanges shows each pending entry and lets the user finish it through Finish,
 * remove it, or leave it stored.
 */
#include "editor/speedfeed/GlobalChangeCommand.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/errors/Log.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/Startup.h"
#include "editor/speedfeed/SFGlobalForm.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/db/GlobalChangeQueries.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/steps/Status.h"
#include "library/table/GlobalChange.h"

#include <QCoreApplication>

#include <optional>

namespace zb {

namespace {

constexpr const char* kLocation = "ZELBRIN-GlobalChange";

// A factor as the dialog's percentage: "+10 %", "-20 %", or text 946 when the quantity stays.
QString PercentText(double factor) {
    // A factor of 0 means the quantity stays; otherwise 1.1 shows as "+10 %" and 0.8 as "-20 %".
    if (factor == 0) return LangText(946);
    const double percent = (factor - 1) * 100;
    // Zero or positive percentages get an explicit plus; the minus comes from the number.
    return (percent >= 0 ? QStringLiteral("+") : QString()) + QString::number(percent, 'g', 6) + QStringLiteral(" %");
}

// Runs a change with the status window (text 501) and shows the current table again; answers
// whether it finished.
bool RunChange(GlobalChangeRun& run, SpeedFeedFrame* frame) {
    DebugTrace("GlobalChange: " + SFScopeQueryText(run.Entry().scope) + ", speed factor " +
               std::to_string(run.Entry().speedFactor) + ", feed factor " + std::to_string(run.Entry().feedFactor) +
               ", " + std::to_string(run.Rows()) + " tables");
    StatusReporter& status = EditorStatusReporter();
    status.Show(LangText(501).toStdString(), run.Rows());
    GlobalChangeResult result;
    IgnoreFailure([&] {
        // A failure leaves result as constructed, and the status window is hidden either way.
        result = run.Run(EnsureSFOps(ProgramSettings.ApplicationMode, MetricModeFlag), status, kLocation);
    });
    status.Hide();
    // Its rows were rewritten underneath: the tab reads the current one again.
    if (frame && frame->Loaded()) frame->LoadSF();
    return result.complete;
}

void Finish(QWidget* mainWindow, SpeedFeedFrame* frame, const GlobalChangeEntry& entry) {
    Procedure proc{kLocation, "RI"};
    DisableForm(mainWindow);
    std::optional<GlobalChangeRun> run;
    // Resume rebuilds the run from the stored entry; if that fails, run stays empty and nothing
    // runs.
    proc.step([&] { run.emplace(GlobalChangeRun::Resume(LibraryConnection(), entry)); });
    if (run) RunChange(*run, frame);
    EnableForm(mainWindow);
}

} // namespace

SFGlobalForm* GlobalForm(QWidget* owner) {
    return KeptDialog<SFGlobalForm>(owner);
}

void GlobalChange(QWidget* mainWindow, SpeedFeedFrame* frame) {
    Procedure proc{kLocation, "RI"};
    SFGlobalForm* form = nullptr;
    proc.step([&] { form = GlobalForm(mainWindow); });
    if (!form) return;
    // 1-3. The table being edited saved, the dialog with the main window disabled.
    const QString answer = AskScope(proc, mainWindow, frame, form);
    // An empty answer or "0" means the dialog was left without a change.
    if (answer.isEmpty() || answer == QLatin1String("0")) return;
    DebugTrace("GlobalChange: " + answer.toStdString());

    // 4. Busy until the end.
    DisableForm(mainWindow);
    const GlobalChangeFactors factors = form->Factors();
    std::optional<GlobalChangeRun> run;
    // 5. The selection's rows.
    proc.step([&] { run.emplace(GlobalChangeRun::Start(LibraryConnection(), form->Scope(), factors.speed, factors.feed)); });
    bool confirmed = false;
    // A failed Start leaves run empty: neither branch runs and confirmed stays false.
    if (run && run->Rows() == 0) {
        // 6. Nothing selected.
        proc.step([&] { ErrorMessage(LangText(372)); });
    } else if (run) {
        // 7. The confirmation.
        proc.step([&] {
            // Yes is answer 1; any other answer leaves confirmed false and nothing changes.
            confirmed = ShowMessage(298, LangText(130) + QString::number(run->Rows()) + LangText(18), YesNoButtons) == 1;
        });
    }
    // 8-11. The change.
    bool complete = true;
    if (confirmed) complete = RunChange(*run, frame);
    EnableForm(mainWindow);
    // A change left in the error window can be finished at once, or later.
    if (!complete) OfferToFinishGlobalChanges(mainWindow, frame);
}

void OfferToFinishGlobalChanges(QWidget* mainWindow, SpeedFeedFrame* frame) {
    Procedure proc{kLocation, "RI"};
    std::vector<GlobalChangeEntry> pending;
    proc.step([&] { pending = PendingGlobalChanges(LibraryConnection()); });
    for (const GlobalChangeEntry& entry : pending) {
        const QString message = LangText(941) + QString::number(entry.rowsDone) + LangText(942) +
                                QString::number(entry.rowsTotal) + LangText(943) + "\n" + LangText(944) +
                                PercentText(entry.speedFactor) + "\n" + LangText(945) + PercentText(entry.feedFactor) +
                                "\n\n" + LangText(947);
        WriteLogLine("Unfinished global change: " + QString::fromStdString(SFScopeQueryText(entry.scope)) + ", " +
                     QString::number(entry.rowsDone) + " of " + QString::number(entry.rowsTotal) + " tables changed");
        // Answer 2 is kept when the message step fails and leaves the entry stored.
        int answer = 2;
        proc.step([&] {
            answer = ShowMessage(940, message, LangText(948) + "+|" + LangText(949) + "-|" + LangText(950));
        });
        // Answer 1 resumes the entry now, 3 removes it, and any other answer leaves it for a later
        // offer.
        if (answer == 1) {
            Finish(mainWindow, frame, entry);
        } else if (answer == 3) {
            // Removing the record leaves the unchanged tables as they are, and the entry is not
            // offered again.
            proc.step([&] { RemoveGlobalChangeEntry(LibraryConnection(), entry.id); });
        }
    }
}

} // namespace zb
