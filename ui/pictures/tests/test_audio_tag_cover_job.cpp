// Track covers through the image getter: the search runs on a worker with a
// copy of the tag; the cover file is written back on the GUI thread.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "testsupport/event_wait.h"
#include "ui/pictures/audio_tag_cover_job.h"

namespace {
TaudioTagPtr Track(const QString& File) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(File);
    return tag;
}
}  // namespace

TEST(AudioTagCoverJob, FindsWritesBackAndSearchesAgain) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("album");
    QDir(dir.path()).mkpath("empty");
    QFile(dir.filePath("album/song.mp3")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("empty/song.mp3")).open(QIODevice::WriteOnly);
    QImage cover(300, 300, QImage::Format_RGB32);
    cover.fill(Qt::red);
    ASSERT_TRUE(cover.save(dir.filePath("album/cover.jpg"), "JPEG"));

    TimageGetter getter;
    getter.SetTargetRect(QRect(0, 0, 100, 100));
    QImage fallback(10, 10, QImage::Format_RGB32);
    fallback.fill(Qt::blue);
    getter.SetFallbackPicture(fallback);
    int done = 0;
    getter.OnDone = [&](TimageGetter*) { ++done; };

    auto found = Track(dir.filePath("album/song.mp3"));
    LoadCoverArt(getter, found, {});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done == 1; }));
    EXPECT_EQ(found->CoverFile(), dir.filePath("album/cover.jpg"));
    EXPECT_EQ(getter.Picture().size(), QSize(100, 100));
    EXPECT_EQ(QColor(getter.Picture().pixel(50, 50)).red() > 200, true);
    // The next load uses the known file.
    LoadCoverArt(getter, found, {});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done == 2; }));
    EXPECT_EQ(found->CoverFile(), dir.filePath("album/cover.jpg"));

    auto missing = Track(dir.filePath("empty/song.mp3"));
    LoadCoverArt(getter, missing, {});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done == 3; }));
    EXPECT_EQ(missing->CoverFile(), "*NOTFOUND*");
    EXPECT_EQ(QColor(getter.Picture().pixel(50, 50)), QColor(Qt::blue));
    // "*NOTFOUND*" names no file: a picture put there later is found.
    ASSERT_TRUE(cover.save(dir.filePath("empty/front.jpg"), "JPEG"));
    LoadCoverArt(getter, missing, {});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done == 4; }));
    EXPECT_EQ(missing->CoverFile(), dir.filePath("empty/front.jpg"));

    // A track freed while its cover loads: nothing is written anywhere.
    auto gone = Track(dir.filePath("empty/song.mp3"));
    LoadCoverArt(getter, gone, {});
    gone.reset();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return done == 5; }));
    LoadCoverArt(getter, nullptr, {});
    EXPECT_EQ(done, 6);
}
