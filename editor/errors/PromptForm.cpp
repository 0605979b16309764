/*
 * Builds and runs the prompt window. The constructor creates the two message labels, the input
 * field and a hidden template button, and SetMessage, SetInput, SetRestriction and SetupControls
 * fill them. Each of these ends in Relayout, which sizes everything from twip measures converted
 * to pixels. WaitForAnswer shows the window and waits for Answered, while key presses from the
 * window, the field and each button reach HandleKey. Every answer goes through PressButton.
 * SetInput drops any restriction, so SetRestriction must come after it.
 */
#include "editor/errors/PromptForm.h"

#include "editor/dde/WindowCommand.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/WaitForSignal.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ScreenPointer.h"
#include "library/steps/GuardedSteps.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace zb {

namespace {
// Design measures, in twips.
constexpr double kDesignWidth = 6015; // client width of the designed window
constexpr double kMargin = 120;       // message panel's left margin
constexpr double kPanelHeight = 1215; // message panel, at least
constexpr double kInputHeight = 315;
constexpr double kButtonHeight = 375;
constexpr double kButtonGap = 100;
constexpr double kButtonPadding = 350;   // added to a caption's printed width
constexpr double kMinButtonWidth = 1125; // so that "OK" does not get a sliver of a button

// Buttons come and go while the window is in use: a button that is gone (error 340) is passed over.
std::optional<char> PassOverMissingButton(const RuntimeError& e, int) {
    // Answers Ignore for this one error number, so the step goes on; any other error gets no
    // answer here.
    if (e.Number() == ErrControlArrayElement) return 'I';
    return std::nullopt;
}

// A caption as it prints: "&" marks an access letter, "&&" prints one "&".
QString PrintedCaption(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips an '&' and keeps the character after it, so "&Yes" prints "Yes" and "A&&B" prints
        // "A&B"; a trailing '&' is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// Filters what is typed or pasted into the input field by the restriction: "upper" and
// "lower" change the letters' case, "both" takes them as they are, any other text lists the
// characters allowed (compared in capitals; control characters always pass). Only the
// characters being inserted are filtered, so a default text is kept as it was given.
class RestrictionValidator : public QValidator {
public:
    RestrictionValidator(QString restriction, QString current, QObject* parent)
        : QValidator(parent), restriction_(std::move(restriction)), previous_(std::move(current)) {}

    State validate(QString& input, int& pos) const override {
        // The inserted text is what lies between the longest common prefix and suffix of the new
        // and previous text: previous "AB" and input "AxB" give prefix 1, suffix 1 and inserted
        // "x".
        qsizetype prefix = 0;
        qsizetype maxPrefix = std::min(input.size(), previous_.size());
        while (prefix < maxPrefix && input[prefix] == previous_[prefix])
            ++prefix;
        qsizetype suffix = 0;
        // Both bounds keep the suffix from overlapping the prefix in either text, so typing "A"
        // after "A" still yields one inserted "A".
        while (suffix < input.size() - prefix && suffix < previous_.size() - prefix &&
               input[input.size() - 1 - suffix] == previous_[previous_.size() - 1 - suffix])
            ++suffix;
        QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        QString kept;
        for (QChar c : inserted) {
            QString r = restriction_.toLower();
            if (r == QLatin1String("upper"))
                kept += c.toUpper();
            else if (r == QLatin1String("lower"))
                kept += c.toLower();
            else if (r == QLatin1String("both") || r.isEmpty())
                kept += c;
            else {
                QChar upper = c.toUpper();
                // A list keeps the capital of each allowed character and drops the others: with
                // "ABC", typing "b" gives "B" and "z" is dropped; characters below 32 always pass.
                if (upper.unicode() < 32 || restriction_.contains(upper)) kept += upper;
            }
        }
        // Rebuilds the text around the filtered insertion with the cursor after it; the answer is
        // always Acceptable because nothing is left to reject.
        input = input.left(prefix) + kept + input.right(suffix);
        pos = static_cast<int>(prefix + kept.size());
        previous_ = input;
        return Acceptable;
    }

private:
    QString restriction_;
    mutable QString previous_;
};
} // namespace

PromptForm::PromptForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("PromptForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    messageBox_ = new QLabel(this);
    messageBox_->setObjectName(QStringLiteral("MessageBox"));
    messageBox_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    messageBox_->setTextFormat(Qt::PlainText);
    messageBox_->setWordWrap(true);
    messageBox_->setMargin(Px(60));

    vbMessageBox_ = new QLabel(this);
    vbMessageBox_->setObjectName(QStringLiteral("VBMessageBox"));
    vbMessageBox_->setTextFormat(Qt::PlainText);
    vbMessageBox_->setWordWrap(true);
    vbMessageBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vbMessageBox_->hide();

    inputField_ = new QLineEdit(this);
    inputField_->setObjectName(QStringLiteral("InputField"));
    // Key presses in the field go through eventFilter too, so Enter and Escape answer the prompt
    // while the field has the focus.
    inputField_->installEventFilter(this);

    // The template button: its font measures the captions of the real ones.
    template_ = new QPushButton(LangText(60), this);
    template_->setObjectName(QStringLiteral("OptionButton0"));
    template_->hide();

    installEventFilter(this);
    windowWidthTwips_ = static_cast<int>(kDesignWidth);
    Relayout();
    PositionForm(this, QStringLiteral("C"));
}

int PromptForm::Px(double twips) const {
    return TwipsToPixels(twips, this);
}

QPushButton* PromptForm::Button(int number) const {
    // Buttons are numbered from 1; an out-of-range number gives nullptr, and so does a button
    // already deleted, since the vector holds QPointers.
    if (number < 1 || number > ButtonCount()) return nullptr;
    return buttons_[static_cast<std::size_t>(number - 1)];
}

QString PromptForm::InputText() const {
    return inputField_->text();
}

int PromptForm::LinkExecute(const QString& command) {
    const auto [word, argument] = ParseCommand(command);
    if (word == QLatin1String("set keys")) {
        if (argument.isEmpty()) return 0; // nothing to set
        setEnabled(false);
        SetupControls(argument);
        setEnabled(true);
        return 0;
    }
    if (word == QLatin1String("set restriction")) {
        if (argument.isEmpty()) return 0;
        SetRestriction(argument);
        return 0;
    }
    if (word == QLatin1String("debug mode change")) return 0;
    return -1;
}

void PromptForm::SetMessage(const QString& message) {
    message_ = message;
    QString shown = message;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The length is taken from the message as given, before CR LF becomes one break: 255
    // characters still go to the panel, 256 go to the wrapping label.
    bool longMessage = message.size() >= 256;
    messageBox_->setText(longMessage ? QString() : shown);
    vbMessageBox_->setText(longMessage ? shown : QString());
    messageBox_->setVisible(!longMessage);
    vbMessageBox_->setVisible(longMessage);
    Relayout();
}

void PromptForm::SetInput(const QString& defaultInput, int maxLength) {
    maxLength_ = std::max(0, maxLength);
    inputField_->setValidator(nullptr);
    restriction_.clear();
    if (maxLength_ > 0) {
        inputField_->setEnabled(true);
        inputField_->setVisible(true);
        inputField_->setMaxLength(maxLength_);
        inputField_->setText(defaultInput);
        if (defaultInput.size() == 1)
            inputField_->setCursorPosition(1);
        else
            inputField_->selectAll();
    } else {
        inputField_->clear();
        inputField_->setEnabled(false);
        inputField_->setVisible(false);
    }
    Relayout();
}

void PromptForm::SetRestriction(const QString& restriction) {
    restriction_ = restriction;
    // The validator starts from the field's current text, so only characters inserted later are
    // filtered; the field becomes its parent.
    inputField_->setValidator(new RestrictionValidator(restriction, inputField_->text(), inputField_));
}

void PromptForm::ClearButtons() {
    for (auto& b : buttons_)
        if (b) {
            b->hide();
            // PressButton calls this from the clicked signal of one of these buttons, so an
            // immediate delete would destroy that button while its own signal is still running.
            b->deleteLater();
        }
    buttons_.clear();
}

void PromptForm::SetupControls(const QString& buttonList) {
    Procedure proc{"PROMPT-SetupControls", "RI"};
    proc.filter(PassOverMissingButton);
    ButtonSpec parsed;
    proc.step([&] {
        ClearButtons();
        parsed = ParseButtonSpec(buttonList);
        defaultButton_ = parsed.defaultButton;
        cancelButton_ = parsed.cancelButton;
    });
    proc.step([&] {
        QFontMetrics fm(template_->font());
        double row = 0;
        for (int i = 0; i < parsed.captions.size(); ++i) {
            auto* b = new QPushButton(parsed.captions[i], this);
            b->setObjectName(QStringLiteral("OptionButton%1").arg(i + 1));
            b->setProperty("Tag", parsed.captions[i]);
            b->setFont(template_->font());
            b->setAutoDefault(false);
            b->setDefault(i + 1 == defaultButton_);
            // Width in twips is the printed caption width plus 350, at least 1125: "&Ok" measuring
            // 300 twips gives max(1125, 650) = 1125.
            double width =
                std::max(kMinButtonWidth,
                         PixelsToTwips(fm.horizontalAdvance(PrintedCaption(parsed.captions[i])), this) +
                             kButtonPadding);
            b->setProperty("WidthTwips", width);
            b->installEventFilter(this);
            int number = i + 1;
            connect(b, &QPushButton::clicked, this, [this, number] { PressButton(number); });
            buttons_.emplace_back(b);
            row += width + kButtonGap;
        }
        setProperty("RowWidthTwips", row);
        // The window widens only for a row longer than the design: five buttons of 1125 give a row
        // of 6125, counting each gap, and a window of 6375 twips.
        windowWidthTwips_ = static_cast<int>(std::max(kDesignWidth, row + 250));
    });
    proc.step([&] {
        Relayout();
        for (auto& b : buttons_) {
            b->setVisible(true);
            b->setEnabled(true);
        }
        inputField_->update();
        PositionForm(this, QStringLiteral("C"));
    });
}

void PromptForm::Relayout() {
    const double width = windowWidthTwips_ > 0 ? windowWidthTwips_ : kDesignWidth;
    const int w = Px(width);
    const int panelWidth = Px(width - 2 * kMargin);

    // The message area grows with a long message instead of cutting it off.
    QLabel* shown = vbMessageBox_->isVisibleTo(this) ? vbMessageBox_ : messageBox_;
    QString text = shown->text();
    // Only the sunken panel has a frame and margin to subtract from the text area; the wrapping
    // label uses its full width.
    int frame = shown == messageBox_ ? 2 * (shown->frameWidth() + shown->margin()) : 0;
    QFontMetrics fm(shown->font());
    QRect needed = fm.boundingRect(QRect(0, 0, panelWidth - frame, 100000), Qt::TextWordWrap, text);
    // The panel takes the wrapped text's height plus frame and 120 twips, never below 1215 twips
    // and, by the next lines, never above 9000.
    int panelHeight = std::max(Px(kPanelHeight), needed.height() + frame + Px(120));
    int maxPanel = Px(9000);
    panelHeight = std::min(panelHeight, maxPanel);

    // Left-aligned when the text breaks or is wider than the panel, centred when it fits on one
    // line.
    bool wrapped = text.contains(QLatin1Char('\n')) || fm.horizontalAdvance(text) > panelWidth - frame;
    messageBox_->setAlignment((wrapped ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    messageBox_->setGeometry(Px(kMargin), Px(kMargin), panelWidth, panelHeight);
    vbMessageBox_->setGeometry(Px(kMargin), Px(kMargin), panelWidth, panelHeight);

    int y = Px(kMargin) + panelHeight + Px(180);
    if (inputField_->isVisibleTo(this)) {
        // Field width is 250 twips per character for capitals-only input and 130 otherwise, at
        // most the window width less 200; length 10 unrestricted gives 1300 twips, centred.
        double perChar = restriction_.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0 ? 250 : 130;
        double inputWidth = std::min(maxLength_ * perChar, width - 200);
        int iw = Px(inputWidth);
        inputField_->setGeometry((w - iw) / 2, y, iw, Px(kInputHeight));
        y += Px(kInputHeight) + Px(180);
    }
    double row = property("RowWidthTwips").toDouble();
    double x = (width - row) / 2;
    for (auto& b : buttons_) {
        if (!b) continue;
        double bw = b->property("WidthTwips").toDouble();
        b->setGeometry(Px(x), y, Px(bw), Px(kButtonHeight));
        x += bw + kButtonGap;
    }
    y += Px(kButtonHeight) + Px(kMargin + 60);
    setFixedSize(w, y);
}

void PromptForm::FocusFirst() {
    // The input field takes the focus first, else the default button; with neither, nothing is
    // focused here.
    if (inputField_->isEnabled() && inputField_->isVisible()) {
        inputField_->setFocus();
    } else if (QPushButton* b = Button(defaultButton_); b && b->isVisible()) {
        b->setFocus();
    }
}

int PromptForm::WaitForAnswer() {
    // Reset first, so an answer from an earlier showing cannot end this wait.
    answer_ = -1;
    setEnabled(true);
    show();
    QCoreApplication::processEvents();
    repaint();
    BringToFront(this);
    FocusFirst();
    // The current pointer is remembered and replaced by the arrow; PressButton puts it back.
    rememberedPointer_ = ScreenMousePointer();
    ShowNormalPointer();
    waiting_ = true;
    if (answer_ < 0) WaitForSignal(this, &PromptForm::Answered);
    waiting_ = false;
    // Never -1: a wait that ends without a recorded answer counts as 0.
    return std::max(0, answer_);
}

void PromptForm::PressButton(int number) {
    // Only the first press while waiting counts, so a double click, or a key plus a click, answers
    // once.
    if (!waiting_ || answer_ >= 0) return;
    Procedure proc{"PROMPT-OptionButton_Click", "RI"};
    proc.filter(PassOverMissingButton);
    proc.step([&] { ClearButtons(); });
    proc.step([&] { SetScreenMousePointer(rememberedPointer_); });
    proc.step([&] {
        // The cancel button empties the field, so the reply text is ""; the check on number keeps
        // Ctrl+C (0) from clearing it when there is no cancel button (also 0).
        if (number != 0 && number == cancelButton_) inputField_->clear();
    });
    // The answer is recorded after the steps; Answered is the signal WaitForAnswer waits on.
    answer_ = number;
    emit Answered(number);
}

bool PromptForm::HandleKey(QKeyEvent* event) {
    // Copy, select all and the other editing keys act on the input field, not on the prompt.
    if (IsFieldEditingKey(event)) return false;
    if (KeyFunctionsConsumed(this, event)) return true;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_C && mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)) {
        PressButton(0);
        return true;
    }
    if (key == Qt::Key_Escape) {
        PressEscapeButton();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter presses the only button, else the default button when the field has the focus,
        // else the focused button; otherwise nothing, but the key is still consumed.
        if (ButtonCount() == 1) {
            PressButton(1);
        } else if (defaultButton_ && inputField_->hasFocus()) {
            PressButton(defaultButton_);
        } else {
            for (int i = 1; i <= ButtonCount(); ++i)
                if (Button(i) && Button(i)->hasFocus()) {
                    PressButton(i);
                    break;
                }
        }
        return true;
    }
    QString text = event->text();
    // Access letters work only when there is no input field, since there typed characters would be
    // text.
    if (text.size() == 1 && !mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier) &&
        !inputField_->isEnabled() && !inputField_->isVisible()) {
        ushort c = text[0].unicode();
        // Codes from '!' to 'z' are looked for as "&" plus their capital or small form, so typing
        // "y" presses "&Yes".
        if (c >= 33 && c <= 122) {
            QString upper = QLatin1Char('&') + text.toUpper(), lower = QLatin1Char('&') + text.toLower();
            for (int i = 1; i <= ButtonCount(); ++i) {
                QString caption = Button(i) ? Button(i)->text() : QString();
                if (caption.contains(upper) || caption.contains(lower)) {
                    PressButton(i);
                    return true;
                }
            }
        }
    }
    return false;
}

bool PromptForm::eventFilter(QObject* watched, QEvent* event) {
    // Keys are handled only while waiting, inside a guarded procedure that passes over a missing
    // button; a consumed key goes no further.
    if (event->type() == QEvent::KeyPress && waiting_) {
        Procedure proc{"PROMPT-Form_KeyPress", "RI"};
        proc.filter(PassOverMissingButton);
        bool consumed = false;
        proc.step([&] { consumed = HandleKey(static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    return QWidget::eventFilter(watched, event);
}

bool PromptForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && waiting_) {
        Procedure proc{"PROMPT-Form_Activate", "RI"};
        proc.filter(PassOverMissingButton);
        proc.step([&] { FocusFirst(); });
    }
    return QWidget::event(event);
}

void PromptForm::changeEvent(QEvent* event) {
    // While it waits the prompt stays usable, even when a routine disables the active window.
    if (event->type() == QEvent::EnabledChange && waiting_ && !isEnabled())
        QTimer::singleShot(0, this, [this] {
            if (waiting_) setEnabled(true);
        });
    QWidget::changeEvent(event);
}

void PromptForm::closeEvent(QCloseEvent* event) {
    // The window has no close box; a close from the window manager counts as Escape.
    event->ignore();
    if (waiting_) PressEscapeButton();
}

void PromptForm::PressEscapeButton() {
    // With no cancel button and more than one button, Escape does nothing.
    if (cancelButton_)
        PressButton(cancelButton_);
    else if (ButtonCount() == 1)
        PressButton(1);
}

} // namespace zb
