#include "editor/errors/ErrorReport.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/ReportLines.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "library/steps/GuardedSteps.h"
#include "platform/VbNumbers.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace zb {

PrintLine NextPrintLine(const QString& rest, double width,
                        const std::function<double(const QString&)>& measure) {
    for (qsizetype n = 1;; ++n) {
        if (n > rest.size()) return {rest, rest.size()};
        QString candidate = rest.left(n);
        if (candidate.endsWith(QLatin1String("\r\n"))) return {candidate.left(n - 2), n};
        if (measure(candidate) >= width) {
            qsizetype blank = candidate.lastIndexOf(QLatin1Char(' '));
            if (!candidate.endsWith(QLatin1Char(' ')) && blank >= 0)
                return {candidate.left(blank), blank + 1};
            return {candidate, n};
        }
    }
}

QStringList ParsePrintString(const QString& text, double width,
                             const std::function<double(const QString&)>& measure) {
    QStringList lines;
    qsizetype at = 0;
    while (at < text.size() && lines.size() < 100) {
        PrintLine line = NextPrintLine(text.mid(at), width, measure);
        lines << line.text;
        at += line.consumed;
    }
    return lines;
}

bool ChoosePdfFile(QPrinter& printer, const QString& documentName) {
    printer.setDocName(documentName);
    QString suggested =
        QDir(ProgramSettings.WorkingPath.isEmpty() ? QDir::homePath() : ProgramSettings.WorkingPath)
            .filePath(documentName + QStringLiteral(".pdf"));
    QString file = Prompts().PrintFileName(suggested);
    if (file.isEmpty()) return false;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}

bool PrintSetup(QPrinter& printer, const QString& documentName) {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) return ChoosePdfFile(printer, documentName);
    printer.setDocName(documentName);
    printer.setOutputFormat(QPrinter::NativeFormat);
    return Prompts().PrinterSetup(printer);
}

std::optional<QString> AskErrorDescription() {
    ProgramSettingsRecord& ps = ProgramSettings;
    ErrorInfoReply reply = Prompts().ErrorInformation({ps.UserName, ps.UserPhone, ps.UserFax});
    if (!reply.ok) return std::nullopt;
    if (ps.UserName.isEmpty() && ps.UserPhone.isEmpty() && ps.UserFax.isEmpty()) {
        ps.UserName = reply.name;
        ps.UserPhone = reply.phone;
        ps.UserFax = reply.fax;
        WriteSetting("settings", "my name", reply.name);
        WriteSetting("settings", "my phone", reply.phone);
        WriteSetting("settings", "my fax", reply.fax);
    }
    return reply.description;
}

namespace {
// Trailing blanks and control characters off.
QString Trimmed(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= 32)
        --e;
    return s.left(e);
}

QString NowText() {
    QLocale locale;
    QDateTime now = QDateTime::currentDateTime();
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QLatin1String(" t")).remove(QLatin1Char('t')); // no time zone in the long time
    return locale.toString(now.date(), QStringLiteral("dd-MMM-yy")) + QLatin1Char(' ') +
           locale.toString(now.time(), time.trimmed());
}
} // namespace

void AddVendorSection(ReportLines& lines, bool spaced) {
    const ProgramSettingsRecord& ps = ProgramSettings;
    lines.Heading(LangText(272));
    lines.Row(LangText(170), ps.VendorName);
    if (spaced) lines.Empty();
    lines.Row(LangText(270), ps.VendorFax);
    if (spaced) lines.Empty();
    lines.Row(LangText(135), LangText(451));
}

void AddCustomerRows(ReportLines& lines) {
    const ProgramSettingsRecord& ps = ProgramSettings;
    lines.Row(LangText(170), Trimmed(ps.CompanyName));
    lines.Row(LangText(504), Trimmed(ps.UserName));
    lines.Row(LangText(385), Trimmed(ps.UserPhone));
    lines.Row(LangText(273), Trimmed(ps.UserFax));
}

bool PrintErrorReportOn(QPrinter& printer, const ErrorWindowRequest& shown, const QString& description) {
    const ProgramSettingsRecord& ps = ProgramSettings;
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    ReportLines lines(&printer, page.width());
    lines.Title(LangText(254), ReportLines::Font(24, true, true), NowText(),
                ReportLines::Font(12, true, false));
    lines.Empty(2);

    AddVendorSection(lines, true);
    lines.Empty(2);

    lines.Heading(LangText(503));
    AddCustomerRows(lines);
    lines.Row(LangText(506), QString::fromStdString(GeneralTextSingle(
                                 ps.VersionNumber ? ps.VersionNumber : EditorVersionNumber)));
    lines.Row(LangText(515), ps.OsText);
    lines.Empty(2);

    // Folders keep their letter case: on this system it is part of the name.
    lines.Heading(LangText(381));
    lines.Row(LangText(519), Trimmed(ps.WorkingPath));
    lines.Row(LangText(189), Trimmed(ps.DataPath));
    lines.Row(LangText(516), Trimmed(ps.WindowsPath));
    lines.Row(LangText(446), Trimmed(ps.SystemPath));
    lines.Row(LangText(452), Trimmed(ps.TempPath));
    lines.Empty(2);

    lines.Heading(LangText(250));
    lines.Row(LangText(401), shown.program);
    lines.Row(LangText(266), shown.exeFile);
    lines.Row(LangText(283), shown.fileDate.value_or(QString()));
    lines.Row(LangText(335), shown.location);
    lines.Row(LangText(257),
              QStringLiteral("#%1").arg(shown.errorNumber) + QLatin1Char('-') + shown.description);
    lines.Empty(2);

    lines.Heading(LangText(167));
    // The description field gives line feeds; the report breaks lines at CR LF.
    QString text = description;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    lines.Wrapped(text);
    lines.Closing(LangText(376));

    const int pages = lines.Paginate(page.height());
    QPainter p;
    if (!p.begin(&printer)) return false;
    for (int n = 0; n < pages; ++n) {
        if (n > 0) printer.newPage();
        lines.PaintPage(p, n);
    }
    return p.end();
}

void PrintErrorReport(const ErrorWindowRequest& shown, QWidget* errorWindow) {
    std::optional<QString> description;
    DisableForm(errorWindow);
    IgnoreFailure([&] { description = AskErrorDescription(); });
    EnableForm(errorWindow);
    if (!description) return;

    QPrinter printer(QPrinter::HighResolution);
    bool setUp = false;
    IgnoreFailure([&] { setUp = PrintSetup(printer, QStringLiteral("Error Report")); });
    if (!setUp) return;

    DisableForm(errorWindow);
    bool printed = false;
    IgnoreFailure([&] { printed = PrintErrorReportOn(printer, shown, *description); });
    EnableForm(errorWindow);
    if (printed) {
        NoticeMessage(LangText(255));
    } else {
        QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        ErrorMessage(LangText(900) + where);
    }
}

} // namespace zb
