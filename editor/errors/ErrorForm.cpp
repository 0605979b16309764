/*
 * The error window, a fixed-width dialog with six read-only fields, directions and five buttons,
 * each with its explanation. Fill loads an error request and enables Retry, Ignore and Abort by
 * the letters in its options. WaitForAnswer then shows the window and blocks until a button sets
 * the answer "R", "I" or "A". Print and Exit give no answer; Exit ends the program. The letter
 * keys r, i, a, e and x press the buttons whether the window or a button has the focus, and
 * closing the window is refused.
 */
#include "editor/errors/ErrorForm.h"

#include "editor/errors/ErrorReport.h"
#include "editor/errors/ErrorTrap.h"
#include "editor/errors/WaitForSignal.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/HelpTopics.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "library/steps/GuardedSteps.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zb {

namespace {
// Sunken, plain-text panels whose text the user can select with the mouse, for example to copy an
// error.
QLabel* Panel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMargin(2);
    return l;
}

// Plain text, so message texts are never read as rich text.
QLabel* Caption(QWidget* parent, const QString& text, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

ErrorForm::ErrorForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ErrorForm"));
    setWindowTitle(LangText(241));
    setProperty("HelpContextID", HelpTopic::ErrorWindow);
    auto px = [this](double twips) { return TwipsToPixels(twips, this); };

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(px(120), px(120), px(120), px(120));
    grid->setHorizontalSpacing(px(120));
    grid->setVerticalSpacing(px(60));

    programField_ = Panel(this, "ProgramField");
    exeField_ = Panel(this, "EXEField");
    dateField_ = Panel(this, "DateField");
    locationField_ = Panel(this, "LocationField");
    numberField_ = Panel(this, "NumberField");
    descriptionField_ = Panel(this, "DescriptionField");
    descriptionField_->setWordWrap(true);
    descriptionField_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // At least two lines tall even for a short description.
    descriptionField_->setMinimumHeight(2 * fontMetrics().lineSpacing() + 8);
    exeField_->setWordWrap(true);

    // Label and panel pairs, laid out one per grid row with the panel across columns 1 and 2.
    const std::pair<QString, QLabel*> rows[] = {
        {LangText(401), programField_},  {LangText(266), exeField_},    {LangText(283), dateField_},
        {LangText(335), locationField_}, {LangText(252), numberField_}, {LangText(218), descriptionField_}};
    int r = 0;
    for (const auto& [text, panel] : rows) {
        auto* label = Caption(this, text);
        grid->addWidget(label, r, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(panel, r, 1, 1, 2);
        ++r;
    }

    directions_ = Panel(this, "Directions");
    directions_->setWordWrap(true);
    directions_->setTextInteractionFlags(Qt::NoTextInteraction);
    grid->addWidget(directions_, r++, 0, 1, 3);

    auto button = [&](const QString& text, const char* name, const QString& explanation,
                      const char* msgName) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(px(1300));
        // Routes key presses on a focused button through eventFilter, so the letter keys work
        // there too.
        b->installEventFilter(this);
        auto* msg = Caption(this, explanation, msgName);
        msg->setWordWrap(true);
        grid->addWidget(b, r, 0);
        grid->addWidget(msg, r, 1, 1, 2);
        ++r;
        return b;
    };
    retryButton_ = button(LangText(65), "RetryButton", LangText(407), "RetryMsg");
    ignoreButton_ = button(LangText(53), "IgnoreButton", LangText(306), "IgnoreMsg");
    abortButton_ = button(LangText(39), "AbortButton", LangText(150), "AbortMsg");
    printButton_ = button(LangText(62), "PrintButton", LangText(393), "PrintMsg");
    exitButton_ = button(LangText(231), "ExitButton", LangText(268), "ExitMsg");
    grid->setColumnStretch(1, 1);

    // Only Retry, Ignore and Abort set an answer; Print and Exit leave WaitForAnswer waiting.
    connect(retryButton_, &QPushButton::clicked, this, [this] { SetAnswer(QStringLiteral("R")); });
    connect(ignoreButton_, &QPushButton::clicked, this, [this] { SetAnswer(QStringLiteral("I")); });
    connect(abortButton_, &QPushButton::clicked, this, [this] { SetAnswer(QStringLiteral("A")); });
    connect(printButton_, &QPushButton::clicked, this, [this] { Print(); });
    connect(exitButton_, &QPushButton::clicked, this, [this] { Exit(); });

    // About 6,660 twips wide, the height following the rows.
    setFixedWidth(px(6660 - 120));
    setFixedHeight(LayoutHeight(this));
    PositionForm(this, QStringLiteral("C"));
}

void ErrorForm::Fill(const ErrorWindowRequest& request) {
    // Cleared so that an answer from the previous report is not returned for this one.
    answer_.clear();
    // With no file date in the request, the date already shown is kept. It is stored in request_
    // so that Shown and the printed report carry the same date as the window.
    QString date = dateField_->text();
    request_ = request;
    if (request.fileDate) date = *request.fileDate;
    request_.fileDate = date;
    programField_->setText(request.program);
    exeField_->setText(request.exeFile);
    dateField_->setText(date);
    locationField_->setText(request.location);
    numberField_->setText(QStringLiteral("#%1").arg(request.errorNumber));
    descriptionField_->setText(request.description);
    directions_->setText(LangText(388) + ProgramSettings.VendorName + LangText(10) +
                         ProgramSettings.VendorPhone + LangText(11));
    // For example, options "RI" enables Retry and Ignore and disables Abort.
    retryButton_->setEnabled(request.options.contains(QLatin1Char('R')));
    ignoreButton_->setEnabled(request.options.contains(QLatin1Char('I')));
    abortButton_->setEnabled(request.options.contains(QLatin1Char('A')));
    printButton_->setEnabled(true);
    exitButton_->setEnabled(true);
    // The rows keep their natural height; a longer description or path makes the window taller.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setFixedHeight(LayoutHeight(this));
}

ErrorWindowRequest ErrorForm::Shown() const {
    return request_;
}

// Processing events first paints the window. An answer given meanwhile makes the wait unnecessary.
QString ErrorForm::WaitForAnswer() {
    show();
    BringToFront(this);
    QCoreApplication::processEvents();
    // Blocks until SetAnswer emits Answered.
    if (answer_.isEmpty()) WaitForSignal(this, &ErrorForm::Answered);
    return answer_;
}

void ErrorForm::SetAnswer(const QString& letter) {
    answer_ = letter;
    emit Answered();
}

void ErrorForm::Print() {
    // The report goes on whatever fails while printing; the window cannot report its own errors.
    IgnoreFailure([&] { PrintErrorReport(Shown(), this); });
}

void ErrorForm::Exit() {
    EndProgram(0);
}

// Keys with Ctrl or Alt are left to shortcuts. Only single-character texts are considered.
bool ErrorForm::HandleKey(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    QString t = event->text().toLower();
    if (t.size() != 1) return false;
    QPushButton* target = nullptr;
    switch (t[0].toLatin1()) {
    case 'r':
        target = retryButton_;
        break;
    case 'i':
        target = ignoreButton_;
        break;
    case 'a':
        target = abortButton_;
        break;
    case 'e':
    case 'x':
        target = exitButton_;
        break;
    default:
        return false;
    }
    // A letter whose button is disabled is still taken as handled, so the key goes no further.
    if (target->isEnabled()) target->click();
    return true;
}

bool ErrorForm::eventFilter(QObject* watched, QEvent* event) {
    // A handled key is consumed here; any other event goes on to the watched button.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

void ErrorForm::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) QWidget::keyPressEvent(event);
}

void ErrorForm::closeEvent(QCloseEvent* event) {
    // The user answers with a button; the window only hides between reports.
    event->ignore();
}

// Only "debug mode change", trimmed and in any letter case, is answered with 0; any other command,
// the common ones included, gets -1. The handler passes failures to ErrorTrapFallback with the
// location and the error number, instead of to this window.
int ErrorForm::LinkExecute(const QString& command) {
    int reply = -1;
    Procedure proc{"ERRTRAP-Form_LinkExecute", "RI"};
    proc.handler([&](const std::string& location, const RuntimeError& e, const std::string&) {
        return ErrorTrapFallback(QString::fromStdString(location), e.Number(), e.Number()).toStdString();
    });
    proc.step([&] {
        if (command.trimmed().toLower() == QLatin1String("debug mode change")) reply = 0;
    });
    return reply;
}

} // namespace zb
