// The host command channel: command parsing, key strokes, the main window's commands through
// a real socket, one command at a time in arrival order, the refusal of an oversize command,
// another user's process, the DDE text box, and the zelbrin-dde client.
#include "tests/editor/EditorAppSupport.h"

#include "editor/dde/CommandSocket.h"
#include "editor/dde/SendKeys.h"
#include "editor/dde/WindowCommand.h"
#include "editor/errors/ScriptedPromptService.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/HelpWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "platform/CommandSocket.h"
#include "tools/dde/zelbrin_dde.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zb;

namespace {

// The strokes as key combinations ("Ctrl+D"), with the typed text after a colon.
QStringList Describe(const std::vector<KeyStroke>& strokes) {
    QStringList out;
    for (const KeyStroke& s : strokes) {
        QString combo =
            QKeySequence(QKeyCombination(s.modifiers, Qt::Key(s.key))).toString(QKeySequence::PortableText);
        if (!s.text.isEmpty() && s.text[0].isPrint()) combo += ":" + s.text;
        out << combo;
    }
    return out;
}

// Sends a raw request on its own connection; the reply line arrives later.
std::unique_ptr<QLocalSocket> Connect(const QString& path, const QByteArray& request) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(2000)) return nullptr;
    socket->write(request);
    socket->flush();
    return socket;
}

// Sends a request as a client that goes on writing whatever happens (the editor may stop
// reading it) and answers everything the editor wrote back before it closed.
QByteArray Exchange(const QString& path, const QByteArray& request) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.toLocal8Bit().constData());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "<no connection>";
    }
    QByteArray reply;
    qsizetype sent = 0;
    for (int waited = 0; waited < 20000; waited += 2) {
        if (sent < request.size()) {
            ssize_t n = ::send(fd, request.constData() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += n;
            if (n < 0 && errno != EAGAIN) sent = request.size(); // the editor closed its end
        }
        char buffer[256];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) reply.append(buffer, n);
        if (n == 0) break;
        QTest::qWait(2);
    }
    ::close(fd);
    return reply;
}

// Waits for a forked child while the event loop runs (the server answers in this process).
int WaitForChild(pid_t pid) {
    int status = 0;
    for (int waited = 0; waited < 10000; waited += 10) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
        QTest::qWait(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 101;
}

// A child running as another user sends "nothing": 0 when the editor hung up without an
// answer, 1 when it answered, 2 when the socket could not be reached at all.
int RawRequestAsOtherUser(const std::string& path, bool keepFileAccess) {
    if (::seteuid(65534) != 0) return 3;
    // With the file system still root's, only the editor's own peer check can refuse.
    if (keepFileAccess) ::setfsuid(0);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 2;
    ::send(fd, "nothing\n", 8, MSG_NOSIGNAL);
    char reply[16];
    return ::recv(fd, reply, sizeof reply, 0) > 0 ? 1 : 0;
}

} // namespace

class CommandChannelTest : public QObject {
    Q_OBJECT

private slots:
    void parsing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("argument");
        QTest::newRow("word in capitals, argument case kept") << "SET MATERIAL\t4140 Hot"
                                                              << "set material"
                                                              << "4140 Hot";
        QTest::newRow("blanks around the word, with a TAB") << "  Set Tool \tHSS"
                                                            << "set tool"
                                                            << "HSS";
        QTest::newRow("no TAB: nothing trimmed") << " set tool HSS"
                                                 << " set tool hss"
                                                 << "";
        QTest::newRow("rest after the first TAB") << "set class\tA\tB "
                                                  << "set class"
                                                  << "A\tB ";
        QTest::newRow("empty argument") << "set operation\t"
                                        << "set operation"
                                        << "";
    }
    void parsing() {
        QFETCH(QString, command);
        QFETCH(QString, word);
        QFETCH(QString, argument);
        ParsedCommand parsed = ParseCommand(command);
        QCOMPARE(parsed.word, word);
        QCOMPARE(parsed.argument, argument);
    }

    void keyStrokes_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("strokes");
        QTest::newRow("text, capital with Shift") << "aB" << true << QStringList{"A:a", "Shift+B:B"};
        QTest::newRow("named key") << "{F1}" << true << QStringList{"F1"};
        QTest::newRow("Ctrl") << "^d" << true << QStringList{"Ctrl+D"};
        QTest::newRow("repeat with Shift")
            << "+{TAB 3}" << true << QStringList{"Shift+Tab", "Shift+Tab", "Shift+Tab"};
        QTest::newRow("group under Alt") << "%(fx)y" << true << QStringList{"Alt+F", "Alt+X", "Y:y"};
        QTest::newRow("Enter") << "~" << true << QStringList{"Return"};
        QTest::newRow("braced specials") << "{+}{}}{~}" << true << QStringList{"+:+", "}:}", "~:~"};
        QTest::newRow("name in any case") << "{esc}{Enter}" << true << QStringList{"Esc", "Return"};
        QTest::newRow("nothing") << "" << true << QStringList{};
        QTest::newRow("unclosed brace") << "{F1" << false << QStringList{};
        QTest::newRow("unknown name") << "{BOGUS}" << false << QStringList{};
        QTest::newRow("F17") << "{F17}" << false << QStringList{};
        QTest::newRow("unclosed group") << "+(ab" << false << QStringList{};
        QTest::newRow("modifier without key") << "abc^" << false << QStringList{};
        QTest::newRow("lone closing brace") << "a}" << false << QStringList{};
    }
    void keyStrokes() {
        QFETCH(QString, keys);
        QFETCH(bool, valid);
        QFETCH(QStringList, strokes);
        auto parsed = ParseSendKeys(keys);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) QCOMPARE(Describe(*parsed), strokes);
    }

    // "sendkeys " types into the focused field as typed keys do, the letter case of the keys
    // kept; unreadable keys answer 5 and type nothing.
    void sendKeysTypesIntoTheFocusedField() {
        zbtest::EditorFixture fx;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        layout->addWidget(field);
        int entered = 0;
        connect(field, &QLineEdit::returnPressed, [&] { ++entered; });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        int reply = -1;
        QVERIFY(WindowCommand(&window, "SendKeys Ab{+}c~", reply));
        QCOMPARE(reply, 0);
        QCOMPARE(field->text(), QString("Ab+c"));
        QCOMPARE(entered, 1);
        QVERIFY(WindowCommand(&window, "sendkeys x{F1", reply));
        QCOMPARE(reply, 5);
        QCOMPARE(field->text(), QString("Ab+c"));
    }

    // A stroke that opens a waiting window leaves the next strokes to it: Ctrl+Q asks, and the
    // Escape that follows answers No, so the command returns and nothing ends.
    void sendKeysAnswerTheWindowTheyOpen() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        fx.UseWindows();
        MaterialLibraryForm* form = setup.Start();
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(SendCommand(form->Channel()->Path(), "sendkeys ^q{ESC}"), std::optional<int>(0));
        QVERIFY(fx.ended.isEmpty());
        QVERIFY(form->isVisible());
    }

    // The Part's example: "{F1}" sent to the editor opens the help of the active window.
    void sendKeysF1OpensHelp() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(SendCommand(form->Channel()->Path(), "sendkeys {F1}"), std::optional<int>(0));
        HelpForm* help = HelpWindow();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->Anchor(), QString("topic-1"));
        help->hide();
    }

    // Each window state command through the socket against the real main window.
    void windowCommandsThroughTheSocket() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        const QString path = form->Channel()->Path();
        const struct {
            const char* command;
            std::function<bool()> holds;
        } cases[] = {
            {"minimize", [&] { return form->isMinimized(); }},
            {"restore", [&] { return !form->isMinimized() && !form->isMaximized() && form->isVisible(); }},
            {"maximize", [&] { return form->isMaximized(); }},
            {"hide", [&] { return !form->isVisible(); }},
            {"SHOW", [&] { return form->isVisible() && form->isMaximized(); }},
            {"refresh", [&] { return form->isVisible(); }},
            {"nothing", [&] { return form->isVisible(); }},
        };
        for (const auto& c : cases) {
            QCOMPARE(SendCommand(path, c.command), std::optional<int>(0));
            QTRY_VERIFY2(c.holds(), c.command);
        }
        // A text with blanks and no TAB must match a command exactly.
        QCOMPARE(SendCommand(path, " nothing"), std::optional<int>(-1));
        QCOMPARE(SendCommand(path, "terminate"), std::optional<int>(0));
        QTRY_COMPARE(fx.ended, QStringList{"0"});
    }

    // The selections of the speed/feed tab through the socket, as a host sends them: the word
    // in any case and with blanks before its TAB, names in any case, operation and class by
    // number (the operation list sorted by name) or by name; before the tab was ever shown the
    // lists are empty and a name finds nothing (509/102).
    void selectionsThroughTheSocket() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        const QString path = form->Channel()->Path();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        QCOMPARE(SendCommand(path, "set material\t4140"), std::optional<int>(0));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message, LangText(509) + "material list (4140" + LangText(102));

        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::SpeedFeedTab);
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        SpeedFeedFrame* tab = form->SpeedFeed();
        QVERIFY(tab->OperationList()->itemData(0).toInt() != 1); // sorted by name, not by number
        const QString drill = tab->OperationList()->itemText(tab->OperationList()->findData(11));
        const struct {
            const char* command;
            QComboBox* list;
            QString shown;
        } cases[] = {
            {"SET MATERIAL\t4140 prehard", tab->MaterialList(), "4140 PREHARD"},
            {"set operation\t9", tab->OperationList(), LangText(609)},
            {"Set Operation\t11", tab->OperationList(), drill},
            {"set class\t2", tab->ClassList(), "High production CNC"},
            {"set class\tlight MANUAL", tab->ClassList(), "Light manual"},
            {"  set tool \tcarbide", tab->ToolList(), "CARBIDE"},
            {"set operation\tend mill (peripheral)", tab->OperationList(), LangText(609)},
            {"set operation\t12", tab->OperationList(), LangText(609)}, // no operation 12: nothing
        };
        for (const auto& c : cases) {
            QCOMPARE(SendCommand(path, c.command), std::optional<int>(0));
            QCOMPARE(c.list->currentText().toUpper(), c.shown.toUpper());
        }
        // The table of the selection is the one loaded.
        QCOMPARE(tab->Current().Keys().opIndex, 9);
        QCOMPARE(tab->Current().Keys().classIndex, 3);
        QCOMPARE(tab->Current().Keys().toolName, std::string("CARBIDE"));
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
    }

    // -1 for an unknown command; in debug mode the user is told which window got it.
    void unknownCommand() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        QCOMPARE(SendCommand(form->Channel()->Path(), "set colour\tred"), std::optional<int>(-1));
        QVERIFY(script.Asked().empty());
        DebugModeFlag = true;
        script.AnswerPrompt(1);
        QCOMPARE(SendCommand(form->Channel()->Path(), "set colour\tred"), std::optional<int>(-1));
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].title, LangText(256));
        QCOMPARE(script.Asked()[0].message,
                 LangText(315) + "set colour" + LangText(79) + form->windowTitle() + "'");
    }

    // A command that runs a while (here: it waits while a second client sends its command)
    // is finished before the next one starts, and each client gets its own reply.
    void oneCommandAtATime() {
        zbtest::EditorFixture fx;
        QStringList order;
        CommandServer* server = nullptr;
        std::unique_ptr<QLocalSocket> second;
        const QString path = CommandSocketPath("order");
        CommandServer owned([&](const QString& command) {
            order << command + " begins";
            if (command == "first") {
                second = Connect(path, "second\n");
                for (int waited = 0; server->QueuedCommands() != 1 && waited < 5000; waited += 10)
                    QTest::qWait(10);
                order << QString("queued: %1").arg(server->QueuedCommands());
            }
            order << command + " ends";
            return command == "first" ? 1 : 2;
        });
        server = &owned;
        QCOMPARE(owned.Listen(path), CommandServer::Claim::Claimed);
        auto first = Connect(path, "first\n");
        QTRY_VERIFY(first->canReadLine() && second && second->canReadLine());
        QCOMPARE(order,
                 (QStringList{"first begins", "queued: 1", "first ends", "second begins", "second ends"}));
        QCOMPARE(first->readLine(), QByteArray("1\n"));
        QCOMPARE(second->readLine(), QByteArray("2\n"));
    }

    // A client that gives up while its command still runs (a question waiting for the user):
    // the command ends, the editor goes on and serves the next one.
    void clientGivesUpDuringItsCommand() {
        zbtest::EditorFixture fx;
        std::unique_ptr<QLocalSocket> client;
        QStringList done;
        CommandServer server([&](const QString& command) {
            if (command == "slow") {
                client->abort();
                QTest::qWait(50); // meanwhile the editor's end of the connection goes
            }
            done << command;
            return 0;
        });
        const QString path = CommandSocketPath("gives-up");
        QCOMPARE(server.Listen(path), CommandServer::Claim::Claimed);
        client = Connect(path, "slow\n");
        QTRY_COMPARE(done, QStringList{"slow"});
        QCOMPARE(SendCommand(path, "nothing"), std::optional<int>(0));
        QTRY_COMPARE(server.OpenConnections(), 0);
    }

    // A command up to the limit is taken; a longer line, or megabytes without a line end, get
    // a clear refusal and never reach the handler; the editor goes on serving.
    void oversizeCommandRefused() {
        zbtest::EditorFixture fx;
        QStringList received;
        CommandServer server([&](const QString& command) {
            received << command;
            return 0;
        });
        const QString path = CommandSocketPath("oversize");
        QCOMPARE(server.Listen(path), CommandServer::Claim::Claimed);
        const qsizetype limit = CommandServer::MaxCommandBytes;
        const struct {
            QByteArray request;
            QByteArray reply;
        } cases[] = {
            {QByteArray(limit, 'a') + "\r\n", "0\n"},
            {QByteArray(limit + 1, 'b') + "\n", CommandServer::TooLongLine},
            {QByteArray(3 * 1024 * 1024, 'c'), CommandServer::TooLongLine},
        };
        for (const auto& c : cases)
            QCOMPARE(Exchange(path, c.request), c.reply);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].size(), limit);
        QCOMPARE(SendCommand(path, "nothing"), std::optional<int>(0));
    }

    // A process of another user reaches neither the handler nor, through the client's own
    // check, sends a command to a socket it does not own.
    void otherUserRefused() {
        if (::geteuid() != 0) QSKIP("needs root to run a client under another user id");
        zbtest::EditorFixture fx;
        int handled = 0;
        CommandServer server([&](const QString&) {
            ++handled;
            return 0;
        });
        const QString path = CommandSocketPath(ZDDE_SERVICE);
        QCOMPARE(server.Listen(path), CommandServer::Claim::Claimed);
        const std::string socketPath = path.toStdString();

        // Past the file permissions: the editor's peer check drops it unanswered.
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(RawRequestAsOtherUser(socketPath, true));
        QCOMPARE(WaitForChild(pid), 0);
        // As another user really is: the folder keeps it out.
        pid = ::fork();
        if (pid == 0) ::_exit(RawRequestAsOtherUser(socketPath, false));
        QCOMPARE(WaitForChild(pid), 2);
        // The client library refuses to talk to a socket served by another user.
        pid = ::fork();
        if (pid == 0) {
            if (::seteuid(65534) != 0) ::_exit(3);
            ::setfsuid(0);
            int reply = 0;
            ::_exit(zdde_execute(&reply, nullptr, "nothing", 2000) == ZDDE_NO_EDITOR ? 0 : 1);
        }
        QCOMPARE(WaitForChild(pid), 0);
        QCOMPARE(handled, 0);
        QCOMPARE(SendCommand(path, "nothing"), std::optional<int>(0));
        QCOMPARE(handled, 1);
    }

    // The editor's own path: a command put into a window's DDE text box runs there, and the
    // box is empty again afterwards.
    void ddeTextBox() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        auto* box = form->findChild<QLineEdit*>("DDE");
        QVERIFY(box && !box->isVisible());
        QVERIFY(PutDdeText(form, "minimize"));
        QTRY_VERIFY(form->isMinimized());
        QVERIFY(box->text().isEmpty());
        QVERIFY(PutDdeText(form, "restore"));
        QTRY_VERIFY(!form->isMinimized());
        QWidget plain;
        QVERIFY(!PutDdeText(&plain, "hide"));
    }

    // A failure inside a window's handler goes to the error trap under the window's location
    // and its error number is the reply.
    void failureReplyIsTheErrorNumber() {
        zbtest::EditorFixture fx;
        QWidget window;
        std::string location;
        ScopedTrapHandler trap([&](const std::string& where, const RuntimeError&, const std::string&) {
            location = where;
            return std::string("I");
        });
        int reply = FormLinkExecute(&window, "LIBRARY-Form_LinkExecute", "fail",
                                    [](const ParsedCommand&) -> std::optional<int> {
                                        throw RuntimeError(ErrDivisionByZero, "Division by zero");
                                    });
        QCOMPARE(reply, int(ErrDivisionByZero));
        QCOMPARE(location, std::string("LIBRARY-Form_LinkExecute"));
        QCOMPARE(FormLinkExecute(&window, "LIBRARY-Form_LinkExecute", "debug mode change"), 0);
    }

    // zelbrin-dde against a listening editor: the two-argument form, replies and exit
    // statuses, scripts, the check, wrong arguments, no editor.
    void clientProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("received");
        const QString lines = "; a comment\nnothing\n\nbogus\r\nset tool\tHSS\n";
        QTest::newRow("command and argument") << QStringList{"set material", "4140"} << "" << 0 << "0\n"
                                              << QStringList{"set material\t4140"};
        QTest::newRow("with its TAB") << QStringList{"set operation\t9"} << "" << 0 << "0\n"
                                      << QStringList{"set operation\t9"};
        QTest::newRow("refused") << QStringList{"bogus"} << "" << 1 << "-1\n" << QStringList{"bogus"};
        QTest::newRow("script stops at a refusal") << QStringList{"--script"} << lines << 1 << "0\n-1\n"
                                                   << QStringList{"nothing", "bogus"};
        QTest::newRow("script going on")
            << QStringList{"--keep-going", "--script"} << lines << 1 << "0\n-1\n0\n"
            << QStringList{"nothing", "bogus", "set tool\tHSS"};
        QTest::newRow("check") << QStringList{"--check"} << "" << 0 << "running\n" << QStringList{};
        QTest::newRow("no editor of that name")
            << QStringList{"--service", "nobody", "nothing"} << "" << 3 << "" << QStringList{};
        QTest::newRow("no command") << QStringList{} << "" << 2 << "" << QStringList{};
        QTest::newRow("unknown option") << QStringList{"--fast", "nothing"} << "" << 2 << "" << QStringList{};
        QTest::newRow("three words") << QStringList{"set", "material", "4140"} << "" << 2 << ""
                                     << QStringList{};
        QTest::newRow("bad timeout") << QStringList{"--timeout", "soon", "nothing"} << "" << 2 << ""
                                     << QStringList{};
        QTest::newRow("line feed in a command") << QStringList{"a\nb"} << "" << 2 << "" << QStringList{};
    }
    void clientProgram() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, script);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QStringList, received);
        zbtest::EditorFixture fx;
        QStringList got;
        CommandServer server([&](const QString& command) {
            got << command;
            return command == "bogus" ? -1 : 0;
        });
        QCOMPARE(server.Listen(CommandSocketPath(ZDDE_SERVICE)), CommandServer::Claim::Claimed);
        if (!script.isEmpty())
            arguments << QString::fromStdString(fx.root.Write("commands.txt", script.toStdString()));
        QProcess client;
        client.start(ZELBRIN_DDE_EXE, arguments);
        QVERIFY(client.waitForStarted());
        // The server answers from this thread's event loop while the client waits.
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 20000);
        const QString err = QString::fromUtf8(client.readAllStandardError());
        QVERIFY2(client.exitCode() == status,
                 qPrintable(QString("status %1: %2").arg(client.exitCode()).arg(err)));
        QCOMPARE(QString::fromUtf8(client.readAllStandardOutput()), output);
        QCOMPARE(got, received);
        if (status == 2) QVERIFY2(err.contains("zelbrin-dde --help"), qPrintable(err));
        if (status == 3) QVERIFY2(err.contains("no editor"), qPrintable(err));
    }

    void clientHelp() {
        QProcess client;
        client.start(ZELBRIN_DDE_EXE, {"--help"});
        QVERIFY(client.waitForFinished(10000));
        QCOMPARE(client.exitCode(), 0);
        const QString text = QString::fromUtf8(client.readAllStandardOutput());
        for (const char* part : {"Usage: zelbrin-dde", "Examples:", "set material", "Exit status"})
            QVERIFY2(text.contains(part), part);
    }
};

ZB_EDITOR_TEST(CommandChannelTest)
#include "CommandChannelTest.moc"
