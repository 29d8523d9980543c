/*
 * Tests single-instance startup. CreateSingleInstanceMutex claims a local socket named from the
 * display name, a suffix and the user. SendCommandLineToWindow lets a later start hand its
 * arguments to the window registered in the first instance, which reports them through
 * OnCommandLine and then OnBringUp. The in-process tests act as both sides, running the blocking
 * client on a thread while this thread serves; the last two tests start the probe program as real
 * separate processes.
 */
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <thread>

#include "platform/single_instance.h"
#include "testsupport/event_wait.h"

using testsupport::WaitUntil;

namespace {

// Runs a blocking client call on its own thread while this thread serves
// the events the first instance needs.
template <class F>
auto WhileServing(F&& call) {
    // The client call may need the server side on this thread, so it runs on its own thread while
    // this thread waits up to 60 s for it.
    std::atomic<bool> done{false};
    decltype(call()) result{};
    std::thread client([&] {
        result = call();
        done = true;
    });
    const bool finished = WaitUntil([&] { return done.load(); }, 60000);
    client.join();
    EXPECT_TRUE(finished);
    return result;
}

class SingleInstanceInProcess : public ::testing::Test {
  protected:
    // Claims the instance once for the whole suite; the display name, with its spaces dropped,
    // starts the socket name.
    static void SetUpTestSuite() {
        QGuiApplication::setApplicationDisplayName("Harmolina Audio System");
        ASSERT_TRUE(CreateSingleInstanceMutex("InProc"));
    }
    void SetUp() override {
        // A fresh window each test under the class name that the hand-over calls target; its
        // callbacks record count:text and bringup in order.
        window = std::make_unique<TinstanceWindow>("Harmolina Main");
        window->SetOnCommandLine([this](int count, const QString& text) {
            events << QString("%1:%2").arg(count).arg(text);
        });
        window->SetOnBringUp([this] { events << "bringup"; });
    }
    std::unique_ptr<TinstanceWindow> window;
    QStringList events;
};

TEST_F(SingleInstanceInProcess, NameComesFromTitleSuffixAndUser) {
    const QString name = SingleInstanceName("InProc");
    EXPECT_TRUE(name.startsWith("HarmolinaAudioSystemInProc-")) << name.toStdString();
    EXPECT_GT(name.size(), int(strlen("HarmolinaAudioSystemInProc-")));
    EXPECT_TRUE(QFileInfo::exists(SingleInstanceSocketPath("InProc")));
    // The same process asking again is not the first.
    EXPECT_FALSE(CreateSingleInstanceMutex("InProc"));
}

TEST_F(SingleInstanceInProcess, HandOverThenBringUp) {
    const bool ok = WhileServing([] {
        // The class name differs only in case and is still matched.
        return SendCommandLineToWindow("harmolina main", {"-Message=1:2", "/media/music/x.mp3"});
    });
    EXPECT_TRUE(ok);
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 2; }));
    // The leading dash is dropped from the first argument and each argument ends with CR LF; the
    // count is 2.
    EXPECT_EQ(events, (QStringList{"2:Message=1:2\r\n/media/music/x.mp3\r\n", "bringup"}));
}

TEST_F(SingleInstanceInProcess, UnknownWindowClassIsRetriedThenGivenUp) {
    // Here the retry count is 5; no window has this class, so the call gives up and nothing
    // reaches the callbacks.
    const bool ok = WhileServing([] { return SendCommandLineToWindow("Other Window", {"-x"}, 5); });
    EXPECT_FALSE(ok);
    testsupport::PumpEvents(20);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SingleInstanceInProcess, MalformedRequestsAreDroppedAndServingGoesOn) {
    const QString path = SingleInstanceSocketPath("InProc");
    const QByteArray garbage[] = {
        QByteArray("GET / HTTP/1.0\r\n\r\n"),
        QByteArray("HMSIC\xff\xff\xff\xff", 9),                           // class name far too long
        QByteArray("HMSIC\0\0\0\0\x7f\xff\xff\xff\x7f\xff\xff\xff", 17),  // text far too long
        QByteArray("HMSIC\0\0\0\0\xff\xff\xff\xff\0\0\0\0", 17),          // negative count
    };
    for (const QByteArray& bytes : garbage) {
        const bool closed = WhileServing([&] {
            QLocalSocket s;
            s.connectToServer(path);
            if (!s.waitForConnected(5000)) return false;
            s.write(bytes);
            s.waitForBytesWritten(5000);
            // The server hangs up on it without an answer.
            while (s.state() == QLocalSocket::ConnectedState && s.waitForReadyRead(10000)) {
                if (s.bytesAvailable()) return false;
            }
            return s.bytesAvailable() == 0;
        });
        EXPECT_TRUE(closed) << bytes.toHex().toStdString();
    }
    // A valid request after the garbage still gets through, showing that the server kept
    // listening.
    EXPECT_TRUE(WhileServing([] { return SendCommandLineToWindow("Harmolina Main", {"-after"}); }));
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0], "1:after");
}

// Two real processes: the probe program started by QProcess.
class Probe {
  public:
    explicit Probe(const QStringList& args, const QStringList& env = {}) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // Each env entry is NAME=value, split at the first equals sign and added to the inherited
        // environment.
        for (const QString& kv : env) e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        p.setProcessEnvironment(e);
        // The probe's error output goes straight to the test's, while standard output is kept for
        // Lines.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(HM_PROBE_PATH, args);
    }
    ~Probe() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    }
    // Waits for a line of output; false when it never came.
    bool WaitForLine(const QString& line) {
        QElapsedTimer t;
        t.start();
        while (!Lines().contains(line)) {
            if (t.elapsed() > 30000) return false;
            // The probe has ended, so read what it left and decide on that instead of waiting out
            // the 30 s.
            if (!p.waitForReadyRead(100) && p.state() == QProcess::NotRunning) {
                output += p.readAllStandardOutput();
                return Lines().contains(line);
            }
            output += p.readAllStandardOutput();
        }
        return true;
    }
    bool WaitForExit(int& code) {
        if (!p.waitForFinished(60000)) return false;
        output += p.readAllStandardOutput();
        // A crash reports -1 so it differs from the exit codes the tests expect.
        code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return true;
    }
    QStringList Lines() const { return QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts); }
    void Kill() {
        p.kill();
        p.waitForFinished(10000);
    }

  private:
    QProcess p;
    QByteArray output;
};

TEST(SingleInstanceProcesses, SecondHandsOverAndExitsStaleSocketIsReplaced) {
    const QStringList env{"HM_PROBE_SUFFIX=Main"};
    auto first = std::make_unique<Probe>(QStringList{}, env);
    ASSERT_TRUE(first->WaitForLine("first"));

    Probe second({"-Message=1:2", "/media/music/x.mp3"}, env);
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(second.Lines(), QStringList{"handed over"});
    ASSERT_TRUE(first->WaitForLine("bringup"));
    EXPECT_EQ(first->Lines(), (QStringList{"first", "count=2", "line:Message=1:2",
                                           "line:/media/music/x.mp3", "bringup"}));

    // A crash leaves the socket behind; the next start is the first instance.
    first->Kill();
    // The socket name depends on the display name, which is set here to match the probe's before
    // checking for the leftover socket.
    QGuiApplication::setApplicationDisplayName("Harmolina Probe");
    EXPECT_TRUE(QFileInfo::exists(SingleInstanceSocketPath("Main")));
    Probe next({}, env);
    // The killed probe's socket file is still there, yet the new probe still becomes the first
    // instance.
    ASSERT_TRUE(next.WaitForLine("first"));

    Probe third({"-x"}, env);
    ASSERT_TRUE(third.WaitForExit(code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(next.WaitForLine("line:x"));
}

TEST(SingleInstanceProcesses, SecondGivesUpWhenTheFirstHasNoWindow) {
    const QStringList env{"HM_PROBE_SUFFIX=Silent"};
    Probe first({}, QStringList(env) << "HM_PROBE_NO_WINDOW=1");
    ASSERT_TRUE(first.WaitForLine("first"));
    QElapsedTimer t;
    t.start();
    Probe second({"-x"}, env);
    int code = -1;
    ASSERT_TRUE(second.WaitForExit(code));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(second.Lines(), QStringList{"no answer"});
    EXPECT_GE(t.elapsed(), 2000);  // 201 tries, 10 ms apart
}

}  // namespace
