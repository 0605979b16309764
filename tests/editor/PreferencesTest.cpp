// The preferences tab: filling, leaving without changes, closing with changes, the keys
// written, the folder warning before a restart, and the restart itself into a new editor in
// the chosen language.
#include "tests/editor/EditorAppSupport.h"

#include "editor/dde/CommandSocket.h"
#include "editor/errors/ScriptedPromptService.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/PreferencesFrame.h"
#include "editor/shell/ProgramSettings.h"
#include "library/files/LanguageFile.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QTabWidget>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <sys/socket.h>

using namespace zb;

namespace {

QByteArray SettingsBytes(const zbtest::EditorFixture& fx) {
    QFile f(fx.working + "settings.ini");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Chooses an entry as the user does, so that the choice counts as a change.
void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void AddGermanFolder(const zbtest::EditorSetup& setup) {
    const std::string to = setup.program.toStdString() + "LANG/GERMAN/";
    std::filesystem::create_directories(to);
    for (const char* file : {"zelbrin.txt", "zelbrin.html"})
        std::filesystem::copy_file(ZELBRIN_SOURCE_DIR "/data/LANG/GERMAN/" + std::string(file), to + file);
}

// Ends the editor that listens at the path: "end", and by its process id when it does not go.
void EndEditorAt(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(2000)) return;
    struct ucred cred {};
    socklen_t length = sizeof cred;
    ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &length);
    socket.abort();
    SendCommand(path, "end");
    for (int waited = 0; cred.pid > 0 && ::kill(cred.pid, 0) == 0 && waited < 10000; waited += 50)
        QTest::qWait(50);
    if (cred.pid > 0 && ::kill(cred.pid, 0) == 0) ::kill(cred.pid, SIGKILL);
}

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    // The first activation fills the tab from the run's settings; leaving it untouched writes
    // nothing and does not restart.
    void leavingWithoutChanges() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        AddGermanFolder(setup);
        MaterialLibraryForm* form = setup.Start();
        const QByteArray before = SettingsBytes(fx);
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::PreferencesTab);
        PreferencesFrame* tab = form->Preferences();
        QCOMPARE(tab->WorkingDirectoryField()->text(), fx.working);
        QCOMPARE(tab->ProgramPathField()->text(), setup.program);
        QCOMPARE(tab->DataPathField()->text(), setup.data);
        QCOMPARE(tab->MetricList()->currentIndex(), 2); // "metric mode=False": inch
        QCOMPARE(tab->MetricList()->itemText(0), LangText(580));
        QStringList languages;
        for (int i = 0; i < tab->LanguageList()->count(); ++i)
            languages << tab->LanguageList()->itemText(i);
        QCOMPARE(languages, (QStringList{LangText(580), "ENGLISH", "GERMAN"}));
        QCOMPARE(tab->LanguageList()->currentText(), QString("ENGLISH"));
        QCOMPARE(tab->ApplicationList()->currentText(), LangText(581));
        QVERIFY(!form->PreferencesChanged());
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        QCOMPARE(SettingsBytes(fx), before);
        QVERIFY(fx.ended.isEmpty());
        form->close();
        QVERIFY(ReadSetting("settings", "application").isEmpty());
    }

    // Closing with changes writes every key, without a restart; system mode 1 writes the
    // partner firm, the first language entry an empty language.
    void closingWritesWithoutRestart() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::PreferencesTab);
        PreferencesFrame* tab = form->Preferences();
        Choose(tab->MetricList(), 1);
        Choose(tab->LanguageList(), 0);
        Choose(tab->ApplicationList(), 1);
        QVERIFY(form->PreferencesChanged());
        form->close();
        QCOMPARE(fx.ended, QStringList{"0"});
        const struct {
            const char* section;
            const char* key;
            QString value;
        } keys[] = {
            {"settings", "working directory", fx.working},
            {"settings", "program path", setup.program},
            {"settings", "data path", setup.data},
            {"settings", "metric mode", "-1"}, // "True" as the reader gives it
            {"settings", "language", ""},
            {"settings", "application", "1"},
            {"vendor", "name", PartnerVendorName},
            {"vendor", "phone", PartnerVendorPhone},
            {"vendor", "fax", PartnerVendorFax},
            {"vendor", "web", PartnerVendorWeb},
        };
        for (const auto& k : keys)
            QCOMPARE(ReadSetting(k.section, k.key, "<missing>"), k.value);
        QVERIFY(SettingsBytes(fx).contains("metric mode=True"));
    }

    // A typed field counts as a change; a folder that does not exist and a data folder
    // without a library are named before the restart. Go Back keeps the tab and writes
    // nothing; keeping them as typed saves them; when the new editor cannot be started this
    // one goes on.
    void folderWarningBeforeTheRestart() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::PreferencesTab);
        PreferencesFrame* tab = form->Preferences();
        const QString missing = fx.working + "no such folder/";
        tab->ProgramPathField()->setText(missing);
        tab->DataPathField()->setText(fx.working);
        QVERIFY(form->PreferencesChanged());
        const QByteArray before = SettingsBytes(fx);

        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        QTRY_COMPARE(form->ActiveTab(), int(MaterialLibraryForm::PreferencesTab));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        const auto& question = script.Asked()[0];
        QCOMPARE(question.title, LangText(966));
        QVERIFY(question.message.contains(LangText(398) + " " + missing + " - " + LangText(961)));
        QVERIFY(question.message.contains(LangText(189) + " " + fx.working + " - " + LangText(962)));
        QVERIFY(!question.message.contains(LangText(518)));
        QCOMPARE(question.buttons, LangText(964) + "+-|" + LangText(965));
        QCOMPARE(SettingsBytes(fx), before);
        QVERIFY(form->PreferencesChanged());
        QCOMPARE(tab->ProgramPathField()->text(), missing);

        // Kept as typed: saved, the notice, then the start fails (no editor program there)
        // and this editor goes on.
        SetProgramExecutable(setup.program + "missing-editor");
        script.AnswerPrompt(2).AnswerPrompt(1).AnswerErrorWindow("I");
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::InstallTab);
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked()[2].message, LangText(849));
        QCOMPARE(script.Asked()[3].error.location, QString("ZELBRIN-SavePreferences"));
        QCOMPARE(ReadSetting("settings", "program path"), missing);
        QCOMPARE(ReadSetting("settings", "data path"), fx.working);
        QVERIFY(fx.ended.isEmpty());
        QVERIFY(form->isVisible());
        QVERIFY(!form->PreferencesChanged());
    }

    // Choosing German and leaving the tab writes every key, tells the user, starts a new
    // editor with /restart and ends this one; the new editor runs in German.
    // Started in German, the questions and input windows show German buttons.
    void germanButtons() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx, "language=GERMAN\r\n");
        AddGermanFolder(setup);
        setup.Start();
        QCOMPARE(YesNoButtons, QString::fromUtf8("&Ja+|&Nein-"));
        QCOMPARE(OkCancelButtons, QString::fromUtf8("&OK+|&Abbrechen-"));
        setup.WriteSettings({});
        setup.Start();
        QCOMPARE(YesNoButtons, QString("&Yes+|&No-"));
    }

    void restartInTheNewLanguage() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        AddGermanFolder(setup);
        std::filesystem::create_symlink(ZELBRIN_EDITOR_EXE, setup.program.toStdString() + "zelbrin");
        MaterialLibraryForm* form = setup.Start();
        const QString socket = form->Channel()->Path();
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::PreferencesTab);
        Choose(form->Preferences()->LanguageList(), 2);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message, LangText(849));
        QCOMPARE(fx.ended, QStringList{"0"});
        for (const char* key :
             {"working directory", "program path", "data path", "metric mode", "application"})
            QVERIFY2(!ReadSetting("settings", key).isEmpty(), key);
        QCOMPARE(ReadSetting("settings", "language"), QString("GERMAN"));
        QCOMPARE(ReadSetting("vendor", "name"), QString(DefaultVendorName));

        // The new editor: its log names its caption, which is the German program title.
        LanguageTextTable german;
        QVERIFY(LoadLanguageFile(ZELBRIN_SOURCE_DIR "/data/LANG/GERMAN/zelbrin.txt", german));
        const QString caption = "Caption=" + QString::fromStdString(german.Text(579)) + " ";
        QTRY_VERIFY_WITH_TIMEOUT(fx.ReadLog().contains(caption), 30000);
        QVERIFY(fx.ReadLog().contains("Language from INI file=GERMAN"));
        QTRY_VERIFY_WITH_TIMEOUT(SendCommand(socket, "nothing") == std::optional<int>(0), 10000);
        EndEditorAt(socket);
    }
};

ZB_EDITOR_TEST(PreferencesTest)
#include "PreferencesTest.moc"
