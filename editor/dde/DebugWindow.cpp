/*
 * Implements the debug window: a main window whose read-only, non-wrapping text view mirrors a
 * DebugTextBuffer, fed by the trace handler that SwitchDebugMode installs while debug mode is on.
 * The one window sits in a guarded pointer and is made on demand by DebugWindow(true). Trace adds
 * each line through the buffer, then either appends the buffer's last line or reloads the whole
 * text when the buffer was emptied or cut. Printing wraps a copy of the buffer's text in a
 * DebugReport, which lays out its lines when paginated and paints them page by page.
 */
#include "editor/dde/DebugWindow.h"

#include "editor/dde/WindowCommand.h"
#include "editor/errors/ErrorReport.h"
#include "editor/errors/ReportLines.h"
#include "editor/materials/ReportPrinting.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/HelpTopics.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>

namespace zb {

namespace {

// A QPointer becomes null if the widget is destroyed, so a later DebugWindow(true) makes a new
// window instead of returning a dangling one.
QPointer<LibraryForm> gDebugWindow;

// The numbered language text, or the built-in caption when the language gives an empty text.
QString Caption(int text, const char* design) {
    QString caption = LangText(text);
    return caption.isEmpty() ? QLatin1String(design) : caption;
}

// The debug window's print: title and date, the vendor and the customer as the error report
// has them, then the whole text.
class DebugReport : public PageSource {
public:
    explicit DebugReport(QString text) : text_(std::move(text)) {}
    QString JobName() const override { return Caption(202, "Debug Output"); }
    // The lines are laid out anew at each pagination because their width comes from this printer's
    // page; PaintPage uses lines_ set here, so Paginate must run before any page is painted.
    int Paginate(QPrinter& printer, const QRectF& pageRect) override {
        lines_ = std::make_unique<ReportLines>(&printer, pageRect.width());
        ReportLines& l = *lines_;
        l.Title(Caption(202, "Debug Output"), ReportLines::Font(24, true, false),
                QLocale().toString(QDate::currentDate(), QLocale::ShortFormat),
                ReportLines::Font(12, true, false));
        l.Empty();
        AddVendorSection(l, false);
        l.Empty();
        l.Heading(LangText(503));
        AddCustomerRows(l);
        l.Empty();
        l.Paragraphs(text_);
        return l.Paginate(pageRect.height());
    }
    bool PaintPage(QPainter& painter, int page, const QRectF&) override {
        lines_->PaintPage(painter, page);
        return true;
    }

private:
    QString text_;
    std::unique_ptr<ReportLines> lines_;
};

} // namespace

LibraryForm::LibraryForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("LibraryForm"));
    setWindowTitle(Caption(325, "Library Form"));
    setProperty("HelpContextID", HelpTopic::DebugWindow);
    // A trace window: showing it leaves the keyboard where the user works.
    setAttribute(Qt::WA_ShowWithoutActivating);
    debugText_ = new QPlainTextEdit(this);
    debugText_->setObjectName(QStringLiteral("DebugText"));
    debugText_->setReadOnly(true);
    debugText_->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
    setCentralWidget(debugText_);

    QMenu* functions = menuBar()->addMenu(Caption(50, "&Functions"));
    functions->setObjectName(QStringLiteral("FunctionsMenu"));
    QAction* clear = functions->addAction(Caption(44, "&Clear"), this, &LibraryForm::Clear);
    clear->setObjectName(QStringLiteral("ClearCommand"));
    QAction* print = functions->addAction(Caption(62, "&Print"), this, &LibraryForm::Print);
    print->setObjectName(QStringLiteral("PrintCommand"));

    setMinimumSize(TwipsToPixels(1000, this), TwipsToPixels(1000, this));
    resize(TwipsToPixels(7000, this), TwipsToPixels(5000, this));
    // The top-left corner of the screen, out of the main window's way.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());
    InstallKeyPreview(this);
    AddDdeTextBox(this, [this](const QString& command) { return LinkExecute(command); });
}

int LibraryForm::LinkExecute(const QString& command) {
    return FormLinkExecute(this, "LIBRARY-Form_LinkExecute", command);
}

void LibraryForm::Trace(const QString& text) {
    // Replaced means the buffer was emptied by "@cls" or cut to its last 5,000 characters. The
    // view is then reloaded with CR LF turned into LF so that it holds the same lines as the
    // buffer.
    if (buffer_.Add(text) == DebugTextBuffer::Change::Replaced) {
        debugText_->setPlainText(QString(buffer_.Text()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else {
        // appendPlainText starts its own new line, so only the line itself is added, without the
        // buffer's CR LF.
        debugText_->appendPlainText(buffer_.LastLine());
    }
    // Keeps the newest line in sight after each trace.
    debugText_->verticalScrollBar()->setValue(debugText_->verticalScrollBar()->maximum());
    // Shown as it happens; input waits, so no command starts in the middle of the traced one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LibraryForm::Clear() {
    buffer_.Clear();
    debugText_->clear();
}

// The report gets its own copy of the text as it is now; lines traced while printing do not change
// it.
std::unique_ptr<PageSource> LibraryForm::Report() const {
    return std::make_unique<DebugReport>(buffer_.Text());
}

void LibraryForm::Print() {
    std::unique_ptr<PageSource> report = Report();
    PrintReport(this, *report);
}

void LibraryForm::closeEvent(QCloseEvent* event) {
    // Closing only hides it; the library connection stays open for the run.
    event->ignore();
    hide();
}

// With create false this never makes a window, so turning debug mode off does not create one just
// to hide it.
LibraryForm* DebugWindow(bool create) {
    if (!gDebugWindow && create) gDebugWindow = new LibraryForm;
    return gDebugWindow;
}

bool PasswordCheck() {
    return true;
}

// The mode change runs inside IgnoreFailure; the notifications below are outside it and run after
// it returns.
void SwitchDebugMode(QWidget* window) {
    IgnoreFailure([&] {
        if (DebugModeFlag) {
            DebugModeFlag = false;
            // An empty handler stops tracing.
            SetDebugTraceHandler({});
            if (LibraryForm* debug = DebugWindow()) {
                debug->hide();
                // Emptied on switching off, so the next debug session starts with a blank window.
                debug->Clear();
            }
        } else {
            DebugModeFlag = PasswordCheck();
            if (DebugModeFlag)
                SetDebugTraceHandler([](const std::string& line) {
                    if (LibraryForm* debug = DebugWindow(true)) debug->Trace(QString::fromStdString(line));
                });
            // Shown even when PasswordCheck refuses; here it always accepts.
            DebugWindow(true)->show();
        }
    });
    // Guarded so that a window destroyed during the switch is skipped and not used.
    QPointer<QWidget> target(window);
    if (target) PutDdeText(target, QStringLiteral("debug mode change"));
    // The main window's debug columns follow the mode whichever window the switch was made in.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != target && top->objectName() == QLatin1String("MaterialLibraryForm"))
            PutDdeText(top, QStringLiteral("debug mode change"));
}

void InstallDebugMode() {
    SetDebugSwitchAction([](QWidget* window) { SwitchDebugMode(window); });
}

} // namespace zb
