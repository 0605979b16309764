/*
 * Runs the speed/feed tab's commands: add and delete a tool, add and delete a class, copy and
 * paste tables, and the axial depth-of-cut dialog. Each command runs its actions as steps of a
 * Procedure named after the command, and proc.left() is checked before the steps that depend on
 * earlier ones. Most commands save the edited table first, wrap library changes in
 * frame->Busy(true) and Busy(false), and reload the tab's lists afterwards. The tool commands ask
 * for their scope through ToolAddDeleteForm and this file's AskScope, where "0" means there is
 * nothing to do. CopyData's choice is handed to CopyFunction by the copy kind's name, so a chosen
 * copy and a named copy go the same way.
 */
#include "editor/speedfeed/SpeedFeedCommands.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/Prompts.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ScreenPointer.h"
#include "editor/shell/Startup.h"
#include "editor/speedfeed/BuriedForm.h"
#include "editor/speedfeed/SFCopyForm.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "editor/speedfeed/ToolAddDeleteForm.h"
#include "library/db/LibraryQueries.h"
#include "library/db/SFTableCopies.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/table/ToolsAndClasses.h"

#include <QComboBox>

#include <memory>

namespace zb {

namespace {

constexpr int kAddToolHelp = 8;
constexpr int kDeleteToolHelp = 9;

// A name asked for with GetInput (at most 25 characters, taken as typed), trimmed; empty after
// Cancel, for an empty answer, or when the name is refused.
std::string AskName(int title, int message) {
    QString buttons = OkCancelButtons;
    // The answer is trimmed before ItemNameFault checks it, so spaces typed around a name neither
    // count toward its check nor stay in the stored name.
    const std::string name = TrimText(GetInput(LangText(title), LangText(message), QString(),
                                               int(kMaxItemNameLength), QStringLiteral("both"), buttons)
                                          .toStdString());
    if (std::optional<std::string> fault = ItemNameFault(name)) {
        ErrorMessage(*fault);
        return {};
    }
    return name;
}

// Shows a tool dialog and waits for its answer with the main window busy; the main window
// comes back to the front afterwards.
QString AskScope(SpeedFeedFrame* frame, ToolAddDeleteForm& dialog) {
    // The pointer is normal while the user answers and an hourglass afterwards, because the caller
    // goes on with library work.
    ShowNormalPointer();
    const QString answer = dialog.WaitForAnswer();
    BringToFront(frame->window());
    dialog.hide();
    ShowHourglass();
    return answer;
}

} // namespace

void AddTool(SpeedFeedFrame* frame) {
    Procedure proc{"ZELBRIN-AddTool", "RI"};
    proc.step([&] { frame->SaveSF(); });
    std::string name;
    proc.step([&] { name = AskName(116, 240); });
    // An empty name covers Cancel, a blank answer and a refused name alike.
    if (name.empty() || proc.left()) return;
    bool listed = false;
    proc.step([&] {
        const QComboBox* tools = frame->ToolList();
        // The loop stops at the first list entry that SameItemName matches.
        for (int i = 0; i < tools->count() && !listed; ++i)
            listed = SameItemName(tools->itemText(i).toStdString(), name);
        if (listed) ErrorMessage(LangText(455));
    });
    if (listed || proc.left()) return;
    const SFKeys keys = frame->SelectedKeys();
    // A new tool is a copy of the current one: without a table there is nothing to copy.
    if (!keys.Complete()) {
        ErrorMessage(LangText(372));
        return;
    }
    frame->Busy(true);
    std::unique_ptr<ToolAddDeleteForm> dialog;
    // Starting at "0" makes a failed dialog step count as Cancel.
    QString answer = QStringLiteral("0");
    proc.step([&] {
        dialog = std::make_unique<ToolAddDeleteForm>(keys);
        dialog->SetHelpTopic(kAddToolHelp);
        dialog->setWindowTitle(LangText(115));
        dialog->SetDirections(LangText(424) + QString::fromStdString(name) + LangText(83));
        answer = AskScope(frame, *dialog);
    });
    // The dialog is checked as well, because the step may fail before it is made.
    if (answer != QLatin1String("0") && dialog) {
        DebugTrace(ToolCopyQueryText(dialog->Scope()));
        CopyToolTables(LibraryConnection(), dialog->Scope(), name);
        // The new tool when its table of this selection is in the library.
        proc.step([&] { frame->LoadTools(QString::fromStdString(name)); });
    }
    frame->Busy(false);
    ShowNormalPointer();
}

void DeleteTool(SpeedFeedFrame* frame) {
    Procedure proc{"ZELBRIN-DeleteTool", "RI"};
    const SFKeys keys = frame->SelectedKeys();
    // With no tool selected there is nothing to delete.
    if (keys.toolName.empty()) return;
    const bool builtIn = IsBuiltInTool(keys.toolName);
    // A built-in tool is not deleted while the template material is selected, unless that
    // material's index is 0.
    if (builtIn && keys.matIndex == frame->TemplateIndex() && keys.matIndex != 0) {
        ErrorMessage(LangText(527));
        return;
    }
    // The last tool in the list cannot be deleted.
    if (frame->ToolList()->count() == 1) {
        ErrorMessage(LangText(529));
        return;
    }
    proc.step([&] { frame->SaveSF(); });
    frame->Busy(true);
    std::unique_ptr<ToolAddDeleteForm> dialog;
    QString answer = QStringLiteral("0");
    proc.step([&] {
        dialog = std::make_unique<ToolAddDeleteForm>(keys);
        dialog->SetHelpTopic(kDeleteToolHelp);
        dialog->setWindowTitle(LangText(208));
        dialog->SetDirections(LangText(426) + QString::fromStdString(keys.toolName) + LangText(80));
        answer = AskScope(frame, *dialog);
    });
    if (answer != QLatin1String("0") && dialog) {
        const SFScope scope = dialog->Scope();
        DebugTrace(ToolDeleteText(scope));
        proc.step([&] {
            // Deleting a standard tool from every material keeps the template's own tables.
            std::optional<int> kept;
            // Only for a built-in tool and a scope without a fixed material is the template's
            // material looked up and kept.
            if (builtIn && !scope.material) kept = FindMaterialIndex(LibraryConnection(), kTemplateMaterial);
            DeleteSFScope(LibraryConnection(), scope, kept);
        });
        proc.step([&] { frame->LoadTools(QString()); });
        // Paste is turned off after the deletion, as it is after a class deletion.
        frame->SetPasteEnabled(false);
    }
    frame->Busy(false);
    ShowNormalPointer();
}

void AddClass(SpeedFeedFrame* frame) {
    Procedure proc{"ZELBRIN-AddClass", "RI"};
    proc.step([&] { frame->SaveSF(); });
    std::string name;
    proc.step([&] { name = AskName(112, 475); });
    if (name.empty() || proc.left()) return;
    std::vector<int> used;
    bool listed = false;
    proc.step([&] {
        const QComboBox* classes = frame->ClassList();
        for (int i = 0; i < classes->count() && !listed; ++i) {
            // used holds the numbers of the classes scanned. It is read only when no name matched,
            // and then it holds every class in the list.
            used.push_back(classes->itemData(i).toInt());
            listed = SameItemName(classes->itemText(i).toStdString(), name);
        }
        if (listed) ErrorMessage(LangText(454));
    });
    if (listed || proc.left()) return;
    // The new class takes a number not in used; when FreeClassIndex finds none, the command stops
    // with message 482.
    const std::optional<int> index = FreeClassIndex(used);
    if (!index) {
        ErrorMessage(LangText(482));
        return;
    }
    // The new class's tables are made from the class selected now.
    const int source = frame->SelectedKeys().classIndex;
    frame->Busy(true);
    AddClassWithTables(LibraryConnection(), name, *index, source);
    // The new class when the library holds it.
    proc.step([&] { frame->ReloadClasses(*index); });
    frame->Busy(false);
}

void DeleteClass(SpeedFeedFrame* frame) {
    Procedure proc{"ZELBRIN-DeleteClass", "RI"};
    if (frame->ClassList()->count() == 1) {
        ErrorMessage(LangText(528));
        return;
    }
    const int classIndex = frame->SelectedKeys().classIndex;
    // Class 0 is never deleted.
    if (classIndex == 0) return;
    bool go = false;
    // No is the default: the tables go in every material.
    proc.step([&] { go = ShowMessage(206, LangText(132), NoDefaultYesNoButtons) == 1; });
    if (!go) return;
    // A change still open belongs to a table about to go; written first, it cannot meet a
    // deleted row later.
    proc.step([&] { frame->SaveSF(); });
    frame->Busy(true);
    proc.step([&] { DeleteClassRecords(LibraryConnection(), classIndex); });
    proc.step([&] { frame->ReloadClasses(0); });
    frame->SetPasteEnabled(false);
    frame->Busy(false);
}

void CopyData(SpeedFeedFrame* frame) {
    Procedure proc{"ZELBRIN-CopyData", "RI"};
    proc.step([&] { frame->SaveSF(); });
    frame->Busy(true);
    QString answer = QStringLiteral("0");
    proc.step([&] {
        // The dialog lives inside the step and is destroyed when the step ends.
        SFCopyForm dialog;
        ShowNormalPointer();
        answer = dialog.WaitForAnswer();
        dialog.hide();
    });
    frame->Busy(false);
    BringToFront(frame->window());
    // A non-numeric answer parses as 0 before CopyKindOfOption maps it to a kind.
    const CopyKind kind = CopyKindOfOption(answer.toInt());
    if (kind != CopyKind::None) CopyFunction(frame, QString::fromLatin1(CopyKindName(kind).data()));
}

void CopyFunction(SpeedFeedFrame* frame, const QString& kindName) {
    Procedure proc{"ZELBRIN-CopyFunction", "RI"};
    // A name that is no copy kind falls through to the paste branch below.
    const CopyKind kind = CopyKindNamed(kindName.toStdString());
    if (kind != CopyKind::None) {
        // A copy that finds no tables leaves the previous copy as it was.
        CopyBuffer next{kind, CopySource(kind, frame->SelectedKeys()), frame->Positions()};
        frame->Busy(true);
        int tables = 0;
        proc.step([&] { tables = CountSFScope(LibraryConnection(), next.source); });
        frame->Busy(false);
        // When the count failed, the copy buffer and the paste state stay as they were.
        if (proc.left()) return;
        if (tables > 0) {
            DebugTrace(next.SourceQuery());
            frame->Copied() = next;
            frame->SetPasteEnabled(true);
        } else {
            ErrorMessage(LangText(372));
        }
        return;
    }
    // Only "paste" with a buffer that is not empty goes on.
    if (kindName != QLatin1String("paste") || frame->Copied().Empty()) return;
    // PasteRefusal compares the buffer with the tab's current positions before anything is
    // written.
    if (std::optional<std::string> refusal = PasteRefusal(frame->Copied(), frame->Positions())) {
        ErrorMessage(*refusal);
        return;
    }
    // The current table may be a target: a change still open is written first.
    proc.step([&] { frame->SaveSF(); });
    if (proc.left()) return;
    frame->Busy(true);
    // The tables are pasted onto the current selection.
    PasteTables(LibraryConnection(), frame->Copied(), frame->SelectedKeys());
    proc.step([&] { frame->LoadTools(); });
    frame->Busy(false);
}

void AxialDOC(SpeedFeedFrame* frame) {
    Procedure proc{"ZELBRIN-AxialDOC", "RI"};
    const SFKeys keys = frame->SelectedKeys();
    // Without a complete selection the dialog is not shown.
    if (!keys.Complete()) return;
    frame->Busy(true);
    proc.step([&] {
        BuriedForm dialog(LibraryConnection(), keys);
        ShowNormalPointer();
        dialog.WaitForAnswer();
        dialog.hide();
    });
    frame->Busy(false);
}

} // namespace zb
