/*
 * Builds the preferences tab as a grid of six sunken label panels in column 0, with three folder
 * fields and three drop-down lists beside them. Fill copies a PreferenceValues and the language
 * folder names into the controls, and Values reads the controls back into a PreferenceValues.
 * Values maps list indexes back to the record: index 0 of the language list becomes the empty
 * language. Every field edit and every list choice emits Changed. SetCaptions swaps the English
 * design captions for language texts and can run before or after Fill.
 */
#include "editor/shell/PreferencesFrame.h"

#include "editor/dde/SelectListItem.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace zb {

namespace {
// Label texts and English design captions, top to bottom.
const std::pair<int, const char*> kLabels[] = {
    {518, "Working directory:"}, {398, "Program files:"}, {189, "Data:"},
    {373, "Number System:"},     {584, "Language:"},      {585, "System Mode:"},
};
// Object names in the same row order as kLabels; both arrays are indexed by row 0 to 5, so each
// must keep six entries.
const char* const kLabelNames[] = {"WorkingDirectoryLabel", "ProgramPathLabel", "DataPathLabel",
                                   "MetricLabel",           "LanguageLabel",    "ApplicationLabel"};

// Answers the language text with that number, or the English caption when the text is empty (no
// language file loaded or no such number).
QString Text(int number, const char* fallback) {
    QString text = LangText(number);
    return text.isEmpty() ? QLatin1String(fallback) : text;
}
} // namespace

PreferencesFrame::PreferencesFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PreferencesFrame"));
    auto* grid = new QGridLayout(this);
    // Column 2 holds nothing but the right half of the field spans, so it absorbs spare width
    // while the left-aligned fields and lists keep their size.
    grid->setColumnStretch(2, 1);
    // Row 6 is empty and takes the spare height, which keeps the six rows packed at the top.
    grid->setRowStretch(6, 1);
    for (int row = 0; row < 6; ++row) {
        labels_[row] = new QLabel(QLatin1String(kLabels[row].second), this);
        labels_[row]->setObjectName(QLatin1String(kLabelNames[row]));
        labels_[row]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Minimum widths are given in twips and converted to pixels for this widget's screen.
        labels_[row]->setMinimumWidth(TwipsToPixels(1890, this));
        grid->addWidget(labels_[row], row, 0);
    }
    const char* const fieldNames[] = {"WorkingDirectoryField", "ProgramPathField", "DataPathField"};
    for (int i = 0; i < 3; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QLatin1String(fieldNames[i]));
        fields_[i]->setMinimumWidth(TwipsToPixels(4965, this));
        // The buddy lets the label's mnemonic move focus to the field.
        labels_[i]->setBuddy(fields_[i]);
        grid->addWidget(fields_[i], i, 1, 1, 2, Qt::AlignLeft);
        connect(fields_[i], &QLineEdit::textChanged, this, &PreferencesFrame::Changed);
    }
    // Makes one list in column 1 of the given row, buddies it to that row's label and reports only
    // user choices through Changed.
    auto list = [&](const char* name, int row) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        combo->setMinimumWidth(TwipsToPixels(2325, this));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        labels_[row]->setBuddy(combo);
        grid->addWidget(combo, row, 1, Qt::AlignLeft);
        // A choice by the user, not the filling of the list.
        connect(combo, &QComboBox::activated, this, &PreferencesFrame::Changed);
        return combo;
    };
    metricList_ = list("MetricList", 3);
    languageList_ = list("LanguageList", 4);
    applicationList_ = list("ApplicationList", 5);
}

void PreferencesFrame::SetCaptions() {
    for (int row = 0; row < 6; ++row)
        labels_[row]->setText(Text(kLabels[row].first, kLabels[row].second));
}

void PreferencesFrame::Fill(const PreferenceValues& values, const QStringList& languages) {
    WorkingDirectoryField()->setText(values.workingFolder);
    ProgramPathField()->setText(values.programFolder);
    DataPathField()->setText(values.dataFolder);

    metricList_->clear();
    metricList_->addItems({LangText(580), LangText(59), LangText(54)});
    // An entry outside 0 to 2 selects the first entry; for example metricEntry 5 shows entry 0.
    metricList_->setCurrentIndex(values.metricEntry >= 0 && values.metricEntry < 3 ? values.metricEntry : 0);

    languageList_->clear();
    // The first entry uses the same text 580 as the metric list's first entry; Values turns index
    // 0 back into the empty language.
    languageList_->addItem(LangText(580));
    languageList_->addItems(languages);
    // Without a label: a language whose folder is gone shows no message.
    if (values.language.isEmpty() || !SelectListItem(QString(), languageList_, values.language))
        languageList_->setCurrentIndex(0);

    // The three system modes 0, 1 and 2 are the list indexes; an out-of-range mode shows entry 0.
    applicationList_->clear();
    applicationList_->addItems({LangText(581), LangText(582), LangText(583)});
    applicationList_->setCurrentIndex(
        values.applicationMode >= 0 && values.applicationMode < 3 ? values.applicationMode : 0);
}

PreferenceValues PreferencesFrame::Values() const {
    PreferenceValues v;
    v.workingFolder = WorkingDirectoryField()->text();
    v.programFolder = ProgramPathField()->text();
    v.dataFolder = DataPathField()->text();
    // currentIndex is -1 on an empty list; std::max turns that into entry 0.
    v.metricEntry = std::max(0, metricList_->currentIndex());
    // The folder name is the entry's text; for example, with entries {regional, ENGLISH, FRENCH}
    // and index 2 chosen, the language is "FRENCH".
    v.language = languageList_->currentIndex() > 0 ? languageList_->currentText() : QString();
    v.applicationMode = std::max(0, applicationList_->currentIndex());
    return v;
}

} // namespace zb
