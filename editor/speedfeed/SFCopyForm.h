// SFCopyForm, the dialog that chooses what Copy takes: the frame OptionFrame with the option
// buttons MatOption ("All operations, all classes, all tools"), OpOption ("Current Operation,
// all classes, all tools"), ClassOption ("All operations, current Class, all tools") and
// ToolOption ("Current Tool", chosen when the dialog is made), then OK and Cancel.
//
// Result (tag): the chosen option's number (1 to 4, top to bottom) after OK, "0" after Cancel.
// Controls (object names): OptionFrame, MatOption, OpOption, ClassOption, ToolOption,
// OKButton, CancelButton. Ownership: a top-level widget owned by the command. Thread affinity:
// the user-interface thread.
#pragma once

#include "editor/speedfeed/SFDialog.h"

class QRadioButton;

namespace zb {

class SFCopyForm : public SFDialog {
    Q_OBJECT

public:
    explicit SFCopyForm(QWidget* parent = nullptr);

    QRadioButton* Option(int number) const;

protected:
    void Cancel() override;

private:
    QRadioButton* options_[4];
};

} // namespace zb
