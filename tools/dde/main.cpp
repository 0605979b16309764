// zelbrin-dde: sends commands to the running material library editor through its command
// channel and prints each reply; for hosts, scripts and the command line.
#include "tools/dde/zelbrin_dde.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A command-line front end to the zelbrin_dde functions. main reads the options and then takes one
// of three paths. --check asks zdde_editor_running. --script sends each usable line through Send.
// Otherwise one or two words are joined with a TAB into a single command. Send turns the library's
// status and the editor's reply into an exit status of 0, 1, 2 or 3. In a script, the worst status
// seen is returned, unless the run stops earlier.
const char* const kUsage = R"(Usage: zelbrin-dde [options] COMMAND [ARGUMENT]
       zelbrin-dde [options] --script FILE
       zelbrin-dde [options] --check

Sends commands to the material library editor that you are running and prints the editor's
reply to each: 0 when the command was carried out, -1 for a command the editor does not know,
or the number of the error that stopped it. A command is a word, optionally followed by a TAB
and an argument; given as two arguments, COMMAND and ARGUMENT are joined with the TAB.

Options:
  --script FILE    send the commands of FILE, one a line ("-" reads standard input); empty
                   lines and lines beginning with ";" are skipped
  --keep-going     in a script, go on after a command that was not carried out
  --check          send nothing; tell whether an editor is running (status 0) or not (3)
  --service NAME   the editor's program name (default zelbrin)
  --timeout SEC    how long to wait for each reply (default 60); 0 waits as long as the
                   command takes (a command may wait for an answer from the user)
  -h, --help       this text

Commands of the editor's main window:
  set material NAME, set operation NUMBER|NAME, set class INDEX|NAME, set tool NAME
  close, terminate, debug mode change
  refresh, show, hide, restore, minimize, maximize, unload, end, nothing
  sendkeys KEYS    (the keys after "sendkeys ": text, ~ Enter, {F1}, {TAB 3}, ^ Ctrl, + Shift,
                   % Alt, for example "sendkeys ^d" switches debug mode)

Exit status: 0 every reply was 0; 1 a command was not carried out (its reply is printed) or
the channel refused it; 2 wrong arguments or an unreadable script; 3 no editor is running or
no reply came.

Examples:
  zelbrin-dde "set material" 4140
  zelbrin-dde $'set operation\t9'
  zelbrin-dde restore
  zelbrin-dde "sendkeys {F1}"
  printf 'set material\t4140\nset operation\t9\n' | zelbrin-dde --script -
)";

// Returns 2 so that callers can end with return Usage(...).
int Usage(const std::string& problem) {
    std::cerr << "zelbrin-dde: " << problem << "\n(zelbrin-dde --help shows how to call it)\n";
    return 2;
}

// 0 accepted, 1 not carried out or refused, 3 no editor or no reply.
int Send(const std::string& service, const std::string& command, int timeoutMs) {
    int reply = 0;
    // An empty service is passed as nullptr, so the library uses its default name.
    const int status =
        zdde_execute(&reply, service.empty() ? nullptr : service.c_str(), command.c_str(), timeoutMs);
    switch (status) {
    case ZDDE_OK:
        // The reply is always printed. Any nonzero reply, -1 or an error number, gives status 1.
        std::cout << reply << std::endl;
        return reply == 0 ? 0 : 1;
    case ZDDE_REFUSED:
        std::cerr << "zelbrin-dde: " << zdde_last_message() << "\n";
        return 1;
    // Goes through Usage, so this status is 2.
    case ZDDE_INVALID_ARGUMENT:
        return Usage(zdde_last_message());
    // ZDDE_NO_EDITOR, ZDDE_NO_REPLY and any other status give 3.
    default:
        std::cerr << "zelbrin-dde: " << zdde_last_message() << "\n";
        return 3;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string service;
    std::string script;
    bool keepGoing = false;
    bool check = false;
    int timeoutMs = 60000;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the value is not
        // read as a command word. It returns nullptr when no argument follows.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--script") {
            const char* v = value();
            if (!v) return Usage("--script needs a file");
            script = v;
        } else if (arg == "--service") {
            const char* v = value();
            if (!v || !*v) return Usage("--service needs a name");
            service = v;
        } else if (arg == "--timeout") {
            const char* v = value();
            char* end = nullptr;
            // Fractions are allowed: "2.5" becomes 2500 ms. The limit of 86400 s keeps the
            // milliseconds, 86,400,000, within int. A value of 0 reaches zdde_execute as 0, which
            // waits without limit.
            const double seconds = v ? std::strtod(v, &end) : -1;
            if (!v || end == v || *end || seconds < 0 || seconds > 86400)
                return Usage("--timeout needs a number of seconds from 0 to 86400");
            timeoutMs = static_cast<int>(seconds * 1000);
        } else if (arg == "--keep-going") {
            keepGoing = true;
        } else if (arg == "--check") {
            check = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return Usage("unknown option " + arg);
        } else {
            words.push_back(arg);
        }
    }

    if (check) {
        // --check only asks whether an editor is running, so a command or a script with it is an
        // error.
        if (!words.empty() || !script.empty()) return Usage("--check sends no command");
        const bool running = zdde_editor_running(service.empty() ? nullptr : service.c_str()) != 0;
        std::cout << (running ? "running" : "not running") << std::endl;
        // The reason is printed only when the library left one.
        if (!running && *zdde_last_message()) std::cerr << "zelbrin-dde: " << zdde_last_message() << "\n";
        return running ? 0 : 3;
    }

    if (!script.empty()) {
        if (!words.empty()) return Usage("give either a command or --script, not both");
        std::ifstream file;
        std::istream* in = &std::cin;
        if (script != "-") {
            file.open(script);
            if (!file) return Usage("cannot read the script " + script);
            in = &file;
        }
        int worst = 0;
        std::string line;
        while (std::getline(*in, line)) {
            // Drops the carriage return of files with CRLF line ends before the empty and comment
            // tests.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            const int result = Send(service, line, timeoutMs);
            // Status 3 means no editor or no reply, so the script stops even with --keep-going.
            if (result == 3) return 3; // no editor: the rest cannot be sent either
            // Statuses are ordered 0 < 1 < 2, so the maximum is the worst. Without --keep-going,
            // the first nonzero status is returned at once.
            worst = std::max(worst, result);
            if (result != 0 && !keepGoing) return result;
        }
        return worst;
    }

    if (words.empty()) return Usage("no command given");
    if (words.size() > 2)
        return Usage(
            "too many arguments: give the command and at most one argument (quote texts with blanks)");
    std::string command = words[0];
    // Two words become "COMMAND<TAB>ARGUMENT", the same form a script line takes.
    if (words.size() == 2) command += "\t" + words[1];
    return Send(service, command, timeoutMs);
}
