// Cover pictures: safe names, the mask search and its passes, the built-in
// names, pictures embedded in ID3v2 tags and the order of LoadCoverArt.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include "library/tagger_lists_cover_art.h"
#include "testsupport/test_support.h"

using testsupport::WriteFileBytes;

namespace {

// Encodes a 4x4 image filled with one colour in the given Qt format, so the tests get real,
// decodable picture bytes; the embedded-picture cases check for exactly this 4x4 size after
// decoding.
QByteArray ImageBytes(const char* format, QColor colour = Qt::red) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An MP3-like file: an ID3v2.3 tag with one APIC frame, then audio bytes.
QByteArray Mp3WithPicture(const QByteArray& mime, const QByteArray& picture) {
    QByteArray frame;
    // The frame body is one encoding byte, the MIME type with its terminator, the picture type and
    // an empty description terminator, and then the picture data itself.
    frame.append('\0');  // text encoding
    frame.append(mime).append('\0');
    frame.append('\x03').append('\0');  // front cover, empty description
    frame.append(picture);
    QByteArray body("APIC");
    // ID3v2.3 writes the frame size as a plain big-endian 32-bit number, so a 300-byte frame gives
    // the bytes 00 00 01 2C.
    const quint32 n = quint32(frame.size());
    body.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    // These are the two zero flag bytes of the frame header.
    body.append(2, '\0');
    body.append(frame);
    body.append(64, '\0');  // padding
    // The tag size in the header is syncsafe, with 7 bits per byte: 300 is 2*128+44, which gives
    // 00 00 02 2C.
    const quint32 s = quint32(body.size());
    // The length is passed explicitly because the version and flag bytes contain NULs, which would
    // end a C-string constructor early.
    QByteArray tag("ID3\x03\x00\x00", 6);
    tag.append(char((s >> 21) & 0x7F)).append(char((s >> 14) & 0x7F));
    tag.append(char((s >> 7) & 0x7F)).append(char(s & 0x7F));
    tag.append(body);
    tag.append(QByteArray(256, '\xFF'));  // "audio"
    return tag;
}

// Builds a shared tag with only the file name, artist and album set; these are the only fields
// these tests give a track.
TaudioTagPtr Track(const QString& file, const QString& artist, const QString& album) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetAlbum(album);
    return tag;
}

// Each test gets a fresh temporary root holding music/album with a placeholder track and an empty
// covers folder. Root ends in a slash, so relative paths can be appended directly.
class CoverArt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        Root = FDir.path() + '/';
        ASSERT_TRUE(QDir().mkpath(Root + "music/album"));
        ASSERT_TRUE(QDir().mkpath(Root + "covers"));
        Track_ = Root + "music/album/01 Song.mp3";
        // The track is 64 zero bytes with no ID3 header, so it has no embedded picture unless a
        // test rewrites it.
        ASSERT_TRUE(WriteFileBytes(Track_, QByteArray(64, '\0')));
    }
    // Parent folders are created first, so a name such as "AC/DC - Back.jpg" really creates a
    // folder "AC".
    void Put(const QString& relative, const char* format = "JPEG") {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Root + relative).path()));
        ASSERT_TRUE(WriteFileBytes(Root + relative, ImageBytes(format)));
    }

    // QTemporaryDir deletes its folder when the fixture is destroyed, so no file carries over
    // between tests.
    QTemporaryDir FDir;
    QString Root;
    QString Track_;
};

TEST(CoverArtNames, MakeSafeNameReplacesTheNineCharacters) {
    EXPECT_EQ(TcoverArtMaskList::MakeSafeName("AC/DC"), "AC_DC");
    EXPECT_EQ(TcoverArtMaskList::MakeSafeName("a\"*/:<>?\\|b"), "a_________b");
    EXPECT_EQ(TcoverArtMaskList::MakeSafeName(".."), "..");
}

TEST(CoverArtNames, DefaultMasks) {
    TcoverArtMaskList masks;
    masks.SetDefaults();
    ASSERT_EQ(masks.Count(), 19);
    EXPECT_EQ(masks[0], "%t");
    EXPECT_EQ(masks[1], "%a - %b");
    EXPECT_EQ(masks[18], "Folder");
}

// With artist "AC/DC", the mask expands to the safe name "AC_DC - Back". The file still matches
// even though its name and extension differ in case.
TEST_F(CoverArt, MaskSearchUsesSafeNamesAndAnyCase) {
    TcoverArtMaskList masks;
    masks.Add("%a - %b");
    Put("music/album/ac_dc - BACK.JPG");
    QString found;
    EXPECT_TRUE(masks.SearchCover("AC/DC", "Back", found, false, "", Root + "music/album",
                                  Track_));
    EXPECT_EQ(found, Root + "music/album/ac_dc - BACK.JPG");
    // Skipping the track folder and no cover folder: nothing.
    EXPECT_FALSE(masks.SearchCover("AC/DC", "Back", found, true, "", Root + "music/album",
                                   Track_));
    // A failed search clears found instead of leaving the previous hit in it.
    EXPECT_TRUE(found.isEmpty());
}

// One "%b" mask is used, together with a cover folder, a picture named after the media file and an
// unrelated jpg, to show which pass and which special name wins.
TEST_F(CoverArt, MaskSearchPassesAndSpecialMasks) {
    TcoverArtMaskList masks;
    masks.Add("%b");
    Put("covers/Back.jpg");
    Put("music/album/01 Song.bmp", "BMP");
    Put("music/album/zz.jpg");
    QString found;
    // Pass 1: "%b" misses in the track folder, "%f" finds the media file's
    // picture (".jpg" missing, ".bmp" present).
    ASSERT_TRUE(masks.SearchCover("A", "Back", found, false, Root + "covers",
                                  Root + "music/album", Track_));
    EXPECT_EQ(found, Root + "music/album/01 Song.bmp");
    // Without "%f" and "%d" (pass 2 only): the cover folder.
    ASSERT_TRUE(masks.SearchCover("A", "Back", found, true, Root + "covers",
                                  Root + "music/album", Track_));
    EXPECT_EQ(found, Root + "covers/Back.jpg");
    // "%d": the folder's first ".jpg".
    QFile::remove(Root + "music/album/01 Song.bmp");
    // With album "None", "%b" misses. Once the .bmp is removed, "%f" finds nothing either, so "%d"
    // returns zz.jpg, the only jpg in the folder.
    ASSERT_TRUE(masks.SearchCover("A", "None", found, false, "", Root + "music/album", Track_));
    EXPECT_EQ(found, Root + "music/album/zz.jpg");
    // The list's own settings.
    masks.CoverFolder = Root + "covers";
    masks.SkipTrackFolder = true;
    ASSERT_TRUE(masks.FindCoverArt("A", "back", found, Root + "music/album", Track_));
    EXPECT_EQ(found, Root + "covers/Back.jpg");
}

// Files sit beside the covers folder and inside an "AC" folder. Neither a literal "../" in a mask
// nor ".." or "/" in the artist may reach them.
TEST_F(CoverArt, NamesNeverLeaveTheFolder) {
    Put("secret.jpg");
    Put("AC/DC - Back.jpg");  // a folder "AC" beside the covers
    TcoverArtMaskList masks;
    masks.Add("../../%b");
    masks.Add("%a - %b");
    masks.Add("%a");
    QString found;
    EXPECT_FALSE(masks.SearchCover("..", "secret", found, true, Root + "covers", "", ""));
    EXPECT_FALSE(masks.SearchCover("../secret", "", found, true, Root + "covers", "", ""));
    EXPECT_FALSE(masks.SearchCover("AC/DC", "Back", found, true, Root, "", ""));
    // The built-in names take the artist as one file name: no "AC/" folder.
    auto tag = Track(Root + "x/track.mp3", "AC/DC", "Back");
    // "AC/DC - Back.jpg" exists under the folder "AC" but is not found. The name is only found
    // once its safe form "AC_DC - Back.bmp" exists.
    EXPECT_FALSE(FindCoverFile(*tag, Root, true, found, nullptr));
    Put("AC_DC - Back.bmp", "BMP");
    EXPECT_TRUE(FindCoverFile(*tag, Root, true, found, nullptr));
    EXPECT_EQ(found, Root + "AC_DC - Back.bmp");
}

// Each Put adds a name that ranks higher than the last hit: first any picture, then folder.JPG,
// then "Back - Alpha" in the cover folder, and finally "Alpha - Back" in the track folder.
TEST_F(CoverArt, BuiltInNamesInOrderThenAnyPictureOfTheTrackFolder) {
    auto tag = Track(Track_, "Alpha", "Back");
    QString found;
    Put("music/album/b.bmp", "BMP");
    ASSERT_TRUE(FindCoverFile(*tag, "", false, found, nullptr));
    EXPECT_EQ(found, Root + "music/album/b.bmp");  // no ".jpg" in the folder
    Put("music/album/folder.JPG");
    ASSERT_TRUE(FindCoverFile(*tag, "", false, found, nullptr));
    EXPECT_EQ(found, Root + "music/album/folder.JPG");
    Put("covers/Back - Alpha.jpg");
    ASSERT_TRUE(FindCoverFile(*tag, Root + "covers", false, found, nullptr));
    EXPECT_EQ(found, Root + "covers/Back - Alpha.jpg");
    Put("music/album/Alpha - Back.jpg");  // an earlier name wins over the folder
    ASSERT_TRUE(FindCoverFile(*tag, Root + "covers", false, found, nullptr));
    EXPECT_EQ(found, Root + "music/album/Alpha - Back.jpg");

    // An empty list yields no cover. After one tag whose folder holds pictures is added, the album
    // search succeeds.
    TaudioTagList list;
    EXPECT_FALSE(FindAlbumCoverFile(list, Root + "covers", false, found, nullptr));
    list.AddTag(tag);
    EXPECT_TRUE(FindAlbumCoverFile(list, Root + "covers", false, found, nullptr));
}

// Each case is written to its own .mp3 file. The result must match the expected flag, and the
// picture must be null exactly when nothing was found.
TEST_F(CoverArt, EmbeddedPictures) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool found;
    };
    QByteArray jpeg = ImageBytes("JPEG");
    // The Exif case overwrites byte 3, so the encoder's output must start with these marker bytes.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    QByteArray exif = jpeg;
    exif[3] = '\xE1';  // an APP1 (Exif-style) start
    // Cutting the file to 40 bytes keeps a header whose size claims more bytes than the file
    // holds.
    QByteArray truncatedTag = Mp3WithPicture("image/jpeg", jpeg).left(40);
    const Case cases[] = {
        {"jpeg", Mp3WithPicture("image/jpeg", jpeg), true},
        {"jpg", Mp3WithPicture("image/jpg", jpeg), true},
        {"exif", Mp3WithPicture("image/jpeg", exif), true},
        {"png", Mp3WithPicture("image/png", ImageBytes("PNG")), true},
        {"gif", Mp3WithPicture("image/gif", ImageBytes("BMP")), false},
        {"no id3", QByteArray("RIFF") + jpeg, false},
        {"tag larger than file", truncatedTag, false},
        {"damaged data", Mp3WithPicture("image/jpeg", QByteArray("\xFF\xD8\xFF\x00garbage", 11)),
         false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        const QString file = Root + c.name + ".mp3";
        ASSERT_TRUE(WriteFileBytes(file, c.bytes));
        // The picture starts out non-null, so a null picture afterwards proves that a failed
        // extraction resets it.
        QImage picture(2, 2, QImage::Format_RGB32);
        EXPECT_EQ(ExtractEmbeddedPicture(file, picture), c.found) << c.name;
        EXPECT_EQ(!picture.isNull(), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(picture.size(), QSize(4, 4)) << c.name;
        }
    }
    QImage picture;
    // A file that does not exist also returns false.
    EXPECT_FALSE(ExtractEmbeddedPicture(Root + "missing.mp3", picture));
}

TEST_F(CoverArt, LoadCoverArtOrder) {
    // The track now carries an embedded PNG, and a named cover file sits beside it, so both
    // sources compete.
    ASSERT_TRUE(WriteFileBytes(Track_, Mp3WithPicture("image/png", ImageBytes("PNG"))));
    Put("music/album/Alpha - Back.jpg");
    auto tag = Track(Track_, "Alpha", "Back");
    QImage picture;
    QString from;
    // With the seventh argument false, the embedded picture is used and CoverFile records the
    // track. With it true, the file beside the track wins, and once that file is removed the
    // embedded picture is used again.
    ASSERT_TRUE(LoadCoverArt(*tag, "", picture, from, nullptr, false, false, true));
    EXPECT_EQ(from, Track_);
    EXPECT_EQ(tag->CoverFile(), Track_);
    ASSERT_TRUE(LoadCoverArt(*tag, "", picture, from, nullptr, false, true, true));
    EXPECT_EQ(from, Root + "music/album/Alpha - Back.jpg");
    EXPECT_EQ(tag->CoverFile(), from);
    QFile::remove(Root + "music/album/Alpha - Back.jpg");
    ASSERT_TRUE(LoadCoverArt(*tag, "", picture, from, nullptr, false, true, true));
    EXPECT_EQ(from, Track_);
    // With the last argument also false and no file left, neither source is used: the call fails
    // and the picture comes back null.
    EXPECT_FALSE(LoadCoverArt(*tag, "", picture, from, nullptr, false, true, false));
    EXPECT_TRUE(picture.isNull());

    // LoadCoverPicture: the file, or the embedded picture before or after it.
    Put("covers/c.bmp", "BMP");
    TcoverArtMaskList masks;
    // The named file loads on its own. A missing file fails unless UseEmbeddedArt allows the
    // track's picture as a fallback. With EmbeddedArtFirst set, an undecodable file no longer
    // matters.
    EXPECT_TRUE(masks.LoadCoverPicture(Root + "covers/c.bmp", Track_, picture));
    EXPECT_FALSE(masks.LoadCoverPicture(Root + "covers/none.bmp", Track_, picture));
    masks.UseEmbeddedArt = true;
    EXPECT_TRUE(masks.LoadCoverPicture(Root + "covers/none.bmp", Track_, picture));
    ASSERT_TRUE(WriteFileBytes(Root + "covers/bad.bmp", "not a picture"));
    masks.EmbeddedArtFirst = true;
    EXPECT_TRUE(masks.LoadCoverPicture(Root + "covers/bad.bmp", Track_, picture));
}

}  // namespace
