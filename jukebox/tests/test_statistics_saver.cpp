// The background statistics writer: each request brings its own save,
// requests pile up into the newest one, and nothing asked for is lost at a
// flush or at the end.
#include <gtest/gtest.h>

#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "foundation/runtime/log.h"
#include "jukebox/statistics_saver.h"

namespace {

// The saves that ran, in order; a save named "hold" waits for Release.
struct Trecorder {
    std::function<void()> Save(const QString& Name) {
        return [this, Name] {
            std::unique_lock<std::mutex> lock(Mutex);
            if (Name == "hold") {
                Holding = true;
                Changed.notify_all();
                Changed.wait(lock, [this] { return Released; });
            }
            Ran << Name;
        };
    }
    void WaitUntilHolding() {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [this] { return Holding; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(Mutex);
        Released = true;
        Changed.notify_all();
    }
    QStringList Log() {
        std::lock_guard<std::mutex> lock(Mutex);
        return Ran;
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    bool Holding = false;
    bool Released = false;
    QStringList Ran;
};

TEST(StatisticsSaver, RequestsMadeDuringASaveBecomeOneSaveOfTheNewest) {
    Trecorder r;
    TstatisticsSaver saver;
    saver.Request(r.Save("hold"));
    r.WaitUntilHolding();
    saver.Request(r.Save("a"));
    saver.Request(r.Save("b"));
    saver.Request(nullptr);  // asks for nothing
    saver.Request(r.Save("c"));
    r.Release();
    saver.Flush();
    EXPECT_EQ(r.Log(), QStringList({"hold", "c"}));
    saver.Request(r.Save("d"));
    saver.Flush();
    EXPECT_EQ(r.Log(), QStringList({"hold", "c", "d"}));
}

TEST(StatisticsSaver, TheEndRunsWhatIsPendingAndAFailureStopsNothing) {
    QStringList log;
    TlogSink old = SetLogSink([&](const QString& m) { log << m; });
    Trecorder r;
    {
        TstatisticsSaver saver;
        saver.Request([] { throw std::runtime_error("disk full"); });
        saver.Flush();
        saver.Request(r.Save("hold"));
        r.WaitUntilHolding();
        saver.Request(r.Save("last"));
        r.Release();
    }
    SetLogSink(old);
    EXPECT_EQ(r.Log(), QStringList({"hold", "last"}));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("disk full"));
}

}  // namespace
