/*
 * Tests an F1 help hook against an HTML file in a temporary directory. When the file is missing,
 * Hook leaves the form unhooked and F1 opens nothing. When the file exists, F1 opens a visible
 * text browser showing the page's body and title, and Unhook hides it and stops F1 from reopening
 * it. HelpHandler opens the window only for the context popup command.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "ui/my_html_help.h"
#include "testsupport/test_support.h"

namespace {

// sendEvent delivers the key press synchronously, so the help window's state can be checked on the
// very next line.
void PressF1(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // QTemporaryDir removes the directory and this file when the fixture is destroyed.
        file = dir.filePath("harmolina.html");
        ASSERT_TRUE(testsupport::WriteFileBytes(
            file,
            "<html><head><title>Harmolina Help</title></head><body>Touch a track.</body></html>"));
        form.show();
    }
    QTemporaryDir dir;
    QString file;
    QWidget form;
};

TEST_F(HelpTest, HookWithMissingFileChangesNothing) {
    TmyHH help(&form);
    help.SetFileName(dir.filePath("missing.html"));
    EXPECT_FALSE(help.HasHelpFile());
    // The library check stays true even though the file is missing, so only the file check stops
    // Hook.
    EXPECT_TRUE(help.HasHelpLibrary());
    help.Hook();
    EXPECT_FALSE(help.Hooked());
    PressF1(&form);
    EXPECT_EQ(help.HelpWindow(), nullptr);
}

TEST_F(HelpTest, F1ShowsTheFileUntilUnhooked) {
    TmyHH help(&form);
    help.SetFileName(file);
    ASSERT_TRUE(help.HasHelpFile());
    help.Hook();
    ASSERT_TRUE(help.Hooked());
    PressF1(&form);
    ASSERT_NE(help.HelpWindow(), nullptr);
    EXPECT_TRUE(help.HelpWindow()->isVisible());
    EXPECT_TRUE(help.HelpWindow()->toPlainText().contains("Touch a track."));
    EXPECT_EQ(help.HelpWindow()->windowTitle(), "Harmolina Help");

    help.Unhook();
    // Unhook hides the window but keeps it, so HelpWindow() still returns a pointer that can be
    // checked.
    EXPECT_FALSE(help.HelpWindow()->isVisible());
    PressF1(&form);
    EXPECT_FALSE(help.HelpWindow()->isVisible());
}

TEST_F(HelpTest, HelpHandlerServesContextCommandsOnly) {
    TmyHH help;
    help.SetFileName(file);
    bool callHelp = true;
    // Any command other than HELP_CONTEXTPOPUP still returns true, but it leaves callHelp as it
    // was and opens no window.
    EXPECT_TRUE(help.HelpHandler(3, 0, callHelp));
    EXPECT_TRUE(callHelp);
    EXPECT_EQ(help.HelpWindow(), nullptr);
    EXPECT_TRUE(help.HelpHandler(HELP_CONTEXTPOPUP, 0, callHelp));
    EXPECT_FALSE(callHelp);
    ASSERT_NE(help.HelpWindow(), nullptr);
}

}  // namespace
