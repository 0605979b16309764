/*
 * Normalises the text once when it is built (upper-cased, every double quote removed, trimmed), so
 * switches passed to Has and Remove must be upper case.
 */
#include "editor/shell/CommandLine.h"

namespace zb {

CommandLine::CommandLine(const QString& text) {
    text_ = text.toUpper();
    text_.remove(QLatin1Char('"'));
    text_ = text_.trimmed();
}

CommandLine CommandLine::FromArguments(const QStringList& arguments) {
    return CommandLine(arguments.join(QLatin1Char(' ')));
}

void CommandLine::Remove(const QString& commandSwitch) {
    text_.remove(commandSwitch);
    text_ = text_.trimmed();
}

} // namespace zb
