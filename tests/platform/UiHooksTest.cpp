/*
 * Tests the message-box and sound hooks. With no hook installed, ShowMessageBox prints "title:
 * text" to standard error and answers a fixed button for each style, and PlaySound makes no
 * output. SetMessageBoxHook and SetSoundHook route every later call to the given function and
 * return the hook they replaced, which tests false when the default was in place. Passing an empty
 * function restores the default. A message-box hook runs outside the lock, so it may change the
 * hooks while it runs.
 */
#include "platform/UiHooks.h"

#include <gtest/gtest.h>

using namespace zb;

TEST(UiHooks, TheDefaultMessageBoxWritesToStandardErrorAndAnswersTheFirstButton) {
    struct Case {
        int style, answer;
    } cases[] = {
        {MbOkOnly, IdOk},
        {MbOkCancel, IdOk},
        {MbAbortRetryIgnore, IdAbort},
        {MbYesNoCancel, IdYes},
        {MbYesNo | MbQuestion, IdYes},
        {MbRetryCancel | MbCritical, IdCancel},  // never an endless unattended retry
    };
    // Every case uses the same text and title, so only the answer differs with the style; the
    // retry style answers IdCancel, so an unattended caller does not retry forever.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int answer = ShowMessageBox("settings.ini not found", "ZELBRIN32", c.style);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZELBRIN32: settings.ini not found\n");
        EXPECT_EQ(answer, c.answer) << c.style;
    }
}

TEST(UiHooks, AnInstalledHookAnswersUntilTheDefaultIsRestored) {
    std::string seen;
    // The lambda records its arguments and answers IdNo, so the test can check both what the hook
    // was given and that its answer is passed back unchanged.
    MessageBoxHook previous =
        SetMessageBoxHook([&](const std::string& text, const std::string& title, int style) {
            seen = title + "|" + text + "|" + std::to_string(style);
            return IdNo;
        });
    EXPECT_FALSE(previous); // the default was in place
    EXPECT_EQ(ShowMessageBox("Delete?", "Zelbrin", MbYesNo), IdNo);
    EXPECT_EQ(seen, "Zelbrin|Delete?|4");

    // A hook may replace the hooks while it runs: it is called outside the lock.
    SetMessageBoxHook([](const std::string&, const std::string&, int) {
        SetMessageBoxHook({});
        return IdCancel;
    });
    EXPECT_EQ(ShowMessageBox("x", "t", MbOkCancel), IdCancel);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("x", "t", MbOkCancel), IdOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "t: x\n");
}

TEST(UiHooks, SoundsGoToTheHookAndAreSilentByDefault) {
    testing::internal::CaptureStderr();
    PlaySound(Sound::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::vector<Sound> played;
    SetSoundHook([&](Sound s) { played.push_back(s); });
    PlaySound(Sound::Warning);
    PlaySound(Sound::Beep);
    EXPECT_EQ(played, (std::vector<Sound>{Sound::Warning, Sound::Beep}));
    // SetSoundHook returns the recording lambda it replaces, which tests true; after that the
    // sound goes nowhere and the count stays at 2.
    EXPECT_TRUE(SetSoundHook({}));
    PlaySound(Sound::Error);
    EXPECT_EQ(played.size(), 2u);
}
