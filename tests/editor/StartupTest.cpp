// The editor's start-up in the main window's load: the order of its steps, the command-line
// switches in any letter case, the tab the "/GANTREL" selection opens, the ends without
// settings or language file, the single running editor (a second start brings the first to
// the front and ends; a restart takes over; a socket left by a crashed run is replaced), the
// clean-up of files of older installations and of an interrupted compaction.
#include "tests/editor/EditorAppSupport.h"

#include "editor/dde/CommandSocket.h"
#include "editor/errors/Log.h"
#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/CommandLine.h"
#include "editor/shell/HelpWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RegistrySettings.h"
#include "editor/shell/Startup.h"
#include "library/db/Database.h"
#include "library/db/MaterialRecords.h"
#include "library/numbers/NumberFormat.h"
#include "library/table/SFLib.h"
#include "platform/UiHooks.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zb;

namespace {

QString PublishedFolder() {
    return QString::fromStdString(
        GetRegistryText(Hive::CurrentUser, "Software\\Ambrevo\\working directories", "ZELBRIN.EXE"));
}

// Answers like a scripted service and notes, at the repair question, how far the start-up got.
class OrderProbe : public ScriptedPromptService {
public:
    int MessageBox(const QString& text, const QString& title, int style) override {
        if (text.startsWith(LangText(575)) && snapshot.isEmpty()) {
            snapshot << (LibraryConnection().IsOpen() ? "library open" : "library closed")
                     << (HelpFile.endsWith("zelbrin.html") ? "help set" : "no help")
                     << (PublishedFolder().isEmpty() ? "not published" : "published")
                     << QString("status windows %1").arg(OpenStatusWindows())
                     << (form && form->MatGrid()->Model() ? "grid set up" : "no grid")
                     << (form && form->isVisible() ? "shown" : "hidden");
        }
        return ScriptedPromptService::MessageBox(text, title, style);
    }
    QStringList snapshot;
    MaterialLibraryForm* form = nullptr;
};

QString LastQuestion(const ScriptedPromptService& s) {
    return s.Asked().empty() ? QString() : s.Asked().back().message;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("commandSwitch");
        QTest::addColumn<QString>("rest");
        QTest::newRow("lower case") << "/metric"
                                    << "/METRIC"
                                    << "";
        QTest::newRow("quotes removed") << "\"/Gantrel\" \"steel 1018|11\""
                                        << "/GANTREL"
                                        << "STEEL 1018|11";
        QTest::newRow("inside a word") << "x/RESTARTy"
                                       << "/RESTART"
                                       << "XY";
        QTest::newRow("every occurrence") << "/repair a /REPAIR"
                                          << "/REPAIR"
                                          << "A";
    }
    void commandLine() {
        QFETCH(QString, line);
        QFETCH(QString, commandSwitch);
        QFETCH(QString, rest);
        CommandLine c(line);
        QVERIFY(c.Has(commandSwitch));
        c.Remove(commandSwitch);
        QCOMPARE(c.Text(), rest);
        QVERIFY(!c.Has(commandSwitch));
    }

    // The documented order, seen from the repair question (step 8) and from the end.
    void startupOrder() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        OrderProbe probe;
        ScopedPromptService scope(probe);
        probe.AnswerMessageBox(IdYes).AnswerMessageBox(IdOk).AnswerMessageBox(IdYes).AnswerMessageBox(IdOk);
        MaterialLibraryForm form;
        probe.form = &form;
        SFDataFormat = 7;
        QVERIFY(form.Load(CommandLine("/repair")));
        QVERIFY2(probe.Unexpected().isEmpty(), qPrintable(probe.Unexpected().join("; ")));
        QCOMPARE(probe.snapshot, (QStringList{"library open", "help set", "not published", "status windows 0",
                                              "no grid", "hidden"}));
        // Both files were offered and compacted, library first.
        QCOMPARE(probe.Asked().size(), std::size_t(4));
        QVERIFY(probe.Asked()[0].message.endsWith(setup.library + "?"));
        QVERIFY(probe.Asked()[2].message.endsWith(setup.program + "matarc.mdb?"));
        QCOMPARE(probe.Asked()[1].message, LangText(576));

        QCOMPARE(PublishedFolder(), fx.working);
        QCOMPARE(OpenStatusWindows(), 0);
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QString("Ambrevo Material Library 11.0.0"));
        QCOMPARE(form.ActiveTab(), 0);
        QCOMPARE(form.ViewTab()->tabText(0), LangText(845));
        QCOMPARE(form.Tool("ID_Find")->text(), LangText(844));
        QCOMPARE(form.MatGrid()->model()->rowCount(), zbtest::StarterMaterialCount());
        QCOMPARE(SFDataFormat, 0);
        QVERIFY(form.Channel()->IsListening());
        QCOMPARE(form.StartupCommandLine().Text(), QString());
        QCOMPARE(HelpFile, setup.program + "LANG/ENGLISH/zelbrin.html");
        QVERIFY(fx.ended.isEmpty());
        // The log of this run starts with the path lines of the settings.
        QVERIFY2(fx.ReadLog().startsWith("App.EXEName=zelbrin\r\nPathname.Working=" + fx.working),
                 qPrintable(fx.ReadLog()));
    }

    void switchesInAnyLetterCase_data() {
        QTest::addColumn<QString>("settingsMetric");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("rest");
        QTest::newRow("lower-case metric") << "False"
                                           << "/metric" << true << "";
        QTest::newRow("metric wins over english") << "False"
                                                  << "/Metric /english" << true << "/ENGLISH";
        QTest::newRow("mixed-case english") << "True"
                                            << "/eNgLiSh" << false << "";
        QTest::newRow("settings when no switch") << "True"
                                                 << "" << true << "";
    }
    void switchesInAnyLetterCase() {
        QFETCH(QString, settingsMetric);
        QFETCH(QString, line);
        QFETCH(bool, metric);
        QFETCH(QString, rest);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx, "metric mode=" + settingsMetric.toStdString() + "\r\n");
        MaterialLibraryForm* form = setup.Start(line);
        QVERIFY(form->isVisible());
        QCOMPARE(MetricModeFlag, metric);
        QCOMPARE(form->StartupCommandLine().Text(), rest);
        // The grid shows the density column of the unit system.
        QCOMPARE(form->MatGrid()->isColumnHidden(MaterialListModel::Density), metric);
        QCOMPARE(form->MatGrid()->isColumnHidden(MaterialListModel::MetricDensity), !metric);
    }

    // A settings key that cannot be taken costs only its own step: with the editor's own trap
    // (an overflow is retried a while, then passed over) the start-up reads the keys after it.
    void aBadSettingDoesNotStopTheStartup() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx,
                                  "application=70000\r\nmy name=Ann\r\nmy phone=555-1\r\nmy fax=555-2\r\n");
        MaterialLibraryForm* form = setup.Start();
        QVERIFY(form->isVisible());
        QVERIFY(fx.ended.isEmpty());
        QCOMPARE(ProgramSettings.ApplicationMode, std::int16_t(0));
        QCOMPARE(ProgramSettings.UserName, QString("Ann"));
        QCOMPARE(ProgramSettings.UserPhone, QString("555-1"));
        QCOMPARE(ProgramSettings.UserFax, QString("555-2"));
    }

    // "/GANTREL" opens the speed/feed tab; its selection is accepted (it selects once that tab
    // has its lists).
    void gantrelOpensTheSpeedFeedTab() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start("/gantrel 1018|11|2|hss");
        QCOMPARE(form->ActiveTab(), 1);
        QCOMPARE(form->StartupCommandLine().Text(), QString("1018|11|2|HSS"));
        QVERIFY(form->Tool("ID_GlobalChange")->isEnabled());
        QVERIFY(!form->Tool("ID_New")->isEnabled());
        QCOMPARE(form->LinkExecute("set tool\tHSS"), 0);
    }

    // Each end comes with its message, before any window is shown and before anything is
    // published or opened.
    void endsWithoutSettingsOrLanguage_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("messageBox");
        QTest::addColumn<QString>("message");
        QTest::newRow("no settings.ini")
            << "settings" << false << "settings.ini does not exist in the {exe} folder.";
        QTest::newRow("no language file in any folder")
            << "language" << false
            << "The language file 'zelbrin.txt' can not be found in folder '{program}', the program can not "
               "continue.";
        QTest::newRow("no English texts beside the program")
            << "english" << true << "Language file {exe}LANG/ENGLISH/zelbrin.txt NOT found";
    }
    void endsWithoutSettingsOrLanguage() {
        QFETCH(QString, missing);
        QFETCH(bool, messageBox);
        QFETCH(QString, message);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        QString programFolder = setup.program;
        if (missing == "settings") {
            std::filesystem::remove(fx.working.toStdString() + "settings.ini");
        } else if (missing == "language") {
            // The program runs from a folder of its own with English texts beside it, while the
            // program folder of the settings has no language file at all.
            std::string bin = fx.root.Folder("bin");
            std::filesystem::create_directories(bin + "LANG/ENGLISH");
            std::filesystem::copy_file(zbtest::EnglishLanguageFile().toStdString(),
                                       bin + "LANG/ENGLISH/zelbrin.txt");
            std::filesystem::remove_all(setup.program.toStdString() + "LANG");
            SetProgramExecutable(QString::fromStdString(bin) + "zelbrin");
            programFolder = QString::fromStdString(bin);
        } else {
            std::filesystem::remove_all(setup.program.toStdString() + "LANG");
        }
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        if (messageBox)
            script.AnswerMessageBox(IdOk);
        else
            script.AnswerPrompt(1);
        bool loaded = true;
        auto form = setup.StartAnother(QString(), &loaded);
        QVERIFY(!loaded);
        QCOMPARE(fx.ended, QStringList{"1"});
        QVERIFY(!form->isVisible());
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].kind,
                 messageBox ? ScriptedPromptService::Kind::MessageBox : ScriptedPromptService::Kind::Prompt);
        QCOMPARE(LastQuestion(script),
                 QString(message).replace("{exe}", programFolder).replace("{program}", setup.program));
        QVERIFY(PublishedFolder().isEmpty());
        QVERIFY(!LibraryConnection().IsOpen());
    }

    // A second start finds the first, brings it to the front and ends; a restart waits for the
    // ending editor and takes its place; a socket file left by a crashed run is replaced.
    void oneEditorAtATime() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        const QString path = CommandSocketPath("zelbrin");
        {
            // A crashed run's socket: the file exists, nobody listens.
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
            QVERIFY(std::filesystem::exists(path.toStdString()));
        }
        MaterialLibraryForm* first = setup.Start();
        QVERIFY(first->Channel()->IsListening());
        QCOMPARE(first->Channel()->Path(), path);
        first->showMaximized();
        first->showMinimized();

        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        WriteLogLine("EMSG=the first editor's line");
        bool loaded = true;
        auto second = setup.StartAnother("", &loaded);
        QVERIFY(!loaded);
        // The second start leaves the running editor's log as it was.
        QVERIFY2(fx.ReadLog().contains("EMSG=the first editor's line"), qPrintable(fx.ReadLog()));
        QCOMPARE(fx.ended, QStringList{"0"});
        QVERIFY(!second->isVisible());
        QCOMPARE(LastQuestion(script), LangText(461));
        QTRY_VERIFY(!first->isMinimized());
        QVERIFY(first->isMaximized()); // brought to the front as it was
        QVERIFY(first->Channel()->IsListening());
        second.reset();

        // The restart: the first editor lets go of its socket a moment later.
        QTimer::singleShot(300, first, [first] { first->Channel()->Close(); });
        auto restarted = setup.StartAnother("/Restart", &loaded);
        QVERIFY(loaded);
        QCOMPARE(fx.ended, QStringList{"0"});
        QVERIFY(restarted->isVisible());
        QVERIFY(restarted->Channel()->IsListening());
        QCOMPARE(SendCommand(path, "nothing"), std::optional<int>(0));
        QVERIFY(script.Unexpected().isEmpty());
    }

    // What an interrupted compaction left beside the library is removed at the next start.
    void leftoversOfAnInterruptedCompactionRemoved() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        const std::string data = setup.data.toStdString();
        for (const char* name : {"compress.mdb", "compress.mdb-journal", "compress.ldb"})
            fx.root.Write("data/" + std::string(name), "partial");
        QVERIFY(setup.Start());
        for (const char* name : {"compress.mdb", "compress.mdb-journal", "compress.ldb"})
            QVERIFY2(!std::filesystem::exists(data + name), name);
        QVERIFY(std::filesystem::exists(setup.library.toStdString()));
    }

    void systemUpgradeCleanUp_data() {
        QTest::addColumn<QString>("currentVersion");
        QTest::addColumn<bool>("oldLanguageFile");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("versionAfter");
        const QStringList all{"zelbrin.txt", "ZELBRIN.HLP", "gantrel.hlp",
                              "api.doc",     "Gantrel.exe", "gantrel"};
        QTest::newRow("old layout removed") << "" << true << QStringList{"gantrel"} << "";
        QTest::newRow("no English folder file: only the old program")
            << "3" << false << QStringList{"zelbrin.txt", "ZELBRIN.HLP", "gantrel.hlp", "api.doc", "gantrel"}
            << "3";
        QTest::newRow("-1 writes the version, removes nothing") << "-1" << true << all << "11";
    }
    void systemUpgradeCleanUp() {
        QFETCH(QString, currentVersion);
        QFETCH(bool, oldLanguageFile);
        QFETCH(QStringList, left);
        QFETCH(QString, versionAfter);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(
            fx, currentVersion.isEmpty() ? "" : "current version=" + currentVersion.toStdString() + "\r\n");
        ProgramSettings.ProgramPath = setup.program;
        if (!oldLanguageFile)
            std::filesystem::remove(setup.program.toStdString() + "LANG/ENGLISH/zelbrin.txt");
        for (const char* name :
             {"zelbrin.txt", "ZELBRIN.HLP", "gantrel.hlp", "api.doc", "Gantrel.exe", "gantrel"})
            fx.root.Write("program/" + std::string(name), "x");
        CheckForSystemUpgrade();
        QStringList present;
        for (const char* name :
             {"zelbrin.txt", "ZELBRIN.HLP", "gantrel.hlp", "api.doc", "Gantrel.exe", "gantrel"})
            if (std::filesystem::exists(setup.program.toStdString() + name)) present << name;
        QCOMPARE(present, left);
        QCOMPARE(ReadSetting("settings", "current version"), versionAfter);
    }
};

ZB_EDITOR_TEST(StartupTest)
#include "StartupTest.moc"
