/*
 * Builds the log path from the working folder and appends each entry in binary mode, so the CR LF
 * ending is written as given. Any failure, including a file that cannot be opened, is swallowed.
 */
#include "editor/errors/Log.h"

#include "editor/shell/ProgramSettings.h"
#include "library/numbers/NumberFormat.h"
#include "platform/Paths.h"

#include <cstdio>

namespace zb {

QString LogFilePath() {
    return QString::fromStdString(JoinNoCase(ProgramSettings.WorkingPath.toStdString(), "zelbrin.log"));
}

void WriteLogLine(const QString& text) {
    try {
        QString line = text;
        // CR LF is replaced first, so the pair becomes one blank rather than two.
        line.replace(QLatin1String("\r\n"), QLatin1String(" "));
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QByteArray bytes = line.toUtf8() + "\r\n";
        if (std::FILE* f = std::fopen(LogFilePath().toLocal8Bit().constData(), "ab")) {
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), f);
            std::fclose(f);
        }
    } catch (...) {
    }
}

void DeleteLogFile() {
    KillFile(LogFilePath().toStdString());
}

} // namespace zb
