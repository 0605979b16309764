/*
 * Builds the copy dialog: four radio buttons in one group box, the last one checked at the start,
 * and OK and Cancel buttons. The answer goes out through SFDialog's tag, either the number of the
 * checked option or "0".
 */
#include "editor/speedfeed/SFCopyForm.h"

#include "editor/shell/LanguageTexts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zb {

SFCopyForm::SFCopyForm(QWidget* parent)
    : SFDialog(QStringLiteral("SFCopyForm"), QStringLiteral("SFCOPY"), parent) {
    setWindowTitle(LangText(172));
    auto* frame = new QGroupBox(LangText(57), this);
    frame->setObjectName(QStringLiteral("OptionFrame"));
    auto* frameLayout = new QVBoxLayout(frame);
    // Object names paired with text numbers, in the top-to-bottom order whose 1-based position
    // becomes the tag.
    const std::pair<const char*, int> options[4] = {
        {"MatOption", 41}, {"OpOption", 183}, {"ClassOption", 127}, {"ToolOption", 184}};
    for (int i = 0; i < 4; ++i) {
        options_[i] = new QRadioButton(LangText(options[i].second), frame);
        options_[i]->setObjectName(QLatin1String(options[i].first));
        frameLayout->addWidget(options_[i]);
    }
    // Buttons that share the frame are auto-exclusive, so once this one is checked exactly one
    // option stays checked.
    options_[3]->setChecked(true);

    auto* ok = new QPushButton(LangText(60), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(LangText(143), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // For example, with ClassOption checked, the third button, the tag becomes "3".
        for (int i = 0; i < 4; ++i)
            if (options_[i]->isChecked()) SetTag(QString::number(i + 1));
    });
    connect(cancel, &QPushButton::clicked, this, &SFCopyForm::Cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Called after the layout is installed, because FixSize does nothing without one.
    FixSize();
}

QRadioButton* SFCopyForm::Option(int number) const {
    // Numbers outside 1 to 4 give nullptr.
    return number >= 1 && number <= 4 ? options_[number - 1] : nullptr;
}

void SFCopyForm::Cancel() {
    SetTag(QStringLiteral("0"));
}

} // namespace zb
