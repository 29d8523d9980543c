/*
 * Tests the plain-text log. TmyLogFile opens its file only on the first WriteLine and then appends
 * lines ending in CR LF. A line can carry a clock time stamp in front and memory figures after it.
 * AppendTextToFile appends one line per call, and a failed write is dropped without throwing.
 * TClockOverride swaps in a fake clock so time stamps can be predicted. The last test covers the
 * process-wide application log slot (install, read, uninstall), the TappLog switches, and sending
 * LogMessage through the installed log with SetLogSink.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "foundation/services/app_log.h"
#include "foundation/runtime/clock.h"
#include "testsupport/test_support.h"

using testsupport::ReadFileBytes;

namespace {

// Each test gets a fresh temporary folder, and Path builds a file name inside it, so no test sees
// another test's files.
class AppLogTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(AppLogTest, FirstLineCreatesTheFileAndTheSecondAppends) {
    TmyLogFile log(Path("a.log"));
    EXPECT_FALSE(QFile::exists(Path("a.log")));  // nothing opened at creation
    // The two bools are the time-stamp and memory switches, as the next test shows; with both off
    // the file gets the bare text.
    log.WriteLine("one", false, false);
    log.WriteLine("two", false, false);
    // Each line ends in CR LF, not a lone LF, and the second call appends to the file rather than
    // truncating it.
    EXPECT_EQ(ReadFileBytes(Path("a.log")), QByteArray("one\r\ntwo\r\n"));
}

TEST_F(AppLogTest, LineWithTimeStampAndMemoryFigures) {
    // The override lasts until the object leaves scope; the midnight override below is made while
    // this one still exists and takes over from it.
    TClockOverride clock(
        std::make_shared<TFakeClock>(EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0)));
    TmyLogFile log(Path("b.log"));
    // The text is not ASCII, and the file is decoded with fromUtf8 before matching, so the line
    // must have been written as UTF-8.
    log.WriteLine(QString::fromUtf8("caf\u00e9"), true, true);
    const QString line = QString::fromUtf8(ReadFileBytes(Path("b.log")));
    // The pattern demands date, time, ": ", the text, then " [Mem: 0, N]", where N is a positive
    // count with no leading zero.
    static const QRegularExpression re(
        QStringLiteral("^2024-05-06 07:08:09: caf\u00e9 \\[Mem: 0, [1-9]\\d*\\]\r\n$"));
    EXPECT_TRUE(re.match(line).hasMatch()) << line.toStdString();

    // At exactly midnight the time is left out.
    TClockOverride midnight(std::make_shared<TFakeClock>(EncodeDate(2024, 5, 7)));
    // The memory switch is off here, so nothing follows the text.
    log.WriteLine("x", true, false);
    // endsWith checks only the newest line; the first line is still in front of it.
    EXPECT_TRUE(ReadFileBytes(Path("b.log")).endsWith("\r\n2024-05-07: x\r\n"));
}

TEST_F(AppLogTest, WorkingSetIsReported) {
    // The figure depends on the running test process, so only a positive value can be checked.
    EXPECT_GT(GetWorkingSetKB(), 0);
}

TEST_F(AppLogTest, AppendTextToFileEndsLinesWithCrLf) {
    // The file does not exist yet; the first call creates it.
    AppendTextToFile(Path("c.txt"), "abc");
    EXPECT_EQ(ReadFileBytes(Path("c.txt")), QByteArray("abc\r\n"));
    AppendTextToFile(Path("c.txt"), "d");
    EXPECT_EQ(ReadFileBytes(Path("c.txt")), QByteArray("abc\r\nd\r\n"));
}

TEST_F(AppLogTest, UnwritableFilesLoseTheLineSilently) {
    // None of these parent folders exist, so opening the file must fail.
    const QString missing = Path("no/such/folder/x.log");
    TmyLogFile log(missing);
    // A failed open must not throw; the line is simply lost.
    EXPECT_NO_THROW(log.WriteLine("x"));
    EXPECT_NO_THROW(AppendTextToFile(missing, "x"));
    // An empty file name is also accepted without throwing.
    EXPECT_NO_THROW(AppendTextToFile(QString(), "x"));
    // The failed writes must not have created the folders or the file.
    EXPECT_FALSE(QFile::exists(missing));
    // A folder in place of the file.
    QDir(dir.path()).mkdir("folder.log");
    TmyLogFile onFolder(Path("folder.log"));
    EXPECT_NO_THROW(onFolder.WriteLine("x"));
}

// Four threads share one log object; four more have their own objects on the
// same file, as separate processes would.
TEST_F(AppLogTest, EightThreadsWriteEightThousandIntactLines) {
    const QString file = Path("threads.log");
    // Eight threads each write 1000 lines, so 8000 lines in all.
    constexpr int kThreads = 8, kLines = 1000;
    TmyLogFile shared(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::unique_ptr<TmyLogFile> own;
            // own stays empty for t < 4, so the reference below falls back to the shared object
            // for those threads.
            if (t >= kThreads / 2) own = std::make_unique<TmyLogFile>(file);
            TmyLogFile& log = own ? *own : shared;
            // Each thread pads with its own letter and length; for example t = 2 writes 66 'c'
            // characters. A line mixed from two threads would therefore fail the check below.
            const QString pad(40 + t * 13, QChar('a' + t));
            for (int i = 0; i < kLines; ++i)
                log.WriteLine(QStringLiteral("t%1 n%2 %3").arg(t).arg(i).arg(pad), i % 2 == 0,
                              i % 3 == 0);
        });
    }
    for (auto& th : threads) th.join();

    // Splitting on LF leaves an empty piece after the final CR LF, hence one more piece than
    // lines.
    const QList<QByteArray> lines = ReadFileBytes(file).split('\n');
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    // The optional prefix is a date, plus a time that may be left out; then come thread and line
    // numbers, the padding, the optional memory suffix, and the CR left over from the split.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?: )?t(\\d) n(\\d+) ([a-h]+)( "
                       "\\[Mem: 0, \\d+\\])?\r$"));
    QSet<QString> seen;
    for (int k = 0; k < lines.size() - 1; ++k) {
        const QString line = QString::fromLatin1(lines[k]);
        const auto m = re.match(line);
        ASSERT_TRUE(m.hasMatch()) << "line " << k << ": " << line.toStdString();
        const int t = m.captured(3).toInt();
        // The padding must match its thread exactly, which shows no line was torn or mixed with
        // another.
        EXPECT_EQ(m.captured(5), QString(40 + t * 13, QChar('a' + t)));
        // Keying by thread and line number lets the size check below catch lost or duplicated
        // lines.
        seen.insert(m.captured(3) + ':' + m.captured(4));
    }
    EXPECT_EQ(seen.size(), kThreads * kLines);
}

TEST_F(AppLogTest, ApplicationLogSlot) {
    // The slot starts empty in this process.
    EXPECT_EQ(AppLog(), nullptr);
    AppLogWrite("nobody listens");  // no log installed: nothing happens

    // The second argument leaves the log disabled, as the write below that creates no file shows.
    auto log = std::make_shared<TappLog>(Path("app.log"), false);
    // InstallAppLog returns the log it replaced; there is none here.
    EXPECT_EQ(InstallAppLog(log), nullptr);
    EXPECT_EQ(AppLog(), log);

    // AppLogWrite goes to the installed log, but a disabled log writes nothing and does not even
    // create its file.
    AppLogWrite("while disabled");
    EXPECT_FALSE(QFile::exists(Path("app.log")));

    log->SetEnabled(true);
    // TappLog takes its memory setting from SetWithMemory, not from an argument.
    log->WriteLine("plain", false);
    log->SetWithMemory(true);
    log->WriteLine("with memory", false);
    const QList<QByteArray> lines = ReadFileBytes(Path("app.log")).split('\n');
    // Two lines plus the empty piece after the last CR LF.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray("plain\r"));
    EXPECT_TRUE(lines[1].startsWith("with memory [Mem: 0, ")) << lines[1].toStdString();

    // The log seam writes through the installed log.
    log->SetWithMemory(false);
    // Later lines go to this new file.
    log->SetFileName(Path("seam.log"));
    // The sink in place before is kept so it can be restored, and later code keeps the sink it
    // had.
    const TlogSink previous = SetLogSink(AppLogSink());
    LogMessage("through the seam");
    SetLogSink(previous);
    // Only the tail is checked, because the line sent through the sink carries a prefix ending in
    // ": ".
    EXPECT_TRUE(ReadFileBytes(Path("seam.log")).endsWith(": through the seam\r\n"));

    // Uninstall hands back the log it removed and leaves the slot empty.
    EXPECT_EQ(UninstallAppLog(), log);
    EXPECT_EQ(AppLog(), nullptr);
}
