// Prompts driven through the real prompt window: answers by keys and buttons, the input field's
// restrictions and width, messages in the panel or the wrapping label, the button row, nesting,
// the window's own commands, the busy table and the splitting of option strings.
#include "tests/editor/TestSupport.h"

#include "editor/errors/FormStatus.h"
#include "editor/errors/PromptForm.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/WidgetPromptService.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ScreenPointer.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace zb;

namespace {
// Keys go to the control that has the focus in the prompt window.
QWidget* FocusIn(QWidget* form) {

    (void)QTest::qWaitForWindowActive(form, 2000);
    // Waits up to two seconds for the prompt to become active, ignoring a timeout, and falls back
    // to the window itself when nothing has the focus yet.
    QWidget* f = form->focusWidget();
    return f ? f : form;
}

// The prompt holds two message labels, the panel "MessageBox" and the wrapping "VBMessageBox";
// whichever is visible carries the message.
QString ShownMessage(QWidget* form) {
    auto* panel = form->findChild<QLabel*>("MessageBox");
    auto* label = form->findChild<QLabel*>("VBMessageBox");
    return panel->isVisible() ? panel->text() : label->text();
}

// Builds a match predicate for WindowDriver::Expect, so two prompt windows of the same class are
// told apart by the message each shows.
std::function<bool(QWidget*)> Showing(const QString& message) {
    return [message](QWidget* w) { return ShownMessage(w) == message; };
}
} // namespace

class PromptTest : public QObject {
    Q_OBJECT

private slots:
    // answer is the 1-based number of the chosen button, 0 when the window closes without one. In
    // button strings "+" marks the default and "-" the cancel button, as windowCommands shows, so
    // Escape answers No (2) and Enter Yes (1); "&" gives the access letter, matched with or
    // without Shift. "&A|&B" carries neither marker.
    void showMessageKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("escape presses cancel") << int(Qt::Key_Escape) << 0 << "yesno" << 2;
        QTest::newRow("enter on the default") << int(Qt::Key_Return) << 0 << "yesno" << 1;
        QTest::newRow("access letter y") << int(Qt::Key_Y) << 0 << "yesno" << 1;
        QTest::newRow("access letter N") << int(Qt::Key_N) << int(Qt::ShiftModifier) << "yesno" << 2;
        QTest::newRow("ctrl c answers none") << int(Qt::Key_C) << int(Qt::ControlModifier) << "yesno" << 0;
        // Q is no access letter, so the window keeps waiting and the handler's Escape then answers
        // 2.
        QTest::newRow("other letters do nothing, then escape") << int(Qt::Key_Q) << 0 << "yesno" << 2;
        QTest::newRow("escape with one button") << int(Qt::Key_Escape) << 0 << "ok" << 1;
        QTest::newRow("enter with one button") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "ok" << 1;
        // Escape changes nothing here; the handler then presses B, which answers 2.
        QTest::newRow("escape, no cancel button, two buttons") << int(Qt::Key_Escape) << 0 << "A|B" << 2;
    }
    void showMessageKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, buttons);
        QFETCH(int, answer);
        zbtest::EditorFixture fx;
        fx.UseWindows();
        // Anything other than "yesno" and "ok" becomes "&A|&B".
        QString parsed = buttons == "yesno" ? YesNoButtons : buttons == "ok" ? OkButtons : "&A|&B";
        QString title;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            title = w->windowTitle();
            QTest::keyClick(FocusIn(w), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // IsWaiting tells whether the first key left the window open; only then does the
            // handler send a second key.
            if (auto* p = static_cast<PromptForm*>(w); p->IsWaiting() && buttons == "A|B") {
                // Escape without a cancel button and with two buttons does nothing.
                QTest::keyClick(FocusIn(w), Qt::Key_B);
            } else if (p->IsWaiting()) {
                QTest::keyClick(FocusIn(w), Qt::Key_Escape);
            }
        });
        // The first argument is a text number: the title shown is LangText(365).
        int result = ShowMessage(365, "Delete the material?", parsed);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(result, answer);
        // The global PromptResult holds the same answer as the return value.
        QCOMPARE(PromptResult, answer);
        QCOMPARE(title, LangText(365));
        // The prompt window is gone once ShowMessage returns.
        QVERIFY(!zbtest::FindWindow("PromptForm"));
    }

    void getInputAnswers() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        // Enter in the input field answers the edited text with the default button.
        QString buttons; // empty: OK and Cancel, handed back
        zbtest::WindowDriver typed;
        typed.Expect("PromptForm", [&](QWidget* w) {
            auto* field = w->findChild<QLineEdit*>("InputField");
            QVERIFY(field->isVisible());
            // The default text starts selected, so typed text replaces it instead of being
            // appended.
            QCOMPARE(field->selectedText(), QString("Steel 4140"));
            QTest::keyClicks(FocusIn(w), "Brass");
            QTest::keyClick(FocusIn(w), Qt::Key_Return);
        });
        // Arguments are title, message, default text, maximum length, restriction and buttons; the
        // buttons string is passed by reference and filled in when empty.
        QString text =
            GetInput("New material", "Name of the new material:", "Steel 4140", 30, "both", buttons);
        QVERIFY2(typed.Done(), qPrintable(typed.Report()));
        QCOMPARE(text, QString("Brass"));
        QCOMPARE(PromptResult, 1);
        QCOMPARE(buttons, OkCancelButtons);

        // Cancel answers the empty text.
        zbtest::WindowDriver cancelled;
        cancelled.Expect("PromptForm",
                         [&](QWidget* w) { w->findChild<QPushButton*>("OptionButton2")->click(); });
        text = GetInput("New material", "Name:", "Steel 4140", 30, "both", buttons);
        QVERIFY2(cancelled.Done(), qPrintable(cancelled.Report()));
        QCOMPARE(text, QString());
        QCOMPARE(PromptResult, 2);

        // A one-character default leaves the cursor after it; letters in the field are input, not
        // access keys.
        zbtest::WindowDriver single;
        single.Expect("PromptForm", [&](QWidget* w) {
            auto* field = w->findChild<QLineEdit*>("InputField");
            QCOMPARE(field->cursorPosition(), 1);
            QVERIFY(!field->hasSelectedText());
            // Typed after the unselected default, the field ends as "C" followed by "oc", that is
            // "Coc".
            QTest::keyClicks(FocusIn(w), "oc");
            QTest::keyClick(FocusIn(w), Qt::Key_Return);
        });
        text = GetInput("Letter", "Letter:", "C", 5, "both", buttons);
        QVERIFY2(single.Done(), qPrintable(single.Report()));
        QCOMPARE(text, QString("Coc"));
    }

    // "upper" and "lower" convert the case and "both" keeps it; any other restriction is the set
    // of allowed characters. In "1a2.5e" the a is dropped and the e is kept as the allowed E.
    // Every row uses a maximum length of 6, so "abcdefgh" keeps its first six.
    void restrictions_data() {
        QTest::addColumn<QString>("restriction");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("upper") << "upper"
                               << "ab1"
                               << ""
                               << "AB1";
        QTest::newRow("lower") << "lower"
                               << "AbC"
                               << ""
                               << "abc";
        QTest::newRow("both") << "both"
                              << "aB"
                              << ""
                              << "aB";
        QTest::newRow("allowed characters") << "0123456789.E"
                                            << "1a2.5e"
                                            << ""
                                            << "12.5E";
        // Pasting with Ctrl+V passes the same filter: "1" followed by "x9y8" leaves "198".
        QTest::newRow("pasted text filtered too") << "0123456789"
                                                  << "1"
                                                  << "x9y8"
                                                  << "198";
        QTest::newRow("maximum length") << "both"
                                        << "abcdefgh"
                                        << ""
                                        << "abcdef";
    }
    void restrictions() {
        QFETCH(QString, restriction);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        zbtest::EditorFixture fx;
        fx.UseWindows();
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            QTest::keyClicks(FocusIn(w), typed);
            if (!pasted.isEmpty()) {
                QApplication::clipboard()->setText(pasted);
                QTest::keyClick(FocusIn(w), Qt::Key_V, Qt::ControlModifier);
            }
            QTest::keyClick(FocusIn(w), Qt::Key_Return);
        });
        QString buttons = OkCancelButtons;
        QString text = GetInput("Value", "Value:", "", 6, restriction, buttons);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(text, result);
    }

    void inputFieldWidth_data() {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("restriction");
        QTest::addColumn<double>("twips"); // 0: the window's inner width less 200
        // Eight characters under "upper" at 250 twips each give 2000; other restrictions use 130,
        // so 8 × 130 = 1040. Two hundred characters would need 26000 twips, so the width is
        // capped, which the row encodes as 0.
        QTest::newRow("upper: 250 a character") << 8 << "upper" << 2000.0;
        QTest::newRow("others: 130 a character") << 8 << "both" << 1040.0;
        QTest::newRow("capped") << 200 << "both" << 0.0;
    }
    void inputFieldWidth() {
        QFETCH(int, maxLength);
        QFETCH(QString, restriction);
        QFETCH(double, twips);
        zbtest::EditorFixture fx;
        fx.UseWindows();
        int width = -1, expected = 0, centre = 0, formCentre = 0;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            auto* field = w->findChild<QLineEdit*>("InputField");
            width = field->width();
            // 0 selects the cap: the window's width in twips less 200, converted back to pixels.
            expected = TwipsToPixels(twips > 0 ? twips : PixelsToTwips(w->width(), w) - 200, w);
            centre = field->geometry().center().x();
            formCentre = w->rect().center().x();
            w->findChild<QPushButton*>("OptionButton1")->click();
        });
        QString buttons = OkCancelButtons;
        GetInput("Value", "Value:", "", maxLength, restriction, buttons);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        // One pixel either way allows for rounding in the twip conversions.
        QVERIFY2(std::abs(width - expected) <= 1, qPrintable(QString("%1 vs %2").arg(width).arg(expected)));
        // The field must sit centred horizontally in the window.
        QVERIFY(std::abs(centre - formCentre) <= 1);
    }

    // A long message goes into the wrapping label; a short one stays in the panel, left-aligned
    // when it has a line break and centred otherwise. The 300-character row holds one space, at
    // index 10.
    void messagePlacement_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("wrappingLabel");
        QTest::addColumn<bool>("leftAligned");
        QTest::newRow("300 characters: wrapping label")
            << QString(300, 'x').replace(10, 1, " ") << true << true;
        QTest::newRow("100 characters with a line break")
            << QString(48, 'a') + "\r\n" + QString(50, 'b') << false << true;
        QTest::newRow("short: centred") << "Saved." << false << false;
        QTest::newRow("ampersand as typed") << "Nuts & Bolts" << false << false;
    }
    void messagePlacement() {
        QFETCH(QString, message);
        QFETCH(bool, wrappingLabel);
        QFETCH(bool, leftAligned);
        zbtest::EditorFixture fx;
        fx.UseWindows();
        bool labelShown = false, panelShown = false;
        Qt::Alignment alignment;
        QString shown;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            auto* panel = w->findChild<QLabel*>("MessageBox");
            auto* label = w->findChild<QLabel*>("VBMessageBox");
            labelShown = label->isVisible();
            panelShown = panel->isVisible();
            alignment = panel->alignment();
            shown = ShownMessage(w);
            // Both labels use plain text and no buddy, so "&" is shown as typed rather than read
            // as an access-key mark.
            QCOMPARE((labelShown ? label : panel)->textFormat(), Qt::PlainText);
            QVERIFY(!(labelShown ? label : panel)->buddy());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        ShowMessage(365, message, OkButtons);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(labelShown, wrappingLabel);
        QCOMPARE(panelShown, !wrappingLabel);
        // CR LF in the message is shown as a single line break.
        QCOMPARE(shown, QString(message).replace("\r\n", "\n"));
        // Alignment is compared only for the panel, not for the wrapping label.
        if (!wrappingLabel) QCOMPARE(bool(alignment & Qt::AlignLeft), leftAligned);
    }

    void longButtonRowWidensWindow() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        QStringList labels;
        for (int i = 1; i <= 6; ++i)
            labels << QString("Replace table number %1").arg(i);
        // The trailing "-" makes the sixth button the cancel button, so Escape answers 6.
        labels.last() += "-";
        int formWidth = 0, rightmost = 0, leftmost = 1 << 20, count = 0;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            auto* p = static_cast<PromptForm*>(w);
            formWidth = w->width();
            count = p->ButtonCount();
            // Collects the leftmost and rightmost button edges; every button must lie inside the
            // window, which has grown past 6015 twips to hold them.
            for (int i = 1; i <= count; ++i) {
                rightmost = std::max(rightmost, p->Button(i)->geometry().right());
                leftmost = std::min(leftmost, p->Button(i)->geometry().left());
            }
            QTest::keyClick(w, Qt::Key_Escape);
        });
        int answer = ShowMessage(365, "Which table?", labels.join("|"));
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(count, 6);
        QCOMPARE(answer, 6);
        QVERIFY(formWidth > TwipsToPixels(6015));
        QVERIFY(leftmost > 0);
        QVERIFY(rightmost < formWidth);
    }

    // A prompt opened while another waits gets a window of its own; both answer.
    void nestedPrompts() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        int inner = -1, depthInside = 0;
        QWidget *outerWindow = nullptr, *innerWindow = nullptr;
        auto& service = fx.windows;
        zbtest::WindowDriver driver;
        driver
            .Expect(
                "PromptForm",
                [&](QWidget* w) {
                    outerWindow = w;
                    // Queued so the inner prompt opens from the event loop while the outer one is
                    // still waiting, not inside this handler.
                    QTimer::singleShot(0, [&] { inner = ShowMessage(365, "inner", YesNoButtons); });
                },
                Showing("outer"))
            .Expect(
                "PromptForm",
                [&](QWidget* w) {
                    innerWindow = w;
                    // Outer and inner prompt are both open at this point.
                    depthInside = service.PromptDepth();
                    QTest::keyClick(w, Qt::Key_N);
                },
                Showing("inner"))
            .Expect(
                "PromptForm", [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Y); },
                [&](QWidget* w) { return inner >= 0 && ShownMessage(w) == "outer"; });
        // The inner prompt is answered with N, giving 2; the third expectation waits until that
        // call has returned and the outer window shows again, then Y answers it 1.
        int outer = ShowMessage(365, "outer", YesNoButtons);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(outer, 1);
        QCOMPARE(inner, 2);
        QCOMPARE(depthInside, 2);
        QVERIFY(innerWindow != outerWindow);
        // FirstPromptWindow matches the outer call's window, not the inner one.
        QCOMPARE(outerWindow, static_cast<QWidget*>(service.FirstPromptWindow()));
        QCOMPARE(service.PromptDepth(), 0);
    }

    // The prompt disables the active window while it waits and gives it back afterwards.
    void activeWindowDisabledWhileWaiting() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        QWidget main;
        main.setWindowTitle("Main");
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        bool enabledMeanwhile = true;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            enabledMeanwhile = main.isEnabled();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        ShowMessage(365, "Working", OkButtons);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY(!enabledMeanwhile);
        QVERIFY(main.isEnabled());
    }

    void windowCommands() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        PromptForm form;
        // Command names match after trimming and regardless of case; after the TAB comes the
        // button string. LinkExecute answers 0 for an accepted command and -1 otherwise.
        QCOMPARE(form.LinkExecute(" Set Keys \t&Save+|&Discard|Cancel-"), 0);
        QCOMPARE(form.ButtonCount(), 3);
        QCOMPARE(form.DefaultButton(), 1);
        QCOMPARE(form.CancelButton(), 3);
        QCOMPARE(form.Button(2)->text(), QString("&Discard"));
        // The Tag property keeps the label without its "-" marker.
        QCOMPARE(form.Button(3)->property("Tag").toString(), QString("Cancel"));
        QCOMPARE(form.LinkExecute("set restriction\t0123456789"), 0);
        QCOMPARE(form.Restriction(), QString("0123456789"));
        // Accepted; no effect of it is checked here.
        QCOMPARE(form.LinkExecute("debug mode change"), 0);
        QCOMPARE(form.LinkExecute("set keys"), 0); // no argument: nothing changes
        QCOMPARE(form.ButtonCount(), 3);
        QCOMPARE(form.LinkExecute("set keys &A"), -1); // without a TAB the whole text must match
        QCOMPARE(form.LinkExecute("refreshes"), -1);
        // Besides the numbered buttons an OptionButton0 exists, labelled LangText(60).
        QCOMPARE(form.findChild<QPushButton*>("OptionButton0")->text(), LangText(60));
    }

    void busyTable() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        QWidget window;
        window.setWindowTitle("Material Library");
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        second->setFocus();
        QTRY_VERIFY(second->hasFocus());

        // DisableForm disables the window, shows the hourglass pointer and takes one busy slot;
        // EnableForm undoes all three and gives the focus back to the control that had it, here
        // the second field.
        DisableForm(&window);
        QVERIFY(!window.isEnabled());
        QCOMPARE(ScreenMousePointer(), int(PointerHourglass));
        QCOMPARE(BusySlotsInUse(), 1);
        DisableForm(&window); // already disabled: no second slot
        QCOMPARE(BusySlotsInUse(), 1);
        EnableForm(&window);
        QVERIFY(window.isEnabled());
        QCOMPARE(ScreenMousePointer(), int(PointerDefault));
        QTRY_VERIFY(second->hasFocus());
        QCOMPARE(BusySlotsInUse(), 0);
        // With nothing busy the highest slot in use drops back to 0.
        QCOMPARE(BusyHighestSlot(), 0);

        // With every slot taken windows are still disabled, without a slot.
        std::vector<std::unique_ptr<QWidget>> others;
        // Fifty-one windows against fifty slots: the last is disabled all the same, and the count
        // stops at 50.
        for (int i = 0; i < 51; ++i) {
            others.push_back(std::make_unique<QWidget>());
            others.back()->setWindowTitle(QString::number(i));
            DisableForm(others.back().get());
            QVERIFY(!others.back()->isEnabled());
        }
        QCOMPARE(BusySlotsInUse(), 50);
        // Enabling each, including the one without a slot, leaves no slot in use.
        for (auto& w : others)
            EnableForm(w.get());
        QCOMPARE(BusySlotsInUse(), 0);
    }

    // Empty items between delimiters are kept, a trailing delimiter adds none, a leading one gives
    // an empty first item, and empty text gives one empty item; "a,,b," gives a, empty, b.
    void parseOptionString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("a,,b,") << "a,,b,"
                               << "," << QStringList{"a", "", "b"};
        QTest::newRow("empty") << ""
                               << "," << QStringList{""};
        QTest::newRow("one") << "abc"
                             << "|" << QStringList{"abc"};
        QTest::newRow("delimiter only") << "|"
                                        << "|" << QStringList{""};
        QTest::newRow("leading delimiter") << "|x"
                                           << "|" << QStringList{"", "x"};
        // A delimiter may be longer than one character.
        QTest::newRow("long delimiter") << "a<>b"
                                        << "<>" << QStringList{"a", "b"};
    }
    void parseOptionString() {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, items);
        QCOMPARE(ParseOptionString(text, delimiter), items);
    }
};

ZB_EDITOR_TEST(PromptTest)
#include "PromptTest.moc"
