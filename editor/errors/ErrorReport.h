// The printed error report behind the error window's Print button, the printer setup (also of
// the editor's other prints), and the line breaking of its description. User-interface thread
// only.
#pragma once

#include "editor/errors/PromptService.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace zb {

// Breaks a text into printed lines no wider than `width` as `measure` reports widths: at CR LF,
// after the last blank that fits (the blank dropped), or inside a word that alone is too wide.
// At most 100 lines; what lies beyond them is not printed.
QStringList ParsePrintString(const QString& text, double width,
                             const std::function<double(const QString&)>& measure);

// The printer setup: with a printer installed, the printer setup dialog; with none, a PDF file
// chosen by the user. False when the user cancels (nothing is to be printed).
bool PrintSetup(QPrinter& printer, const QString& documentName);
// The PDF file to print into, asked of the user (the working folder and the document's name
// offered); false when the user cancels.
bool ChoosePdfFile(QPrinter& printer, const QString& documentName);

// Asks for the user's description of what happened (the error information dialog); stores the
// typed details when none were stored yet. Nothing when the user cancels.
std::optional<QString> AskErrorDescription();

// Prints the report on an already set-up printer; false when the printer could not be used.
bool PrintErrorReportOn(QPrinter& printer, const ErrorWindowRequest& shown, const QString& description);

// The whole report: the description, the printer setup, the printing with the error window
// disabled, and the notice that it was printed.
void PrintErrorReport(const ErrorWindowRequest& shown, QWidget* errorWindow);

} // namespace zb
