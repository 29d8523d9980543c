// The play history: play-time stamps, formula lines in the history log,
// the log file's name, the history lines and the session CSV file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/runtime/clock.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_history_list.h"

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a missing file and an empty
// file compare differently.
QByteArray ReadAll(const QString& FileName) {
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each call builds a new tag object, so two calls with the same arguments give two distinct tags
// with equal fields.
TaudioTagPtr Track(const QString& Artist, const QString& Title, const QString& File) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetArtist(Artist);
    tag->SetTitle(Title);
    tag->SetFilename(File);
    return tag;
}

class HistoryTest : public ::testing::Test {
protected:
    // Freezes the fake clock at one fixed moment, so every play stamp and dated file name below is
    // predictable. The folder path ends in a slash and is not created here, so a test can check
    // that it appears only when logging needs it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clock->SetNow(EncodeDate(2026, 12, 10) + EncodeTime(20, 30, 5, 0));
        folder = dir.path() + "/history/";
    }
    // A history list logging formula lines into the history folder.
    void FormulaLogging(TaudioTagHistoryList& List) {
        List.SetKeepSessionHistoryFiles(true);
        List.SetHistoryLogUseFormula(true);
        List.SetHistoryLogFormula("ARTIST + ';' + TITLE");
        List.SetHistoryFolder(folder);
    }

    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<TFakeClock> clock = std::make_shared<TFakeClock>();
    // Declared after clock because members are built in declaration order and useClock takes clock
    // when it is constructed.
    TClockOverride useClock{clock};
};

TEST_F(HistoryTest, AddStampsThePlayTime) {
    TaudioTagHistoryList history;
    auto tag = Track("A", "a", "/m/a.mp3");
    EXPECT_TRUE(history.AddTag(tag));
    // ModDate holds the clock value itself, and PlayTime holds the same moment as text in
    // year-month-day hour:minute:second form.
    EXPECT_DOUBLE_EQ(tag->ModDate(), clock->Now());
    EXPECT_EQ(tag->RunTimeValues().Values("PlayTime"), "2026-12-10 20:30:05");
    // A null tag is refused with false rather than added.
    EXPECT_FALSE(history.AddTag(nullptr));
    EXPECT_FALSE(QDir(folder).exists());  // no logging asked for
}

TEST_F(HistoryTest, FormulaLinesGoToOneSessionFile) {
    {
        TaudioTagHistoryList history;
        FormulaLogging(history);
        history.SetHistoryLogHeadingLine("Artist;Title");
        history.AddTag(Track("A", "a", "/m/a.mp3"));
        // These are two separate objects with equal fields, and the log keeps both plays.
        history.AddTag(Track("A", "a", "/m/a.mp3"));  // the same track twice: two lines
        history.AddTag(Track("Ü", "b", "/m/b.mp3"));
        // The session name is the clock's date as eight digits, a four-digit session number
        // starting at 0001, "_History" and the default csv extension, placed in the history
        // folder.
        EXPECT_EQ(history.HistoryLogFile(), folder + "20261210_0001_History.csv");
        EXPECT_TRUE(history.HistoryLogFileChosen());
        // The heading is written once, before the first entry. Every line ends in CRLF, and the
        // non-ASCII artist is stored as UTF-8.
        EXPECT_EQ(ReadAll(history.HistoryLogFile()),
                  QString("Artist;Title\r\nA;a\r\nA;a\r\nÜ;b\r\n").toUtf8());
    }
    // The next session of the day takes the next number; its extension.
    TaudioTagHistoryList next;
    FormulaLogging(next);
    next.SetHistoryLogExtension("txt");
    next.AddTag(Track("C", "c", "/m/c.mp3"));
    // Number 0001 exists only as a csv file, so with the txt extension 0001 is still free. The
    // third session uses csv again, finds 0001 taken and moves on to 0002.
    EXPECT_EQ(next.HistoryLogFile(), folder + "20261210_0001_History.txt");
    TaudioTagHistoryList third;
    FormulaLogging(third);
    third.AddTag(Track("C", "c", "/m/c.mp3"));
    EXPECT_EQ(third.HistoryLogFile(), folder + "20261210_0002_History.csv");
}

TEST_F(HistoryTest, HeadingOnlyIntoAnEmptyFile) {
    QDir().mkpath(folder);
    // Runs twice, first with an empty file and then with a file that already holds a line. The
    // heading goes only into the empty file, and the new line is appended in both cases.
    for (const QByteArray& existing : {QByteArray(), QByteArray("old\r\n")}) {
        const QString file = folder + "log.txt";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(existing);
        f.close();
        TaudioTagHistoryList history;
        FormulaLogging(history);
        history.SetHistoryLogHeadingLine("Heading");
        // The formula is a quoted literal, so it evaluates to the full path of the prepared file.
        history.SetHistoryLogFilenameFormula("'" + file + "'");
        history.AddTag(Track("A", "a", "/m/a.mp3"));
        EXPECT_EQ(ReadAll(file), existing.isEmpty() ? QByteArray("Heading\r\nA;a\r\n")
                                                    : QByteArray("old\r\nA;a\r\n"));
    }
}

TEST_F(HistoryTest, FileNameFormula) {
    TaudioTagHistoryList history;
    FormulaLogging(history);
    const QString other = dir.path() + "/other";
    QDir().mkpath(other);
    struct Case {
        QString formula;
        QString expected;
    } cases[] = {
        {"'" + other + "/' + ARTIST + '.log'", other + "/Abba.log"},            // its own folder
        {"'" + dir.path() + "/none/' + ARTIST + '.log'", folder + "Abba.log"},  // folder missing
        {"ARTIST + '.log'", folder + "Abba.log"},                               // no folder
        {"''", folder + "20261210_0001_History.csv"},                           // names no file
    };
    auto tag = Track("Abba", "Waterloo", "/m/w.mp3");
    // An absolute folder that exists is kept. A missing folder or no folder falls back to the
    // history folder with the formula's file name, and an empty result falls back to the dated
    // session name.
    for (const Case& c : cases) {
        history.SetHistoryLogFilenameFormula(c.formula);
        EXPECT_EQ(history.GetHistoryFileName(folder, true, tag.get()), c.expected)
            << c.formula.toStdString();
    }
    // The file can change from track to track; each line goes to its own.
    history.SetHistoryLogFilenameFormula("ARTIST + '.log'");
    history.AddTag(Track("X", "1", "/m/1.mp3"));
    history.AddTag(Track("Y", "2", "/m/2.mp3"));
    history.AddTag(Track("X", "3", "/m/3.mp3"));
    // X's two plays append to X.log and Y's play goes to Y.log, so the target file is worked out
    // again for each added tag.
    EXPECT_EQ(ReadAll(folder + "X.log"), "X;1\r\nX;3\r\n");
    EXPECT_EQ(ReadAll(folder + "Y.log"), "Y;2\r\n");

    // Without formula logging the file-name formula is not used.
    history.SetHistoryLogUseFormula(false);
    history.SetHistoryLogExtension("txt");
    // With formula logging off, the file-name formula is not used and the dated session name comes
    // back.
    EXPECT_EQ(history.GetHistoryFileName(folder, false, tag.get()),
              folder + "20261210_0001_History.csv");
}

TEST_F(HistoryTest, SaveToFileWritesLinesAndOneSessionRowPerFile) {
    TaudioTagHistoryList history;
    history.SetKeepSessionHistoryFiles(true);
    history.AddTag(Track("A", "a", "/m/a.mp3"));
    // Moves the fake clock forward one minute, as the second and later stamps show.
    clock->Advance(60000);
    history.AddTag(Track("B", "b", "/m/b.mp3"));
    history.AddTag(Track("A", "a", "/m/a.mp3"));
    // Same artist and title as the first play, but the file name differs in case, so the session
    // file counts it as a separate file.
    history.AddTag(Track("A", "a", "/m/A.mp3"));  // another file
    QDir().mkpath(folder);
    // Each line is the play stamp, " : ", artist " - " title, then the file name in parentheses,
    // one line per play in play order.
    EXPECT_TRUE(history.SaveToFile(folder + "history.txt"));
    EXPECT_EQ(ReadAll(folder + "history.txt"),
              "2026-12-10 20:30:05 : A - a (/m/a.mp3)\r\n"
              "2026-12-10 20:31:05 : B - b (/m/b.mp3)\r\n"
              "2026-12-10 20:31:05 : A - a (/m/a.mp3)\r\n"
              "2026-12-10 20:31:05 : A - a (/m/A.mp3)\r\n");

    EXPECT_EQ(history.HistoryLogFile(), folder + "20261210_0001_History.csv");
    TStringList rows;
    rows.LoadFromFile(history.HistoryLogFile());
    // There is one header plus one row per distinct file name (/m/a.mp3, /m/A.mp3, /m/b.mp3),
    // although there were four plays.
    ASSERT_EQ(rows.Count(), 4);  // the header and three files
    EXPECT_TRUE(rows[0].startsWith("Filename,"));
    // The two rows that differ only in case may come in either order, and the b row is last.
    EXPECT_TRUE(rows[1].startsWith("/m/a.mp3,") || rows[1].startsWith("/m/A.mp3,"));
    EXPECT_TRUE(rows[3].startsWith("/m/b.mp3,"));
    EXPECT_EQ(history.Count(), 4);  // the history itself keeps every play

    // Saved again: the same session file is replaced.
    history.AddTag(Track("C", "c", "/m/c.mp3"));
    // Saving again rewrites the session file instead of appending to it: one header plus four file
    // rows gives five.
    EXPECT_TRUE(history.SaveToFile(folder + "history.txt"));
    rows.LoadFromFile(history.HistoryLogFile());
    EXPECT_EQ(rows.Count(), 5);

    // Lines that cannot be written give false; nothing is raised.
    EXPECT_FALSE(history.SaveToFile(dir.path() + "/no/such/folder/history.txt"));
}

}  // namespace
