// Language texts: the file format, the shipped English file against every number the code
// asks for, the button specifications, key names and the key-code mapping.
#include "tests/editor/TestSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/shell/HelpTopics.h"
#include "editor/shell/Keys.h"
#include "editor/shell/LanguageTexts.h"
#include "library/files/LanguageFile.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zb;

// Each private slot is a QtTest test function, and a slot ending in _data fills the rows on which
// QTest runs the slot of the same name once per row.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // The rows fix how ParseLanguageLine reads one line: any first character except ';' marks an
    // entry, blanks inside the number are dropped, a fraction is rounded (12.6 gives 13), and the
    // text runs from the first quote to the last one; without quotes it is the whole line.
    void lineFormat_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("quoted") << "#0060 \"&Ok\"" << true << 60 << "&Ok";
        QTest::newRow("no quotes: whole line") << "#0060 &Ok" << true << 60 << "#0060 &Ok";
        QTest::newRow("comment") << ";0060 \"&Ok\"" << false << 0 << "";
        QTest::newRow("empty") << "" << false << 0 << "";
        QTest::newRow("any marker") << "x12 \"Twelve\"" << true << 12 << "Twelve";
        QTest::newRow("blanks in number") << "# 1 2 \"x\"" << true << 12 << "x";
        QTest::newRow("rounded") << "#12.6 \"x\"" << true << 13 << "x";
        // The closing quote is the last quote on the line even when blanks follow it, so the blank
        // inside the quotes survives and the trailing ones do not.
        QTest::newRow("trailing blanks then one quote") << "#5 \"a \"   " << true << 5 << "a ";
        // Only the first and the last quote are removed, so the quotes in between belong to the
        // text.
        QTest::newRow("inner quotes stay") << "#5 \"say \"hi\"\"" << true << 5 << "say \"hi\"";
        QTest::newRow("leading blank kept") << "#1 \"    Class: \"" << true << 1 << "    Class: ";
        QTest::newRow("no number reads 0") << "#\"zero\"" << true << 0 << "zero";
        // A number above the accepted range gives no entry at all rather than a clipped number.
        QTest::newRow("out of range refused") << "#99999 \"big\"" << false << 0 << "";
        QTest::newRow("negative refused") << "#-4 \"neg\"" << false << 0 << "";
    }
    // Refused rows compare only has_value, so their number and text columns are never fetched or
    // checked.
    void lineFormat() {
        QFETCH(QString, line);
        QFETCH(bool, entry);
        // The result is an optional pair of number and text, empty for a line that is not an
        // entry.
        auto parsed = ParseLanguageLine(line.toStdString());
        QCOMPARE(parsed.has_value(), entry);
        if (!entry) return;
        QFETCH(int, number);
        QFETCH(QString, text);
        QCOMPARE(parsed->first, number);
        QCOMPARE(QString::fromStdString(parsed->second), text);
    }

    // Loading the same table twice shows that files merge: a later file or a later line replaces
    // texts number by number and keeps all the others.
    void loadingFiles() {
        // TempRoot gives the test a scratch folder, and Write returns the full path of the file it
        // creates, which is then passed to LoadLanguageFile.
        zbtest::TempRoot root;
        LanguageTextTable table;
        // CR LF, LF and a final line without a line end; a later entry replaces an earlier one.
        std::string english =
            root.Write("en.txt", "; English\r\n#0060 \"&OK\"\r\n#0042 \"&Cancel\"\n#0060 \"O&K\"");
        QVERIFY(LoadLanguageFile(english, table));
        // Number 60 is defined twice and the second definition wins; it sits on the last line,
        // which has no line end and is still read.
        QCOMPARE(table.Text(60), std::string("O&K"));
        QCOMPARE(table.Text(42), std::string("&Cancel"));
        // A number the file never defines reads as an empty string, not as an error.
        QCOMPARE(table.Text(43), std::string());
        // Worked number: the highest number loaded is 60, so the bound must reach at least 60 + 50
        // = 110.
        QVERIFY(table.UpperBound() >= 110); // grown to the number + 50

        // A second file defining only some numbers leaves the others in place; Windows-1252
        // bytes read as their characters.
        std::string french = root.Write("fr.txt", "#0042 \"&Annuler \xE9\"\r\n#0700 \"sept cents\"\r\n");
        // Loading into a table that already holds texts replaces 42, adds 700 and leaves 60
        // untouched.
        QVERIFY(LoadLanguageFile(french, table));
        // The loaded text is compared after decoding it as UTF-8, so the loader must convert the
        // file's single byte into that UTF-8 letter.
        QCOMPARE(QString::fromStdString(table.Text(42)), QString::fromUtf8("&Annuler é"));
        QCOMPARE(table.Text(60), std::string("O&K"));
        QCOMPARE(table.Text(700), std::string("sept cents"));
        // The new highest number is 700, so the bound must reach at least 700 + 50 = 750.
        QVERIFY(table.UpperBound() >= 750);

        // A file that cannot be opened makes the load return false and leaves every text already
        // in the table as it was.
        QVERIFY(!LoadLanguageFile(root.Path() + "missing.txt", table));
        QCOMPARE(table.Text(700), std::string("sept cents"));
    }

    // The scripted service records each message box in place of a user and answers it with the
    // queued IdOk, so the test can read back the exact message.
    void missingFileShowsMessageBox() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerMessageBox(IdOk);
        QString path = fx.working + "LANG/ENGLISH/zelbrin.txt";
        // Nothing was written at this path, so loading the module text file fails and reports it
        // in a message box.
        QVERIFY(!LoadModuleTextFile(path));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        // Exactly one message box is shown, and its message carries the full path that was tried.
        QCOMPARE(script.Asked()[0].message, "Language file " + path + " NOT found");
        QVERIFY(script.Unexpected().isEmpty());
    }

    // Every language folder defines every number the English file defines, every number the
    // code asks for and every number listed in numbers-cited.txt.
    void everyLanguageComplete_data() {
        // One row per folder under data/LANG, each pointing at that folder's zelbrin.txt.
        QTest::addColumn<QString>("file");
        const QDir lang(QStringLiteral(ZELBRIN_SOURCE_DIR "/data/LANG"));
        const QStringList folders = lang.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Requiring two known folders stops a wrong source path from passing with no rows at all.
        QVERIFY(folders.contains("ENGLISH") && folders.contains("GERMAN"));
        for (const QString& folder : folders)
            QTest::newRow(qPrintable(folder)) << lang.filePath(folder + "/zelbrin.txt");
    }
    // The required numbers come from three places: a scan of the source code, the list in
    // numbers-cited.txt, and every number the English file defines. The language file of the row
    // must give each of them a non-empty text.
    void everyLanguageComplete() {
        QFETCH(QString, file);
        LanguageTextTable english, table;
        QVERIFY(LoadLanguageFile(zbtest::EnglishLanguageFile().toStdString(), english));
        QVERIFY2(LoadLanguageFile(file.toStdString(), table), qPrintable(file));

        QSet<int> asked;
        // Only a literal number directly followed by a comma or a closing bracket is captured. A
        // call such as LangText(845 + tab) does not match, so numbers reached that way are only
        // checked if the English file or numbers-cited.txt lists them.
        QRegularExpression use(QStringLiteral(R"((?:LangText|LanguageText|ShowMessage)\(\s*(\d+)\s*[,)])"));
        for (const char* folder : {"/editor", "/library"}) {
            QDirIterator it(QStringLiteral(ZELBRIN_SOURCE_DIR) + folder, {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                auto matches = use.globalMatch(QString::fromUtf8(f.readAll()));
                while (matches.hasNext())
                    asked.insert(matches.next().captured(1).toInt());
            }
        }
        // If the pattern or the folders stopped matching, the set would be nearly empty and every
        // language would pass, so a minimum count is required.
        QVERIFY2(asked.size() > 60, "the source scan found too few text numbers");

        QFile cited(QStringLiteral(ZELBRIN_SOURCE_DIR "/data/LANG/ENGLISH/numbers-cited.txt"));
        QVERIFY(cited.open(QIODevice::ReadOnly));
        QSet<int> listed;
        // Blank lines and lines starting with ';' are skipped, and the number is whatever stands
        // before the first tab on a line.
        for (const QByteArray& line : cited.readAll().split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith(';'))
                listed.insert(line.split('\t').first().toInt());
        // Every number with an English text is required too, so a translation cannot leave out a
        // text the English file has.
        for (int n = 0; n <= english.UpperBound(); ++n)
            if (!english.Text(n).empty()) listed.insert(n);

        QStringList missing;
        // For the ENGLISH row this checks the file against the source scan and the cited list,
        // because the English numbers are found in it anyway.
        for (int n : asked + listed)
            if (table.Text(n).empty()) missing << QString::number(n);
        // Sorting by value rather than as strings lists 42 before 100 in the failure message.
        std::sort(missing.begin(), missing.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QVERIFY2(missing.isEmpty(), qPrintable("numbers without a text: " + missing.join(", ")));
    }

    // Language files are Windows-1252 text: an umlaut is one byte and reads as its letter.
    void germanReadInItsEncoding() {
        const QString file = QStringLiteral(ZELBRIN_SOURCE_DIR "/data/LANG/GERMAN/zelbrin.txt");
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        // The raw bytes are searched without decoding, so the umlaut must be stored there as a
        // single byte.
        QVERIFY(bytes.contains("#0046 \"&L\xF6schen\""));
        QVERIFY(!bytes.contains("\xC3\xB6")); // no UTF-8
        LanguageTextTable table;
        QVERIFY(LoadLanguageFile(file.toStdString(), table));
        // QString::fromStdString decodes UTF-8, so this passes only if the loader converted the
        // single-byte letter into UTF-8.
        QCOMPARE(QString::fromStdString(table.Text(46)), QString::fromUtf8("&L\u00f6schen"));
        QCOMPARE(QString::fromStdString(table.Text(88)), QString::fromUtf8("(Zoll\u00b2/min)"));
    }

    // The captions shown together in one window or menu have different access letters, in
    // every language.
    void accessLettersDoNotClash_data() {
        // One row for each language folder and each group, named for example "GERMAN: File menu".
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("texts");
        const struct {
            const char* group;
            QList<int> texts;
        } groups[] = {
            {"menu bar and tabs", {967, 968, 970, 969, 845, 846, 847, 848}},
            {"File menu", {971, 46, 56, 62, 986, 987, 45}},
            {"Help menu", {984, 985}},
            {"View menu", {1005}},
            {"OK and Cancel", {60, 42}},
            {"Retry and Cancel", {65, 42}},
            {"Yes, No and Cancel", {73, 74, 66}},
            {"error window", {65, 53, 39, 62, 231}},
            {"error information", {60, 42}},
            {"debug window", {50, 44, 62}},
            {"table print dialog", {60, 143}},
            {"folder warning", {964, 965}},
            {"global change", {71, 48, 60, 143}},
            {"unfinished global change", {948, 949, 950}},
            {"copy dialog", {57, 60, 143}},
            {"axial depth of cut table", {51, 55, 46, 60, 42}},
        };
        const QDir lang(QStringLiteral(ZELBRIN_SOURCE_DIR "/data/LANG"));
        for (const QString& folder : lang.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const auto& g : groups)
                QTest::newRow(qPrintable(folder + ": " + g.group))
                    << lang.filePath(folder + "/zelbrin.txt") << g.texts;
    }
    // Each caption's access letter is the character after its first single '&'. A letter seen
    // twice in one group fails and names both captions.
    void accessLettersDoNotClash() {
        QFETCH(QString, file);
        QFETCH(QList<int>, texts);
        LanguageTextTable table;
        QVERIFY(LoadLanguageFile(file.toStdString(), table));
        QMap<QChar, QString> seen;
        for (int n : texts) {
            const QString caption = QString::fromStdString(table.Text(n));
            // "&&" shows an ampersand; a single "&" marks the letter.
            const qsizetype at = QString(caption).replace("&&", "__").indexOf('&');
            // A caption with no marker, or with '&' as its last character, has no access letter
            // and cannot clash.
            if (at < 0 || at + 1 >= caption.size()) continue;
            // Letters are compared in lower case, so "&Add" and "&apply" clash.
            const QChar letter = caption[at + 1].toLower();
            QVERIFY2(!seen.contains(letter),
                     qPrintable(QString("'%1' in %2 and %3").arg(letter).arg(seen.value(letter), caption)));
            seen[letter] = caption;
        }
    }

    // Every language has its help page with a place for every window's topic.
    void helpPageOfEveryLanguage() {
        const QDir lang(QStringLiteral(ZELBRIN_SOURCE_DIR "/data/LANG"));
        for (const QString& folder : lang.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile page(lang.filePath(folder + "/zelbrin.html"));
            QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(folder));
            const QString html = QString::fromUtf8(page.readAll());
            QVERIFY2(html.contains("<meta charset=\"utf-8\">"), qPrintable(folder));
            for (int topic : {HelpTopic::MainWindow, HelpTopic::AddMaterial, HelpTopic::ErrorWindow,
                              HelpTopic::ErrorInformation, HelpTopic::DebugWindow})
                QVERIFY2(html.contains(QString("id=\"topic-%1\"").arg(topic)),
                         qPrintable(folder + QString(" topic %1").arg(topic)));
        }
    }

    // With the language table emptied, SetGlobalVariables builds every button specification from
    // the default captions. Captions are joined by '|', the first is followed by '+' and the last
    // by '-'.
    void buttonSpecifications() {
        LanguageTexts.Clear();
        SetGlobalVariables(); // empty texts get their defaults
        QCOMPARE(OkButtons, QString("&OK"));
        QCOMPARE(OkCancelButtons, QString("&OK+|&Cancel-"));
        QCOMPARE(RetryCancelButtons, QString("&Retry+|&Cancel-"));
        QCOMPARE(YesNoButtons, QString("&Yes+|&No-"));
        QCOMPARE(YesNoCancelButtons, QString("&Yes+|&No|Cancel-"));

        // Texts 73 and 74 are the Yes and No captions, and SetGlobalVariables is called again so
        // the specifications are rebuilt from them.
        LanguageTexts.Set(73, "&Oui");
        LanguageTexts.Set(74, "&Non");
        SetGlobalVariables();
        QCOMPARE(YesNoButtons, QString("&Oui+|&Non-"));
        // The language table is global, so it is emptied again for the tests that follow.
        LanguageTexts.Clear();
    }

    // Shift is a bit mask, as the rows show: 1 is shift, 2 is ctrl and 4 is alt. A letter with no
    // modifier has no name and gives an empty text.
    void keyText_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("text");
        QTest::newRow("ctrl a") << 65 << 2 << "ctrl a";
        QTest::newRow("escape") << 27 << 0 << "escape";
        QTest::newRow("plain letter") << 65 << 0 << "";
        // 7 = 1 + 2 + 4, yet only shift and alt are named, so ctrl is dropped when shift and alt
        // are both held.
        QTest::newRow("shift alt wins over ctrl") << 65 << 7 << "shift alt a";
        QTest::newRow("shift ctrl") << 9 << 3 << "shift ctrl tab";
        QTest::newRow("ctrl alt") << 46 << 6 << "ctrl alt delete";
        QTest::newRow("alt f4") << 115 << 4 << "alt f4";
        // The function keys count up from f1 = 112 (see virtualKeys), so 127 = 112 + 15 is f16,
        // and alt f4 above is 112 + 3 = 115.
        QTest::newRow("f16") << 127 << 0 << "f16";
        // Numpad codes count up the same way: 101 is numpad5 here and 103 is keypad 7 in
        // virtualKeys.
        QTest::newRow("numpad") << 101 << 0 << "numpad5";
        QTest::newRow("code 8") << 8 << 0 << "back tab";
        // Code 17 held with ctrl is named once as "ctrl", not as "ctrl ctrl".
        QTest::newRow("modifier alone") << 17 << 2 << "ctrl";
        QTest::newRow("shift digit") << 49 << 1 << "shift 1";
        QTest::newRow("unnamed key") << 145 << 0 << "";
    }
    void keyText() {
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(QString, text);
        QCOMPARE(KeyText(key, shift), text);
    }

    // A Qt key and its modifiers map to one virtual key code: with the keypad modifier a digit
    // becomes its numpad code, a shifted sign gives the code of its unshifted key, and Backtab
    // gives Tab's 9.
    void virtualKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("vk");
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << 13;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << 27;
        QTest::newRow("f1") << int(Qt::Key_F1) << 0 << 112;
        QTest::newRow("a") << int(Qt::Key_A) << 0 << 65;
        QTest::newRow("keypad 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 103;
        QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 49;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 40;
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 9;
    }
    void virtualKeys() {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(int, vk);
        QCOMPARE(VirtualKeyFromQt(qtKey, Qt::KeyboardModifiers(modifiers)), vk);
        // ShiftState uses the same bits as KeyText's shift argument: shift 1 + alt 4 = 5. The
        // check does not depend on the row and runs with every row.
        QCOMPARE(ShiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
    }
};

ZB_EDITOR_TEST(LanguageTest)
#include "LanguageTest.moc"
