// PreferencesFrame, the preferences tab: the working, program and data folders, the number
// system, the language and the system mode, each with its label panel at the left. It shows
// and hands back PreferenceValues; the main window keeps the PreferencesChanged flag (set by
// Changed) and saves. User-interface thread only.
#pragma once

#include "editor/shell/Preferences.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace zb {

class PreferencesFrame : public QWidget {
    Q_OBJECT

public:
    explicit PreferencesFrame(QWidget* parent = nullptr);

    // Fills the controls: the fields, the three lists with their entries (the language list
    // with the language folders of `languages`), the entries of the values selected.
    void Fill(const PreferenceValues& values, const QStringList& languages);
    PreferenceValues Values() const;
    // Label captions from the language texts.
    void SetCaptions();

    QLineEdit* WorkingDirectoryField() const { return fields_[0]; }
    QLineEdit* ProgramPathField() const { return fields_[1]; }
    QLineEdit* DataPathField() const { return fields_[2]; }
    QComboBox* MetricList() const { return metricList_; }
    QComboBox* LanguageList() const { return languageList_; }
    QComboBox* ApplicationList() const { return applicationList_; }

signals:
    // A field's text changed or an entry of a list was chosen.
    void Changed();

private:
    QLineEdit* fields_[3];
    QComboBox* metricList_;
    QComboBox* languageList_;
    QComboBox* applicationList_;
    QLabel* labels_[6];
};

} // namespace zb
