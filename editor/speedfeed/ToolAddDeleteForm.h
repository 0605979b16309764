// ToolAddDeleteForm, the dialog that says whether a tool's addition or deletion covers every
// material or the current one only, and every class or the current one only: directions,
// the scope grid OptionGrid (Material, Class; both on Current when the dialog is made), OK and
// Cancel. It is made for each use, so it always starts on Current, Current.
//
// Result (tag): "0" after Cancel; after OK the tool condition as its documented text
// ("[OPINDEX] = 9 AND [TOOLNAME] = 'O''Hara' AND [MATINDEX] = 4 AND [CLASSINDEX] = 1"), while
// Scope() gives the selection the command runs (bound values, never that text).
//
// Controls (object names): DirectionsLabel, OptionGrid, OKButton, CancelButton.
// Ownership: a top-level widget owned by the command. Thread affinity: the user-interface thread.
#pragma once

#include "editor/speedfeed/SFDialog.h"
#include "library/db/SFScope.h"

class QLabel;
class QPushButton;

namespace zb {

class ScopeGridView;

class ToolAddDeleteForm : public SFDialog {
    Q_OBJECT

public:
    // current: the tab's current material, class, operation and tool.
    explicit ToolAddDeleteForm(const SFKeys& current, QWidget* parent = nullptr);

    void SetDirections(const QString& text);
    // The tables the choice selects: the current operation and tool, in the current material and
    // class or in all of them.
    SFScope Scope() const;

    ScopeGridView* Grid() const { return grid_; }

protected:
    void Cancel() override;

private:
    void OkButtonClick();

    SFKeys current_;
    QLabel* directions_;
    ScopeGridView* grid_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace zb
