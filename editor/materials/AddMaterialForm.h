// AddMaterialForm, the dialog of a new material: four names, description, class, density and
// the three unit powers, with OK and Cancel. Letters typed into the name fields become capitals;
// Enter and Down move to the next control, Shift+Enter and Up to the previous one; Escape
// presses Cancel. Choosing a class fills the density (metric when the run is metric) and the
// unit powers with the class's defaults. OK refuses a material without any name (537), one
// without a density above 0 (536, 931), a unit power of 0 or below (932) or a common name the
// library already holds (462/75), and asks whether the tables of the selected material are to
// be copied (113/114).
//
// The dialog is not modal: the caller shows it and lets events run until Tag() is "1" (OK) or
// "0" (Cancel); see WaitForAnswer.
//
// Controls (object names): Name1Field, Name2Field, Name3Field, Name4Field, DescriptionField,
// ClassList, DensityField, HPTurnField, HPDrillField, HPMillField, OKButton, CancelButton.
// Ownership: a top-level widget owned by the caller. Thread affinity: the user-interface thread.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zb {

class Connection;

class AddMaterialForm : public QWidget {
    Q_OBJECT

public:
    // sourceName: NAME1 of the material whose tables the new one will receive (for the
    // question); connection: the library, to refuse an existing name while the dialog is open.
    AddMaterialForm(Connection& connection, const QString& sourceName, bool metricMode,
                    QWidget* parent = nullptr);

    // Fills the class list choice (and with it the class defaults).
    void SetClass(int classIndex);
    int ClassIndex() const;

    QLineEdit* Field(const char* objectName) const;
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

    // Shows the dialog and lets events run until it has an answer; answers the tag.
    QString WaitForAnswer();

    // The window's own commands: "debug mode change" (no effect); others answer -1.
    int LinkExecute(const QString& command);

signals:
    void Answered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OkButtonClick();
    void CancelButtonClick();
    void ClassChosen(int item);

    Connection& connection_;
    QString sourceName_;
    bool metric_;
    QString tag_;
    QLineEdit* names_[4];
    QLineEdit* description_;
    QComboBox* classList_;
    QLineEdit* density_;
    QLineEdit* hpTurn_;
    QLineEdit* hpDrill_;
    QLineEdit* hpMill_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace zb
