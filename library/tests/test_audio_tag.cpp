// TaudioTag: writers, display texts, table row, path masks, word search and
// the process-wide settings of the tag code.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "foundation/runtime/clock.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag.h"

namespace {

// RealArtist cuts the artist before the first separator found, taking separators in list order and
// comparing upper-cased. So "A VS B FEAT C" yields "A", while Artist and UpperArtist keep the full
// text.
TEST(AudioTagTest, RealArtistEndsAtTheFirstSeparatorInListOrder) {
    struct Case {
        const char* artist;
        const char* real;
    } cases[] = {
        {"Alpha FEAT. Beta", "Alpha"},
        {"AlphaBeta", "AlphaBeta"},
        {"A VS B FEAT C", "A"},
        {"Alpha feat Beta", "Alpha"},  // compared upper-cased
        {"Alpha featuring Beta", "Alpha"},
        {"Alpha ft. Beta", "Alpha"},
        {"Alpha Beta", "Alpha Beta"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TaudioTag tag;
        tag.SetArtist(c.artist);
        EXPECT_EQ(tag.RealArtist(), c.real) << c.artist;
        EXPECT_EQ(tag.Artist(), c.artist);
        EXPECT_EQ(tag.UpperArtist(), QString(c.artist).toUpper());
    }
}

TEST(AudioTagTest, SeparatorBeforeTheFirstSpaceIsNeverFound) {
    // The separator list is process-wide, so it is saved and restored here. The EXPECTs in between
    // do not abort, so the restore always runs.
    const QStringList saved = ArtistSeparators();
    // Entries are upper-cased in their given order, and the empty entry is dropped, leaving two.
    SetArtistSeparators({"&", "", " and "});  // stored upper-cased, the empty one dropped
    EXPECT_EQ(ArtistSeparators(), QStringList({"&", " AND "}));
    TaudioTag tag;
    tag.SetArtist("A&B C");
    // The "&" lies before the first space, so it never counts as a separator and the whole name is
    // kept.
    EXPECT_EQ(tag.RealArtist(), "A&B C");
    tag.SetArtist("Simon and Garfunkel");
    // " AND " matches "and" regardless of case, cutting "Simon and Garfunkel" to "Simon".
    EXPECT_EQ(tag.RealArtist(), "Simon");
    SetArtistSeparators(saved);
}

TEST(AudioTagTest, DisplayFormats) {
    TaudioTag tag;
    tag.SetArtist("A");
    tag.SetTitle("T");
    tag.SetAlbum("X");
    tag.SetTrackNo(7);
    tag.SetDuration(125);
    tag.SetFilename("/m/a.mp3");
    tag.SetModDate(EncodeDate(2026, 12, 10) + EncodeTime(9, 5, 0, 0));
    // Indexed by the format's numeric value from 0 to 11. A duration of 125 s shows as "2:05", and
    // track 7 is zero-padded to "007".
    const char* expected[] = {
        "A - T",
        "T - A",
        "A - T [2:05]",
        "T - A [2:05]",
        "T [2:05]",
        "007 : T [2:05]",
        "007 : A - T [2:05]",
        "007 : A - T",
        "007 : T",
        "A - T [X - Track 7]",
        "2026-12-10 09:05:00 : A - T (/m/a.mp3)",
        "T",
    };
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(tag.GetDisplayString(TtagDisplayFormat(f)), expected[f]) << f;
    // A format value outside 0 to 11 falls back to the artist-title text of format 0.
    EXPECT_EQ(tag.GetDisplayString(TtagDisplayFormat(99)), "A - T");
    tag.SetTrackNo(1234);
    // Track numbers wider than three digits are shown in full, not cut.
    EXPECT_EQ(tag.GetDisplayString(tdfTracktitle), "1234 : T");
}

TEST(AudioTagTest, DisplayEdgeCases) {
    TaudioTag video;
    video.SetMediaType(mtVideo);
    video.SetTitle("Clip");
    video.SetDuration(30);
    // A video shows only its title, whatever the format.
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(video.GetDisplayString(TtagDisplayFormat(f)), "Clip") << f;

    TaudioTag audio;
    audio.SetMediaType(mtAudio);
    audio.SetTitle("T");
    // An audio tag without an artist still keeps the " - " separator.
    EXPECT_EQ(audio.GetDisplayString(tdfArtistTitle), " - T");

    TaudioTag album;
    album.SetArtist("A");
    album.SetTitle("T");
    album.SetAlbum("X");
    // The brackets hold the album alone while the track number is 0, add " - Track n" once it is
    // set, and vanish when the album is empty, even with a track number.
    EXPECT_EQ(album.GetDisplayString(tdfArtistTitleAlbumTrack), "A - T [X]");
    album.SetTrackNo(3);
    EXPECT_EQ(album.GetDisplayString(tdfArtistTitleAlbumTrack), "A - T [X - Track 3]");
    album.SetAlbum("");
    EXPECT_EQ(album.GetDisplayString(tdfArtistTitleAlbumTrack), "A - T");

    for (auto [seconds, text] :
         {std::pair{3600u, "60:00"}, {59u, "0:59"}, {0u, "0:00"}, {61u, "1:01"}}) {
        album.SetDuration(seconds);
        EXPECT_EQ(album.GetDisplayString(tdfTitleDuration), QString("T [%1]").arg(text));
    }
}

TEST(AudioTagTest, ChannelModeAndMediaKinds) {
    TaudioTag tag;
    // Channel counts of 0, 1 and 2 have their own names, and every count from 3 upward is "Multi".
    const char* modes[] = {"Unknown", "Mono", "Stereo", "Multi", "Multi", "Multi", "Multi"};
    for (uint32_t c = 0; c < 7; ++c) {
        tag.SetChannels(c);
        EXPECT_EQ(tag.ChannelMode(), modes[c]);
    }

    struct Case {
        uint32_t type;
        bool videos, karaokeVideos, isVideo, videoOrKaraoke;
    } cases[] = {
        {mtVideo, true, true, true, true},        {mtVideo, false, true, false, false},
        {mtKaraokeVideo, true, true, true, true}, {mtKaraokeVideo, true, false, false, false},
        {mtKaraoke, false, false, false, true},   {mtAudio, true, true, false, false},
    };
    for (const Case& c : cases) {
        SetVideosAreVideos(c.videos);
        SetKaraokeVideosAreVideos(c.karaokeVideos);
        tag.SetMediaType(c.type);
        EXPECT_EQ(tag.IsVideo(), c.isVideo) << c.type;
        EXPECT_EQ(tag.IsVideoOrKaraoke(), c.videoOrKaraoke) << c.type;
    }
    // Both switches are process-wide and are set back to true so later tests see the defaults.
    SetVideosAreVideos(true);
    SetKaraokeVideosAreVideos(true);

    tag.SetMediaType(mtVideo);
    // A video needs a title to have a display name. Audio needs an artist: with only the title
    // "Clip" set, HasDisplayName stays false.
    EXPECT_FALSE(tag.HasDisplayName());
    tag.SetTitle("Clip");
    EXPECT_TRUE(tag.HasDisplayName());
    tag.SetMediaType(mtAudio);
    EXPECT_FALSE(tag.HasDisplayName());
    tag.SetArtist("A");
    EXPECT_TRUE(tag.HasDisplayName());
}

TEST(AudioTagTest, TableRowFields) {
    TaudioTag tag;
    tag.SetFilename("/m/a.mp3");
    tag.SetTrackNo(5);
    tag.SetDate("1999");
    tag.ExtraFields().Add("USLT=la la");
    tag.RunTimeValues().Add("CreditCost=2");

    // The table row has 16 fields, indexed 0 to 15.
    EXPECT_EQ(tag.FieldCount(), 16);
    // Field names match without regard to case, but only whole names: "Genre" does not find
    // "GenreString".
    EXPECT_EQ(tag.FieldIndex("genrestring"), 7);
    EXPECT_EQ(tag.FieldIndex("Genre"), -1);
    EXPECT_EQ(tag.FieldName(15), "DiscoverDate");
    EXPECT_EQ(tag.FieldType(5), fldInteger);
    EXPECT_EQ(tag.FieldType(6), fldDate);
    // The Date field is typed fldDate yet holds the text "1999".
    EXPECT_EQ(tag.GetFieldValue(6).ToString(), "1999");
    EXPECT_EQ(tag.GetFieldValue(5).ToInt32(), 5);
    // FieldAddress points into the tag's own storage, so field 5 can be read directly as an int32.
    EXPECT_EQ(tag.FieldAddress(0), &tag.Filename());
    EXPECT_EQ(*static_cast<const int32_t*>(tag.FieldAddress(5)), 5);
    EXPECT_EQ(tag.GetFieldValue(15).VarType(), varDate);
    // -1 and 16 are the nearest indexes outside the row, and every accessor answers them with an
    // empty value.
    for (int bad : {-1, 16}) {
        EXPECT_EQ(tag.FieldName(bad), "");
        EXPECT_EQ(tag.FieldType(bad), fldNoField);
        EXPECT_EQ(tag.GetFieldValue(bad).ToString(), "");
        EXPECT_EQ(tag.FieldAddress(bad), nullptr);
    }
    EXPECT_EQ(tag.GetObject(), &tag);

    Variant v;
    // Names are matched without regard to case. Only table fields make GetValueByName return true.
    // Extra fields and run-time values return false but still fill v, and an unknown name leaves v
    // empty.
    EXPECT_TRUE(tag.GetValueByName("FILENAME", v));
    EXPECT_EQ(v.ToString(), "/m/a.mp3");
    EXPECT_FALSE(tag.GetValueByName("USLT", v));
    EXPECT_EQ(v.ToString(), "la la");
    EXPECT_FALSE(tag.GetValueByName("creditcost", v));
    EXPECT_EQ(v.ToString(), "2");
    EXPECT_FALSE(tag.GetValueByName("Nothing", v));
    EXPECT_EQ(v.ToString(), "");

    // Extra fields first, then run-time values; the views follow the lists.
    tag.RunTimeValues().Add("PlayTime=12:00");
    QString name;
    // The properties are the extra fields followed by the run-time values: 1 + 2 = 3. Index 0 is
    // USLT, 1 is CreditCost and 2 is PlayTime.
    EXPECT_EQ(tag.PropertyCount(), 3);
    ASSERT_TRUE(tag.GetPropertyName(0, name));
    EXPECT_EQ(name, "USLT");
    ASSERT_TRUE(tag.GetPropertyName(2, name));
    EXPECT_EQ(name, "PlayTime");
    ASSERT_TRUE(tag.GetPropertyValue(1, v));
    EXPECT_EQ(v.ToString(), "2");
    // An index out of range returns false and empties the name.
    EXPECT_FALSE(tag.GetPropertyName(3, name));
    EXPECT_EQ(name, "");
    EXPECT_FALSE(tag.GetPropertyValue(-1, v));
    tag.ExtraFields().Clear();
    // The count follows the lists live: clearing the extra fields leaves 0 + 2.
    EXPECT_EQ(tag.PropertyCount(), 2);
    EXPECT_EQ(tag.ExtraFieldProperties()->Count(), 0);
}

TEST(AudioTagTest, PublishedPropertiesInStreamOrder) {
    TaudioTag tag;
    QStringList names;
    // The names must stay in this order, which is the order the 23 properties are streamed in; it
    // includes the derived ChannelMode and RealArtist.
    for (const TpropInfo* p : GetPropList(tag.PublishedProperties())) names << p->Name;
    EXPECT_EQ(names,
              QStringList({"RelativePath", "Filename",   "Artist",       "Title",     "Album",
                           "Comment",      "TrackNo",    "Date",         "GenreID",   "GenreString",
                           "BitRate",      "Duration",   "SampleRate",   "Channels",  "ChannelMode",
                           "TagType",      "ModDate",    "DiscoverDate", "MediaType", "Data",
                           "ExtraFields",  "TrackIndex", "RealArtist"}));
    const TpropTable* t = &TaudioTag::Table();
    // ChannelMode is read-only because it is derived from Channels, as the last line of this test
    // shows.
    EXPECT_TRUE(FindPropInfo(t, "ChannelMode")->ReadOnly());
    EXPECT_EQ(FindPropInfo(t, "ExtraFields")->Kind, TpropKind::StringList);
    const TpropInfo* index = FindPropInfo(t, "TrackIndex");
    // TrackIndex is signed and has the default 0, while GenreID is unsigned.
    EXPECT_TRUE(index->HasDefault);
    EXPECT_EQ(index->Default, 0);
    EXPECT_FALSE(index->Unsigned);
    EXPECT_TRUE(FindPropInfo(t, "GenreID")->Unsigned);
    EXPECT_EQ(FindPropInfo(t, "ModDate")->Kind, TpropKind::DateTime);

    // Writers run when set by name.
    SetPropValue(&tag, *FindPropInfo(t, "Artist"), Variant("Alpha feat. Beta"));
    EXPECT_EQ(tag.RealArtist(), "Alpha");
    SetPropValue(&tag, *FindPropInfo(t, "TrackNo"), Variant(9));
    EXPECT_EQ(tag.DisplayNumber(), 9);
    SetPropValue(&tag, *FindPropInfo(t, "ExtraFields"), Variant("a=1\r\nb=2"));
    EXPECT_EQ(tag.ExtraFields().Count(), 2);
    tag.SetChannels(2);
    EXPECT_EQ(GetPropValue(&tag, *FindPropInfo(t, "ChannelMode")).ToString(), "Stereo");
}

TEST(AudioTagTest, DiscoverDateComesFromTheClock) {
    // The override must be in place before the tag is constructed, because the constructor takes
    // DiscoverDate from the current clock.
    auto clock = std::make_shared<TFakeClock>(EncodeDate(2026, 1, 2));
    TClockOverride over(clock);
    TaudioTag tag;
    EXPECT_DOUBLE_EQ(tag.DiscoverDate(), EncodeDate(2026, 1, 2));
}

TEST(AudioTagTest, CopyCloneAndClear) {
    TaudioTag source;
    source.SetFilename("/m/a.mp3");
    source.SetArtist("A ft. B");
    source.SetTitle("t");
    source.SetAlbum("X");
    source.SetComment("c");
    source.SetTrackNo(4);
    source.SetDate("2001");
    source.SetGenreID(17);
    source.SetGenreString("Rock");
    source.SetBitRate(128);
    source.SetDuration(200);
    source.SetSampleRate(44100);
    source.SetChannels(2);
    source.SetTagType("id3V2");
    source.SetModDate(40000.5);
    source.SetDiscoverDate(40001);
    source.SetMediaType(mtKaraoke);
    source.SetData(3);
    source.SetRelativePath("a.mp3");
    source.ExtraFields().Add("USLT=x");
    source.RunTimeValues().Add("PlayTime=1");
    source.SetTrackIndex(11);
    source.SetDisplayText("shown");
    source.SetMasterIndex(6);
    source.SetCoverFile("/m/c.jpg");
    auto stats = std::make_shared<TObject>();
    source.SetStatsEntry(stats);

    TaudioTag target;
    // Both values are set so the test can show that CopyTo keeps the target's TrackIndex and
    // recomputes RealArtist.
    target.SetTrackIndex(99);
    target.SetRealArtist("stale");
    source.CopyTo(target);
    // CopyTo keeps TrackIndex and derives RealArtist, UpperTitle and DisplayNumber from the copied
    // fields. It does not copy DisplayText, MasterIndex or CoverFile.
    EXPECT_EQ(target.TrackIndex(), 99);
    EXPECT_EQ(target.RealArtist(), "A");
    EXPECT_EQ(target.UpperTitle(), "T");
    EXPECT_EQ(target.DisplayNumber(), 4);
    EXPECT_EQ(target.DisplayText(), "");
    EXPECT_EQ(target.MasterIndex(), 0);
    EXPECT_EQ(target.CoverFile(), "");
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(target.GetFieldValue(i).Identical(source.GetFieldValue(i))) << i;
    EXPECT_EQ(target.GenreID(), 17u);
    EXPECT_EQ(target.ModDate(), 40000.5);
    EXPECT_EQ(target.Data(), 3u);
    // The stats entry is held as a weak reference, and the copy points at the same object.
    EXPECT_EQ(target.StatsEntry().lock(), stats);
    EXPECT_EQ(target.ExtraFields().Text(), "USLT=x\r\n");
    EXPECT_EQ(target.RunTimeValues().Text(), "PlayTime=1\r\n");

    // Clone copies the extra fields separately (clearing the clone leaves the source with one),
    // resets TrackIndex to 0 and has no owner.
    TaudioTagPtr clone = source.Clone();
    clone->ExtraFields().Clear();
    EXPECT_EQ(source.ExtraFields().Count(), 1);
    EXPECT_EQ(clone->TrackIndex(), 0);
    EXPECT_EQ(clone->Owner(), nullptr);

    // Clear keeps TrackIndex and DiscoverDate, which is field 15 and so is left out of the loop.
    // It empties or zeroes the other fields, both lists and the stats entry.
    source.Clear();
    EXPECT_EQ(source.TrackIndex(), 11);
    EXPECT_EQ(source.DiscoverDate(), 40001);
    for (int i = 0; i < 15; ++i) {
        const Variant v = source.GetFieldValue(i);
        EXPECT_TRUE(v.IsText() ? v.ToString().isEmpty() : v.ToInt32() == 0) << i;
    }
    EXPECT_EQ(source.RealArtist(), "");
    EXPECT_EQ(source.GenreID(), 0u);
    EXPECT_EQ(source.ModDate(), 0);
    EXPECT_EQ(source.Data(), 0u);
    EXPECT_EQ(source.ExtraFields().Count(), 0);
    EXPECT_EQ(source.RunTimeValues().Count(), 0);
    EXPECT_EQ(source.StatsEntry().lock(), nullptr);
}

TEST(AudioTagTest, Lyrics) {
    TaudioTag tag;
    EXPECT_FALSE(tag.HasLyrics());
    // The key "USLT" is found regardless of case, and the entity is decoded whatever its case,
    // turning "&QUOT;" and "&quot;" into quotes.
    tag.ExtraFields().Add("usLT=Say &QUOT;hi&quot;");
    EXPECT_TRUE(tag.HasLyrics());
    TStringList lines;
    tag.GetLyrics(lines);
    EXPECT_EQ(lines.Text(), "Say \"hi\"\r\n");
}

TEST(AudioTagTest, AssignFromColumns) {
    TStringList names;
    // There are 15 CSV columns. They use "Genre" rather than "GenreString" and leave out both
    // dates.
    TaudioTag::GetCSVColumnNames(names);
    EXPECT_EQ(names.ToStringList(),
              QStringList({"Filename", "Artist", "Title", "Album", "Comment", "TrackNo", "Date",
                           "Genre", "BitRate", "Duration", "SampleRate", "Channels", "TagType",
                           "MediaType", "RelativePath"}));

    const QStringList row = {"/m/a.mp3", "A feat B", "T",     "X",   "C",     "3",
                             "1999",     "Rock",     "128",   "215", "44100", "2",
                             "id3V1",    "karaoke",  "a.mp3", "-4"};
    TaudioTag tag;
    // A column map shorter than the 15 columns is ignored entirely, so the filename stays empty.
    tag.AssignFromColumns(row, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    EXPECT_EQ(tag.Filename(), "");

    tag.AssignFromColumns(row, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    EXPECT_EQ(tag.Filename(), "/m/a.mp3");
    // The artist goes through its writer, so "A feat B" gives RealArtist "A".
    EXPECT_EQ(tag.RealArtist(), "A");
    EXPECT_EQ(tag.TrackNo(), 3u);
    EXPECT_EQ(tag.GenreString(), "Rock");
    EXPECT_EQ(tag.Duration(), 215u);
    EXPECT_EQ(tag.MediaType(), mtKaraoke);
    EXPECT_EQ(tag.RelativePath(), "a.mp3");

    // Columns outside the row are empty; numbers that are no count give 0;
    // a media kind that has no name is unknown.
    tag.AssignFromColumns(row, {0, 1, 2, 3, 4, 15, 6, 7, 2, 99, -1, 11, 12, 3, 14});
    EXPECT_EQ(tag.TrackNo(), 0u);
    EXPECT_EQ(tag.BitRate(), 0u);
    EXPECT_EQ(tag.Duration(), 0u);
    EXPECT_EQ(tag.SampleRate(), 0u);
    EXPECT_EQ(tag.MediaType(), mtUnknown);
}

// Each query word must match at the start of some word of the text, in any order. The queries are
// lower-case and the texts upper-case, so case is ignored. With skip set, characters such as "/"
// are passed over, so "acdc" matches "AC/DC" but "dc" no longer starts a word. A blank query
// matches any text, even an empty one.
TEST(AudioTagTest, MatchesAllWords) {
    struct Case {
        const char* query;
        const char* text;
        bool skip;
        bool match;
    } cases[] = {
        {"acdc", "THE AC/DC STORY", true, true},
        {"acdc", "THE AC/DC STORY", false, false},
        {"the story", "THE AC/DC STORY", false, true},
        {"tory", "THE AC/DC STORY", false, false},  // not at a word start
        {"", "ANYTHING", false, true},
        {"  ", "", true, true},
        {"a", "", true, false},
        {"storyteller", "THE STORY", true, false},  // never reads past the end
        {"dc", "AC/DC", true, false},
        {"a.c", "A.C", false, true},
        {"love you", "YOU LOVE ME", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaudioTag::MatchesAllWords(c.query, c.text, c.skip), c.match)
            << c.query << " / " << c.text;
}

TEST(AudioTagTest, CDTrack) {
    TaudioTag tag;
    tag.SetFilename("/media/cdrom/Track03.CDA");
    // The ".CDA" extension is recognised in upper case. The artist becomes "CD" and the title the
    // base name.
    EXPECT_TRUE(tag.ApplyCDTrack());
    EXPECT_EQ(tag.Artist(), "CD");
    EXPECT_EQ(tag.Title(), "Track03");
    tag.SetFilename("/m/a.mp3");
    tag.SetTitle("kept");
    // Any other file returns false and leaves the title as it was.
    EXPECT_FALSE(tag.ApplyCDTrack());
    EXPECT_EQ(tag.Title(), "kept");
}

TEST(AudioTagTest, PathMasks) {
    // In these cases, without folder mode artistFromParent takes the artist from the parent folder
    // ("Gold"). With folder mode that folder becomes the album. Masks may separate folders with
    // "\" or "/", and mask parts that the name lacks stay empty.
    struct Case {
        const char* file;
        const char* mask;
        bool folderMode;
        uint32_t level;
        bool artistFromParent;
        const char* artist;
        const char* title;
        const char* album;
        const char* genre;
        uint32_t trackNo;
    } cases[] = {
        {"/music/Pop/Abba/Gold/Waterloo - Abba - 03.mp3", "%t - %a - %n", false, 1, false, "Abba",
         "Waterloo", "", "", 3},
        {"/music/Pop/Abba/Gold/Waterloo - Abba - 03.mp3", "%t - %a - %n", true, 1, true, "Abba",
         "Waterloo", "Gold", "", 3},
        {"/music/Pop/Abba/Gold/Waterloo.mp3", "%t", true, 1, false, "", "Waterloo", "Gold", "", 0},
        {"/music/Pop/Abba/Gold/Waterloo.mp3", "%t", false, 1, true, "Gold", "Waterloo", "", "", 0},
        {"/videos/Rock/Clip.mkv", "%t", true, 2, true, "", "Clip", "", "Rock", 0},
        {"/music/Rock/Abba/Waterloo.mp3", "%g\\%a\\%t", false, 1, false, "Abba", "Waterloo", "",
         "Rock", 0},
        {"/music/Rock/Abba/Waterloo.mp3", "%g/%a/%t", false, 1, false, "Abba", "Waterloo", "",
         "Rock", 0},
        {"/music/x - y.mp3", "%a - %t - %n", false, 1, false, "x", "y", "", "", 0},
    };
    for (const Case& c : cases) {
        TaudioTag tag;
        tag.SetFilename(c.file);
        tag.ApplyPathMask(c.mask, c.folderMode, c.level, c.artistFromParent);
        EXPECT_EQ(tag.Artist(), c.artist) << c.file << " " << c.mask;
        EXPECT_EQ(tag.RealArtist(), c.artist) << c.file << " " << c.mask;
        EXPECT_EQ(tag.Title(), c.title) << c.file << " " << c.mask;
        EXPECT_EQ(tag.UpperTitle(), QString(c.title).toUpper());
        EXPECT_EQ(tag.Album(), c.album) << c.file << " " << c.mask;
        EXPECT_EQ(tag.GenreString(), c.genre) << c.file << " " << c.mask;
        EXPECT_EQ(tag.TrackNo(), c.trackNo) << c.file << " " << c.mask;
        // The genre name is mapped to an ID: "Rock" gives 17, and no genre gives 255.
        EXPECT_EQ(tag.GenreID(), QString(c.genre) == "Rock" ? 17u : 255u)
            << c.file << " " << c.mask;
    }

    // Empty values keep what the tag had; a CD track takes its own values.
    TaudioTag tag;
    tag.SetFilename("/music/ - Song.mp3");
    tag.SetArtist("Kept");
    // The empty artist part keeps "Kept", while the title part still sets "Song".
    tag.ApplyPathMask("%a - %t", false, 1, false);
    EXPECT_EQ(tag.Artist(), "Kept");
    EXPECT_EQ(tag.Title(), "Song");
    tag.SetFilename("/cd/Track01.cda");
    // A CD track takes its own values regardless of the mask and folder mode, so the album stays
    // empty.
    tag.ApplyPathMask("%a - %t", true, 1, true);
    EXPECT_EQ(tag.Artist(), "CD");
    EXPECT_EQ(tag.Album(), "");
}

TEST(AudioTagTest, WordListsAndModes) {
    QTemporaryDir dir;
    const QString file = dir.filePath("FeatKeywords.txt");
    const QStringList saved = ArtistSeparators();
    // Loading a missing file leaves the list as it was. Saving and then loading restores the saved
    // list over " X ".
    LoadArtistSeparators(dir.filePath("missing.txt"));
    EXPECT_EQ(ArtistSeparators(), saved);
    SaveArtistSeparators(file);
    SetArtistSeparators({" X "});
    LoadArtistSeparators(file);
    EXPECT_EQ(ArtistSeparators(), saved);

    const QStringList folders = CompilationFolders();
    EXPECT_EQ(folders, QStringList({"Compilations", "Sound Tracks", "Soundtracks"}));
    SaveCompilationFolders(dir.filePath("folders.txt"));
    SetCompilationFolders({});
    LoadCompilationFolders(dir.filePath("folders.txt"));
    EXPECT_EQ(CompilationFolders(), folders);

    EXPECT_EQ(GetCompilationMode(), 1);
    // Only modes 1 to 3 are stored; 0, 4 and -1 store 1. The last pass therefore leaves the
    // default 1 in place.
    for (auto [set, stored] : {std::pair{2, 2}, {3, 3}, {0, 1}, {4, 1}, {-1, 1}}) {
        SetCompilationMode(set);
        EXPECT_EQ(GetCompilationMode(), stored);
    }
    EXPECT_EQ(CSVDelimiter(), ',');
}

}  // namespace
