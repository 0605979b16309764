/*
 * Keeps up to ten status windows, addressed by handles 1 to 10. Each window shows a message with
 * optional progress rows for an x count and a y count. MessageWindow carries out the commands
 * show, update status, update text and hide against the global slot table and open count. The
 * Status* functions wrap it so that failures are ignored, and WindowStatusReporter drives one
 * window at a time for the StatusReporter interface. A row's maximum is kept only as the text of
 * its right-hand label, and UpdateRow parses it back from there. Slots hold guarded pointers, so a
 * window deleted elsewhere reads as a free slot.
 */
#include "editor/errors/StatusWindow.h"

#include "editor/dde/WindowCommand.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/RunFlags.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Status.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <array>
#include <cmath>

namespace zb {

namespace {
// Design measures in twips: the window is 1,750 high with no progress row and 2,450 with one,
// including its caption and frame.
constexpr double kWidth = 5400;
constexpr double kHeightPlain = 1750;
constexpr double kHeightWithRow = 2450;
constexpr double kCaption = 390; // caption bar and frame included in the heights above

// Index 0 stays unused so a handle indexes the array directly; a null entry is a free slot.
std::array<QPointer<StatusForm>, 11> gSlots; // 1..10
// Count of windows opened by "show" and not yet hidden by "hide".
int gOpen = 0;

int FreeSlot() {
    // The count of open windows names the next slot; when windows were hidden out of order that
    // slot may still be in use, and the first free one is taken instead.
    int next = gOpen + 1;
    // Example: windows 1, 2 and 3 are open and 1 is hidden, so gOpen is 2. Slot 3 is still taken,
    // and the loop below returns 1.
    if (next >= 1 && next <= 10 && !gSlots[static_cast<std::size_t>(next)]) return next;
    for (int i = 1; i <= 10; ++i)
        if (!gSlots[static_cast<std::size_t>(i)]) return i;
    // 0 means all ten slots are taken; "show" turns this into a subscript-out-of-range error.
    return 0;
}
} // namespace

StatusForm::StatusForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("StatusForm"));
    setWindowTitle(QStringLiteral(" "));
    AddDdeTextBox(this, [this](const QString& command) { return LinkExecute(command); });
    messageBox_ = new QLabel(this);
    messageBox_->setObjectName(QStringLiteral("MessageBox"));
    messageBox_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    messageBox_->setTextFormat(Qt::PlainText); // an "&" shows as typed
    messageBox_->setWordWrap(true);
    messageBox_->setAlignment(Qt::AlignCenter);
    // Row 0 is the x row and row 1 the y row; each row's two labels and bar are named from this
    // table.
    const char* names[2][3] = {{"FromXLabel", "XStatus", "ToXLabel"}, {"FromYLabel", "YStatus", "ToYLabel"}};
    for (int r = 0; r < 2; ++r) {
        from_[r] = new QLabel(QStringLiteral("0"), this);
        from_[r]->setObjectName(QLatin1String(names[r][0]));
        from_[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bar_[r] = new QProgressBar(this);
        bar_[r]->setObjectName(QLatin1String(names[r][1]));
        bar_[r]->setRange(0, 100);
        bar_[r]->setValue(0);
        bar_[r]->setAlignment(Qt::AlignCenter);
        to_[r] = new QLabel(this);
        to_[r]->setObjectName(QLatin1String(names[r][2]));
        to_[r]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        from_[r]->hide();
        bar_[r]->hide();
        to_[r]->hide();
    }
    // The size is fixed before PositionForm runs, so positioning uses the window's plain size.
    Relayout();
    PositionForm(this, QStringLiteral("C"));
}

void StatusForm::Relayout() {
    auto px = [this](double twips) { return TwipsToPixels(twips, this); };
    bool anyRow = RowVisible(false) || RowVisible(true);
    // The design heights include the caption and frame, but the widget's size does not, so
    // kCaption is taken off. With no row this gives 1,750 - 390 = 1,360 twips.
    double height = (anyRow ? kHeightWithRow : kHeightPlain) - kCaption;
    messageBox_->setGeometry(px(120), px(120), px(kWidth - 240), px(1000));
    for (int r = 0; r < 2; ++r) {
        int y = px(1240 + r * 420);
        from_[r]->setGeometry(px(60), y, px(700), px(300));
        bar_[r]->setGeometry(px(840), y, px(kWidth - 1680), px(300));
        to_[r]->setGeometry(px(kWidth - 780), y, px(720), px(300));
    }
    // With both rows the second one needs room below the first.
    if (RowVisible(true)) height = std::max(height, 1240.0 + 420 + 300 + 180);
    setFixedSize(px(kWidth), px(height));
}

int StatusForm::LinkExecute(const QString& command) {
    return FormLinkExecute(this, "STATUS-Form_LinkExecute", command);
}

void StatusForm::SetMessage(const QString& message) {
    messageBox_->setText(message);
}

bool StatusForm::RowVisible(bool y) const {
    // isVisibleTo(this) reports the row's own shown state even while the window itself is hidden,
    // as it is during "show".
    return bar_[y ? 1 : 0]->isVisibleTo(this);
}

int StatusForm::Percent(bool y) const {
    return bar_[y ? 1 : 0]->value();
}

void StatusForm::SetupRow(bool y, double maximum) {
    int r = y ? 1 : 0;
    // A maximum of 0 or less hides the row and leaves its old texts in place.
    bool show = maximum > 0;
    if (show) {
        from_[r]->setText(QStringLiteral("0"));
        // This label text is the only place the maximum is kept; UpdateRow reads it back.
        to_[r]->setText(QString::fromStdString(GeneralText(maximum)));
        bar_[r]->setValue(0);
    }
    from_[r]->setVisible(show);
    bar_[r]->setVisible(show);
    to_[r]->setVisible(show);
    Relayout();
}

void StatusForm::UpdateRow(bool y, double value) {
    int r = y ? 1 : 0;
    double maximum = Val(to_[r]->text().toStdString());
    double percent = 0;
    // Example: maximum 200 and value 50 give 25; a value of 300 is capped at 100.
    if (maximum != 0 && std::isfinite(maximum)) percent = std::min(100.0, 100.0 * value / maximum);
    // NaN, infinite or negative results show as 0.
    if (!std::isfinite(percent) || percent < 0) percent = 0;
    // Halves round to even, so 12.5 shows as 12 and 13.5 as 14.
    bar_[r]->setValue(static_cast<int>(RoundHalfEven(percent)));
    // The left label shows the raw value, not the percentage.
    from_[r]->setText(QString::fromStdString(GeneralText(value)));
}

void StatusForm::keyPressEvent(QKeyEvent* event) {
    // The flag is set before the key functions run, so Escape raises it even when they consume the
    // key.
    if (event->key() == Qt::Key_Escape) EscapeFlag = true;
    if (KeyFunctionsConsumed(this, event)) return;
    QWidget::keyPressEvent(event);
}

void StatusForm::closeEvent(QCloseEvent* event) {
    // No close box: the window goes away with "hide" only.
    event->ignore();
}

void MessageWindow(const QString& command, const QString& text, int& handle, double x, double y) {
    Procedure proc{"STATUS-MessageWindow", "RI"};
    // A handle counts only when it lies in 1..10 and its slot still holds a live window.
    auto valid = [&] { return handle >= 1 && handle <= 10 && gSlots[static_cast<std::size_t>(handle)]; };
    if (command == QLatin1String("show")) {
        int slot = 0;
        proc.step([&] {
            slot = FreeSlot();
            // The error is raised before gOpen or handle change, so a full table leaves both as
            // they were.
            if (slot == 0) throw RuntimeError(ErrSubscriptOutOfRange);
            ++gOpen;
            handle = slot;
            auto* form = new StatusForm();
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            gSlots[static_cast<std::size_t>(slot)] = form;
        });
        proc.step([&] {
            if (slot == 0) return; // no window to show after an ignored failure
            StatusForm* form = gSlots[static_cast<std::size_t>(slot)];
            form->SetMessage(text);
            form->SetupRow(false, x);
            form->SetupRow(true, y);
            PositionForm(form, QStringLiteral("C"));
            form->show();
            BringToFront(form);
            // Pending events run here so the new window can paint before the caller goes on.
            QCoreApplication::processEvents();
        });
    } else if (command == QLatin1String("update status")) {
        proc.step([&] {
            if (!valid()) return;
            StatusForm* form = gSlots[static_cast<std::size_t>(handle)];
            // Empty text keeps the current message, and an x or y of 0 or less leaves that row
            // unchanged.
            if (!text.isEmpty()) form->SetMessage(text);
            if (x > 0) form->UpdateRow(false, x);
            if (y > 0) form->UpdateRow(true, y);
            QCoreApplication::processEvents();
        });
    } else if (command == QLatin1String("update text")) {
        proc.step([&] {
            if (!valid()) return;
            gSlots[static_cast<std::size_t>(handle)]->SetMessage(text);
            QCoreApplication::processEvents();
        });
    } else if (command == QLatin1String("hide")) {
        proc.step([&] {
            if (!valid()) return;
            QPointer<StatusForm>& slot = gSlots[static_cast<std::size_t>(handle)];
            if (QGuiApplication::platformName() != QLatin1String("offscreen")) slot->lower();
            slot->hide();
            // The slot is free at once, while the widget is destroyed later once events run. The
            // caller's handle keeps its number, and "show" may hand that slot out again.
            slot->deleteLater();
            slot = nullptr;
            --gOpen;
            QCoreApplication::processEvents();
        });
    }
}

int StatusShow(const QString& message, double xMaximum, double yMaximum) {
    int handle = 0;
    // handle stays 0 when "show" fails, so 0 means no window.
    IgnoreFailure([&] { MessageWindow(QStringLiteral("show"), message, handle, xMaximum, yMaximum); });
    return handle;
}

void StatusUpdate(int handle, const QString& message, double x, double y) {
    IgnoreFailure([&] { MessageWindow(QStringLiteral("update status"), message, handle, x, y); });
}

void StatusText(int handle, const QString& message) {
    IgnoreFailure([&] { MessageWindow(QStringLiteral("update text"), message, handle); });
}

void StatusHide(int handle) {
    IgnoreFailure([&] { MessageWindow(QStringLiteral("hide"), QString(), handle); });
}

StatusForm* StatusWindow(int handle) {
    // Returns null both for out-of-range handles and for free slots.
    if (handle < 1 || handle > 10) return nullptr;
    return gSlots[static_cast<std::size_t>(handle)];
}

int OpenStatusWindows() {
    return gOpen;
}

namespace {
class WindowStatusReporter : public StatusReporter {
public:
    void Show(const std::string& text, int maximum) override {
        // Each reporter owns at most one window, so a new Show hides the previous one first.
        Hide();
        handle_ = StatusShow(QString::fromStdString(text), maximum);
    }
    void Text(const std::string& text) override { StatusText(handle_, QString::fromStdString(text)); }
    void Update(int value) override { StatusUpdate(handle_, QString(), value); }
    void Hide() override {
        // Handle 0 means no window, so a second Hide does nothing.
        if (handle_) StatusHide(handle_);
        handle_ = 0;
    }
    void LetEventsRun() override { QCoreApplication::processEvents(); }
    bool EscapeRequested() override {
        // Reading the flag clears it, so each Escape is reported once.
        bool requested = EscapeFlag;
        EscapeFlag = false;
        return requested;
    }

private:
    int handle_ = 0;
};
} // namespace

StatusReporter& EditorStatusReporter() {
    // One reporter for the whole program, created on first use.
    static WindowStatusReporter reporter;
    return reporter;
}

} // namespace zb
