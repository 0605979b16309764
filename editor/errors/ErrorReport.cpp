/*
 * Prints the error report in three stages. The user describes the problem, the printer or PDF file
 * is chosen, and the report is drawn page by page with a QPainter. Each stage runs inside
 * IgnoreFailure, so a failure ends up the same as a cancel or an unprinted report. The description
 * is broken into lines by ParsePrintString, which measures with the report's plain font.
 */
#include "editor/errors/ErrorReport.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/errors/Prompts.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "library/steps/GuardedSteps.h"
#include "platform/VbNumbers.h"

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace zb {

// Grows a candidate one character at a time from the rest of the text. With width 5 and a
// character-count measure, "ab cd ef" reaches 5 at "ab cd" and breaks at the blank, giving "ab".
// Then "cd ef" gives "cd", and the leftover "ef" gives "ef". Empty text gives an empty list.
QStringList ParsePrintString(const QString& text, double width,
                             const std::function<double(const QString&)>& measure) {
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty() && lines.size() < 100) {
        QString line;
        qsizetype n = 1;
        for (;; ++n) {
            // The whole remainder fit, so it becomes the last line and the loop ends.
            if (n > rest.size()) {
                line = rest;
                rest.clear();
                break;
            }
            QString candidate = rest.left(n);
            // CR LF is tested before width, so a break that is due there wins, and the pair is not
            // kept in the line.
            if (candidate.endsWith(QLatin1String("\r\n"))) {
                line = candidate.left(n - 2);
                rest = rest.mid(n);
                break;
            }
            // A candidate with no usable blank is kept whole, including the character that reached
            // the width.
            if (measure(candidate) >= width) {
                qsizetype blank = candidate.lastIndexOf(QLatin1Char(' '));
                if (!candidate.endsWith(QLatin1Char(' ')) && blank >= 0) {
                    line = candidate.left(blank);
                    rest = rest.mid(blank + 1);
                } else {
                    line = candidate;
                    rest = rest.mid(n);
                }
                break;
            }
        }
        lines << line;
    }
    return lines;
}

bool ChoosePdfFile(QPrinter& printer, const QString& documentName) {
    printer.setDocName(documentName);
    // Offers the file in the working folder, or in the home folder when no working folder is set.
    QString suggested = QDir(ProgramSettings.WorkingPath.isEmpty() ? QDir::homePath() : ProgramSettings.WorkingPath)
                            .filePath(documentName + QStringLiteral(".pdf"));
    QString file = Prompts().PrintFileName(suggested);
    if (file.isEmpty()) return false;
    // The test ignores case, so "report.PDF" is kept as typed.
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}

bool PrintSetup(QPrinter& printer, const QString& documentName) {
    // With no printer installed, the output goes to a PDF file instead of a printer dialog.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) return ChoosePdfFile(printer, documentName);
    printer.setDocName(documentName);
    printer.setOutputFormat(QPrinter::NativeFormat);
    return Prompts().PrinterSetup(printer);
}

std::optional<QString> AskErrorDescription() {
    ProgramSettingsRecord& ps = ProgramSettings;
    // The report prints the stored ProgramSettings details, not the reply. Typed details replace
    // them only when all three stored values are empty.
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
    // Only trailing characters with code 32 or below are cut, and leading ones stay.
    while (e > 0 && s[e - 1].unicode() <= 32)
        --e;
    return s.left(e);
}

QFont ReportFont(double points, bool bold, bool underline) {
    QFont f(QStringLiteral("Times New Roman"));
    // The serif hint lets Qt choose another serif font when this one is not installed.
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

QString NowText() {
    QLocale locale;
    QDateTime now = QDateTime::currentDateTime();
    QString time = locale.timeFormat(QLocale::LongFormat);
    // " t" is removed before the lone 't', so no blank is left where the zone was. trimmed() then
    // clears any blank left at either end.
    time.remove(QLatin1String(" t")).remove(QLatin1Char('t')); // no time zone in the long time
    return locale.toString(now.date(), QStringLiteral("dd-MMM-yy")) + QLatin1Char(' ') +
           locale.toString(now.time(), time.trimmed());
}
} // namespace

bool PrintErrorReportOn(QPrinter& printer, const ErrorWindowRequest& shown, const QString& description) {
    QPainter p;
    if (!p.begin(&printer)) return false;
    const ProgramSettingsRecord& ps = ProgramSettings;
    // Resolution is in dots per inch and a twip is 1/1440 inch. At 1200 dpi, perTwip is 0.833, so
    // 2000 twips are about 1667 pixels.
    const double perTwip = printer.resolution() / 1440.0;
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const QFont title = ReportFont(24, true, true), heading = ReportFont(12, true, true);
    const QFont label = ReportFont(12, true, false), plain = ReportFont(12, false, false);
    double y = 0;

    // Every printing step ignores its own failure so that the rest of the report still prints.
    auto line = [&](const QFont& f) { return QFontMetricsF(f, &printer).lineSpacing(); };
    // y is the top of the current line, and the baseline is placed one ascent below it.
    auto draw = [&](const QFont& f, double x, const QString& text) {
        IgnoreFailure([&] {
            p.setFont(f);
            p.drawText(QPointF(x, y + QFontMetricsF(f, &printer).ascent()), text);
        });
    };
    auto width = [&](const QFont& f, const QString& text) {
        return QFontMetricsF(f, &printer).horizontalAdvance(text);
    };
    // After moving down, a new page starts when the next line of this font would pass the bottom.
    // A line drawn at y therefore always fits.
    auto newLine = [&](const QFont& f) {
        y += line(f);
        if (y + line(f) > page.height()) {
            printer.newPage();
            y = 0;
        }
    };

    // The title is centred and the date is right-aligned on the same top line. Then y skips the
    // title's height plus two plain lines.
    draw(title, (page.width() - width(title, LangText(254))) / 2, LangText(254));
    QString now = NowText();
    draw(label, page.width() - width(label, now), now);
    y += line(title);
    y += 2 * line(plain);

    // Labels end 2,000 twips from the left edge; a label wider than that (a longer language, a
    // wider font) moves the column for all rows rather than being cut off at the edge.
    double column = 2000 * perTwip;
    // At 1200 dpi the column starts at about 1667 pixels. A label measuring 1700 pixels moves it
    // to 1700 + 50 = 1750 pixels.
    for (int text :
         {170, 270, 135, 504, 385, 273, 506, 515, 519, 189, 516, 446, 452, 401, 266, 283, 335, 257})
        column = std::max(column, width(label, LangText(text)) + 60 * perTwip);
    // The label ends at the column, and the value starts there after two blanks.
    auto row = [&](const QString& text, const QString& value) {
        draw(label, column - width(label, text), text);
        draw(plain, column, QStringLiteral("  ") + value);
        newLine(plain);
    };
    auto section = [&](const QString& text) {
        draw(heading, 0, text);
        newLine(heading);
    };
    auto sectionEnd = [&] {
        newLine(plain);
        newLine(plain);
    };

    section(LangText(272));
    row(LangText(170), ps.VendorName);
    // These extra blank lines space the three vendor rows apart.
    newLine(plain);
    row(LangText(270), ps.VendorFax);
    newLine(plain);
    row(LangText(135), LangText(451));
    sectionEnd();

    section(LangText(503));
    row(LangText(170), Trimmed(ps.CompanyName));
    row(LangText(504), Trimmed(ps.UserName));
    row(LangText(385), Trimmed(ps.UserPhone));
    row(LangText(273), Trimmed(ps.UserFax));
    row(LangText(506),
        QString::fromStdString(GeneralTextSingle(ps.VersionNumber ? ps.VersionNumber : EditorVersionNumber)));
    row(LangText(515), ps.OsText);
    sectionEnd();

    // Folders keep their letter case: on this system it is part of the name.
    section(LangText(381));
    row(LangText(519), Trimmed(ps.WorkingPath));
    row(LangText(189), Trimmed(ps.DataPath));
    row(LangText(516), Trimmed(ps.WindowsPath));
    row(LangText(446), Trimmed(ps.SystemPath));
    row(LangText(452), Trimmed(ps.TempPath));
    sectionEnd();

    section(LangText(250));
    row(LangText(401), shown.program);
    row(LangText(266), shown.exeFile);
    row(LangText(283), shown.fileDate.value_or(QString()));
    row(LangText(335), shown.location);
    // Error 11 with description "x" prints as "#11-x".
    row(LangText(257), QStringLiteral("#%1").arg(shown.errorNumber) + QLatin1Char('-') + shown.description);
    sectionEnd();

    section(LangText(167));
    // The description field gives line feeds; the report breaks lines at CR LF.
    QString text = description;
    // Existing CR LF pairs become LF first, so they do not turn into CR CR LF. For example,
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    for (const QString& l :
         ParsePrintString(text, page.width(), [&](const QString& s) { return width(plain, s); })) {
        draw(plain, 0, l);
        newLine(plain);
    }

    // The closing line sits at the bottom of the last page, below whatever was printed.
    if (y + line(plain) > page.height() - line(plain)) {
        printer.newPage();
        y = 0;
    }
    y = page.height() - line(plain);
    draw(plain, (page.width() - width(plain, LangText(376))) / 2, LangText(376));
    // The result of ending the painter decides whether the report counts as printed.
    return p.end();
}

void PrintErrorReport(const ErrorWindowRequest& shown, QWidget* errorWindow) {
    std::optional<QString> description;
    // The error window is disabled while the dialog is open, so it cannot be answered in the
    // meantime.
    DisableForm(errorWindow);
    IgnoreFailure([&] { description = AskErrorDescription(); });
    EnableForm(errorWindow);
    // A failure inside the dialog leaves no description, and this returns just as a cancel does.
    if (!description) return;

    QPrinter printer(QPrinter::HighResolution);
    bool setUp = false;
    IgnoreFailure([&] { setUp = PrintSetup(printer, QStringLiteral("Error Report")); });
    // A failed or cancelled setup returns without any message.
    if (!setUp) return;

    DisableForm(errorWindow);
    bool printed = false;
    IgnoreFailure([&] { printed = PrintErrorReportOn(printer, shown, *description); });
    EnableForm(errorWindow);
    if (printed) {
        NoticeMessage(LangText(255));
    } else {
        // The failure message names the PDF file when printing to one, and the printer otherwise.
        QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        ErrorMessage(LangText(900) + where);
    }
}

} // namespace zb
