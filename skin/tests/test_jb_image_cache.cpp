// The bitmap cache: order, capacity, the byte bound, copies, threads.
#include <gtest/gtest.h>
#include <QStringList>
#include <thread>
#include <vector>

#include "skin/jb_image_cache.h"

namespace {
// A 16-pixel side at 4 bytes per RGB32 pixel gives 16 * 16 * 4 = 1024 bytes, which is the "1 KiB"
// the byte-bound test relies on.
QImage Picture(int Side, QColor Color = Qt::red) {
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Color);
    return image;
}
}  // namespace

TEST(JbImageCache, NewCacheCachesNothing) {
    // A new cache has a capacity of zero, so AddImage refuses the picture and returns false.
    TjbImageCache cache;
    EXPECT_FALSE(cache.AddImage("a", Picture(4)));
    EXPECT_FALSE(cache.Contains("a"));
    EXPECT_EQ(cache.Count(), 0);
}

// Adding at capacity drops the oldest name first. Re-adding a present name keeps its place.
// Lowering the capacity from five to two drops C, D and E together. A negative capacity is stored
// as zero and empties the cache, so H is then refused.
TEST(JbImageCache, OrderAndCapacity) {
    struct Tstep {
        const char* Op;  // "+X" adds X, "=N" sets the capacity
        QStringList After;
    } steps[] = {
        {"=2", {}},
        {"+A", {"A"}},
        {"+B", {"A", "B"}},
        {"+C", {"B", "C"}},
        {"+B", {"B", "C"}},  // not moved, not refreshed
        {"+D", {"C", "D"}},
        {"=5", {"C", "D"}},
        {"+E", {"C", "D", "E"}},
        {"+F", {"C", "D", "E", "F"}},
        {"+G", {"C", "D", "E", "F", "G"}},
        {"=2", {"F", "G"}},  // three dropped at once
        {"=-1", {}},
        {"+H", {}},
    };
    TjbImageCache cache;
    for (const Tstep& s : steps) {
        const QString op = s.Op;
        if (op[0] == '=')
            cache.SetCapacity(op.mid(1).toInt());
        else
            cache.AddImage(op.mid(1), Picture(2));
        EXPECT_EQ(cache.Names(), s.After) << s.Op;
    }
    EXPECT_EQ(cache.Capacity(), 0);
}

TEST(JbImageCache, KeepsFirstPictureAndHandsOutCopies) {
    TjbImageCache cache;
    cache.SetCapacity(3);
    ASSERT_TRUE(cache.AddImage("a.jpg", Picture(4, Qt::red)));
    QImage stored;
    // A second AddImage under the same name still returns true. It keeps the first, red picture
    // and hands that one back through the optional out parameter.
    ASSERT_TRUE(cache.AddImage("a.jpg", Picture(4, Qt::blue), &stored));
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(Qt::red));
    // Names are case-sensitive file names.
    EXPECT_FALSE(cache.Contains("A.JPG"));

    QImage copy;
    ASSERT_TRUE(cache.GetImage("a.jpg", copy));
    // GetImage fills a copy, so changing it leaves the cached picture red, as FindImage then
    // shows.
    copy.fill(Qt::green);  // the caller's copy only
    QImage again;
    ASSERT_TRUE(cache.FindImage("a.jpg", again));
    EXPECT_EQ(again.pixelColor(0, 0), QColor(Qt::red));
    // A picture handed out stays valid after the cache drops it.
    cache.Clear();
    EXPECT_EQ(again.pixelColor(3, 3), QColor(Qt::red));

    QImage untouched = Picture(1, Qt::yellow);
    // On a miss, the output image is left as it was, not cleared.
    EXPECT_FALSE(cache.GetImage("unknown", untouched));
    EXPECT_EQ(untouched.pixelColor(0, 0), QColor(Qt::yellow));

    // Nothing to cache: an empty picture under the name.
    ASSERT_TRUE(cache.AddImage("empty", QImage()));
    ASSERT_TRUE(cache.GetImage("empty", untouched));
    EXPECT_TRUE(untouched.isNull());
    EXPECT_TRUE(cache.AddedAt("empty").isValid());
}

TEST(JbImageCache, BoundedByBytes) {
    TjbImageCache cache;
    // The capacity of 100 is set high so that only the byte bound of 3 KiB limits the cache.
    // Adding "d" evicts "a".
    cache.SetCapacity(100);
    const qint64 one = Picture(16).sizeInBytes();  // 1 KiB
    cache.SetMaxBytes(3 * one);
    for (const char* name : {"a", "b", "c", "d"}) cache.AddImage(name, Picture(16));
    EXPECT_EQ(cache.Names(), QStringList({"b", "c", "d"}));
    EXPECT_EQ(cache.Bytes(), 3 * one);
    // Larger than the whole bound: not cached, nothing dropped.
    EXPECT_FALSE(cache.AddImage("big", Picture(64)));
    EXPECT_EQ(cache.Count(), 3);
    // Lowering the bound evicts the oldest entries until only the newest, "d", fits.
    cache.SetMaxBytes(one);
    EXPECT_EQ(cache.Names(), QStringList({"d"}));
}

TEST(JbImageCache, SharedBetweenThreads) {
    TjbImageCache cache;
    cache.SetCapacity(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 200; ++i) {
                const QString name = QString("%1-%2").arg(t).arg(i % 12);
                cache.AddImage(name, Picture(4));
                QImage out;
                // The fill writes only to the thread's copy and must not reach the cache.
                if (cache.FindImage(name, out)) out.fill(Qt::blue);
                // i is 0, 50, 100 or 150 here, so i % 5 is 0 and the capacity is set to 4 each
                // time.
                if (i % 50 == 0) cache.SetCapacity(4 + i % 5);
            }
        });
    for (auto& t : threads) t.join();
    // After all joins, the count must respect the capacity, whichever thread set it last.
    EXPECT_LE(cache.Count(), cache.Capacity());
}
