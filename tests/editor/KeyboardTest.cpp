// Typing and keys as a user meets them: every character reaches the dialogs' fields (an
// apostrophe, braces, accented letters), the platform's editing keys act on the text field
// that has the focus instead of the window's keys, and Enter alone never confirms a question
// whose Yes destroys something.
#include "tests/editor/EditorAppSupport.h"

#include "editor/errors/ErrorInfoForm.h"
#include "editor/errors/PromptForm.h"
#include "editor/errors/Prompts.h"
#include "editor/materials/AddMaterialForm.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/LanguageTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace zb;
using zbtest::RowNamed;

namespace {

void ShowActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Types text as a keyboard does, one key press per character, also for characters outside
// ASCII (QTest::keyClicks takes ASCII only): the key is the character's capital, as the
// window system reports it ("ä" comes as Key_Adiaeresis with the text "ä").
void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Records "ctrl a" instead of showing About, for windows without the main window.
struct AboutRecorder {
    int shown = 0;
    AboutRecorder() {
        SetAboutAction([this](QWidget*) { ++shown; });
    }
    ~AboutRecorder() { SetAboutAction({}); }
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // What is typed arrives; only the name fields turn small letters into capitals.
    void typedTextArrivesInTheDialogs_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("common name") << "add"
                                     << "Name1Field"
                                     << "O'Hare bronze"
                                     << "O'HARE BRONZE";
        QTest::newRow("accented name") << "add"
                                       << "Name2Field"
                                       << "Stähle é ß"
                                       << "STÄHLE É ß";
        QTest::newRow("description") << "add"
                                     << "DescriptionField"
                                     << "{\"A\"} | ~ ü"
                                     << "{\"A\"} | ~ ü";
        QTest::newRow("your name") << "info"
                                   << "NameField"
                                   << "Jürgen O'Brien"
                                   << "Jürgen O'Brien";
        QTest::newRow("fax") << "info"
                             << "FaxField"
                             << "~{0} | 12"
                             << "~{0} | 12";
    }
    void typedTextArrivesInTheDialogs() {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        Connection library = setup.OpenLibrary();
        std::unique_ptr<QWidget> window;
        if (dialog == "add")
            window = std::make_unique<AddMaterialForm>(library, "1212", false);
        else
            window = std::make_unique<ErrorInfoForm>(ErrorInfoRequest{});
        ShowActive(window.get());
        auto* edit = window->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->clear();
        TypeText(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // The description of an error report is a multi-line field of its own.
    void typedDescriptionArrives() {
        zbtest::EditorFixture fx;
        ErrorInfoForm form({});
        ShowActive(&form);
        auto* description = form.findChild<QPlainTextEdit*>("DescriptionField");
        description->setFocus();
        TypeText(description, "Stähle 'O' {1} | ~");
        QCOMPARE(description->toPlainText(), QString("Stähle 'O' {1} | ~"));
    }

    // Select all and copy in the find prompt's field act on the field: no About, no answer.
    void editingKeysInThePromptField() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        AboutRecorder about;
        QGuiApplication::clipboard()->clear();
        QString selected;
        bool stillWaiting = false;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            auto* input = w->findChild<QLineEdit*>("InputField");
            QTRY_VERIFY(input->hasFocus());
            QTest::keyClicks(input, "1018");
            QTest::keySequence(input, QKeySequence::SelectAll);
            selected = input->selectedText();
            QTest::keySequence(input, QKeySequence::Copy);
            stillWaiting = static_cast<PromptForm*>(w)->IsWaiting();
            QTest::keyClick(input, Qt::Key_End);
            QTest::keyClick(input, Qt::Key_Return);
        });
        QString buttons = OkCancelButtons;
        const QString answer = GetInput(LangText(420), LangText(236), "", 255, "both", buttons);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(about.shown, 0);
        QCOMPARE(selected, QString("1018"));
        QVERIFY(stillWaiting);
        QCOMPARE(answer, QString("1018"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("1018"));
    }

    // In a cell editor of the material list, Ctrl+A selects the cell's text and what is typed
    // next replaces it; on the grid itself Ctrl+A is still About.
    void editingKeysInACellEditor() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        const int row = RowNamed(form, "1045");
        const int index = grid->Model()->MaterialIndexAt(row);
        QModelIndex cell = grid->model()->index(row, MaterialListModel::Description);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setCursorPosition(0);
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QCOMPARE(editor->selectedText(), editor->text());
        TypeText(editor, "Carbon steel, O'Hare");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE WHERE MATINDEX=? AND DESCRIPTION=?",
                                 {index, std::string("Carbon steel, O'Hare")}),
                     1LL);
        // The fixture fails the test on any question nobody expected, About included.
    }

    // Enter on the question of deleting a material or of quitting answers No; Escape too.
    void enterNeverDestroys_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("key");
        QTest::newRow("delete, enter") << "delete" << int(Qt::Key_Return);
        QTest::newRow("delete, escape") << "delete" << int(Qt::Key_Escape);
        QTest::newRow("quit, enter") << "quit" << int(Qt::Key_Return);
    }
    void enterNeverDestroys() {
        QFETCH(QString, command);
        QFETCH(int, key);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        fx.UseWindows();
        const int row = RowNamed(form, "1045");
        const int index = form->MatGrid()->Model()->MaterialIndexAt(row);
        form->MatGrid()->SetActiveCell(row, 0);
        QString defaultButton;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            QWidget* focus = w->focusWidget();
            QTRY_VERIFY((focus = w->focusWidget()) != nullptr);
            defaultButton = focus->property("Tag").toString();
            QTest::keyClick(focus, Qt::Key(key));
        });
        if (command == "delete")
            form->ToolBar_ToolClick("ID_Delete");
        else
            QTest::keyClick(form->MatGrid(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(defaultButton, LangText(74));
        QVERIFY(fx.ended.isEmpty());
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE WHERE MATINDEX=?", {index}), 1LL);
        QVERIFY(setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE MATINDEX=?", {index}) > 0);
    }
};

ZB_EDITOR_TEST(KeyboardTest)
#include "KeyboardTest.moc"
