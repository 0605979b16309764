// The editor's command line as the start-up examines it: the whole text upper-cased and
// stripped of every double quote, switches ("/REPAIR", "/METRIC", "/ENGLISH", "/RESTART",
// "/GANTREL") found anywhere in it as substrings and removed, the rest trimmed, once each has
// been acted on. What is left after "/GANTREL" is the selection material|operation|class|tool.
// Plain value type; no thread affinity.
#pragma once

#include <QString>
#include <QStringList>

namespace zb {

class CommandLine {
public:
    CommandLine() = default;
    explicit CommandLine(const QString& text);
    // The program's arguments (without the program itself) joined by blanks.
    static CommandLine FromArguments(const QStringList& arguments);

    bool Has(const QString& commandSwitch) const { return text_.contains(commandSwitch); }
    // Removes every occurrence of the switch and trims the rest.
    void Remove(const QString& commandSwitch);
    const QString& Text() const { return text_; }

private:
    QString text_;
};

} // namespace zb
