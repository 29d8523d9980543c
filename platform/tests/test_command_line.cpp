/*
 * Unit tests for the command-line helpers. They cover stripping a single switch character, joining
 * parameters, making names of existing files absolute, looking up switches under quoting and case
 * rules, reading program parameters, and filtering characters.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/command_line.h"

namespace {

TEST(CommandLine, StripSwitchCharRemovesOnlyOneDash) {
    EXPECT_EQ(StripSwitchChar("-Message=1"), "Message=1");
    // Only the first dash goes, so "--x" keeps one dash; the "--a=1" row below is likewise not
    // switch a.
    EXPECT_EQ(StripSwitchChar("--x"), "-x");
    EXPECT_EQ(StripSwitchChar("/media/music/a.mp3"), "/media/music/a.mp3");
    EXPECT_EQ(StripSwitchChar(""), "");
}

TEST(CommandLine, GetCommandLineArgsJoinsStrippedParameters) {
    EXPECT_EQ(GetCommandLineArgs(QStringList{}), "");
    EXPECT_EQ(GetCommandLineArgs({"-Message=1:2"}), "Message=1:2");
    EXPECT_EQ(GetCommandLineArgs({"/media/music/x.mp3"}), "/media/music/x.mp3");
    // A single parameter comes back on its own, while two or more each end in CRLF.
    EXPECT_EQ(GetCommandLineArgs({"-Message=1:2", "/media/music/x.mp3"}),
              "Message=1:2\r\n/media/music/x.mp3\r\n");
}

TEST(CommandLine, RelativeFileParametersBecomeAbsolute) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("song.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString saved = QDir::currentPath();
    // This changes the process-wide current folder; it is restored right after the call, before
    // any check can fail.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString text = GetCommandLineArgs({"song.mp3", "missing.mp3", "-RunScan"});
    QDir::setCurrent(saved);
    // Only the existing file becomes absolute; missing.mp3 stays relative, and the switch loses
    // its dash.
    EXPECT_EQ(text, QFileInfo(dir.filePath("song.mp3")).absoluteFilePath() +
                        "\r\nmissing.mp3\r\nRunScan\r\n");
}

struct SwitchCase {
    QStringList Params;
    const char* Name;
    bool IgnoreCase;
    bool Found;
    const char* Value;
};

TEST(CommandLine, FindCmdLineSwitchValue) {
    // Rows give the parameters, the switch name, ignore-case, whether it is found and the value.
    // One quote at either end of a value is dropped, so only the outer pair leaves "\"\"\"\"". The
    // first of two matching switches wins.
    const SwitchCase cases[] = {
        {{"-skin=\"/x y\""}, "skin", true, true, "/x y"},
        {{"/skin=\"/x y\""}, "skin", true, false, ""},  // "/" starts a path
        {{"/media/music/a.mp3"}, "media/music/a.mp3", true, false, ""},
        {{"-SKIN=a"}, "skin", true, true, "a"},
        {{"-SKIN=a"}, "skin", false, false, ""},
        {{"-debug"}, "debug", true, true, ""},
        {{"-debugger"}, "debug", true, false, ""},
        {{"-a=b=c"}, "a", true, true, "b=c"},
        {{"-v=\"abc"}, "v", true, true, "abc"},
        {{"-v=abc\""}, "v", true, true, "abc"},
        {{"-v=\"\"\"\""}, "v", true, true, "\"\""},
        {{"-v=\""}, "v", true, true, ""},
        {{"x.mp3", "-a=1", "-a=2"}, "a", true, true, "1"},
        {{"--a=1"}, "a", true, false, ""},
    };
    for (const SwitchCase& c : cases) {
        QString value = "untouched";
        // Even with "/" among the switch characters, "/skin" is not found. HasCmdLineSwitch, given
        // only "-", must agree with FindCmdLineSwitchValue on every row.
        const bool found = FindCmdLineSwitchValue(c.Params, c.Name, "-/", c.IgnoreCase, value);
        EXPECT_EQ(found, c.Found) << c.Params.join(' ').toStdString() << " / " << c.Name;
        if (c.Found) {
            EXPECT_EQ(value, QString(c.Value)) << c.Params.join(' ').toStdString();
        }
        EXPECT_EQ(HasCmdLineSwitch(c.Params, c.Name, "-", c.IgnoreCase), c.Found);
    }
}

TEST(CommandLine, ProgramParamsComeFromTheApplication) {
    // ParamStr returns "" for indexes out of range on either side.
    EXPECT_EQ(ParamStr(0), QCoreApplication::arguments().value(0));
    EXPECT_EQ(ParamStr(-1), "");
    EXPECT_EQ(ParamStr(ParamCount() + 1), "");
    EXPECT_FALSE(HasCmdLineSwitch("NoSuchSwitchAnywhere"));
}

TEST(CommandLine, FilterCharsAndAlphaNumericOnly) {
    EXPECT_EQ(AlphaNumericOnly("Harmolina Audio System"), "HarmolinaAudioSystem");
    EXPECT_EQ(AlphaNumericOnly("Harmolina Audio System", true), "HarmolinaAudioSystem");
    // Accented letters and punctuation are removed as well as spaces, so "Café" becomes "Caf".
    EXPECT_EQ(AlphaNumericOnly("Café-9 (x)"), "Caf9x");
    // With true, each disallowed character becomes "_"; with false, it is removed.
    EXPECT_EQ(FilterChars("a b-c d", "abc ", true), "a_bc_");
    EXPECT_EQ(FilterChars("a b-c d", "abc ", false), "a bc ");
    EXPECT_EQ(FilterChars("", "abc"), "");
}

}  // namespace
