/*
 * Tests for the station list TurlList, where each station is one Name=URL text paired with a
 * shared audio track. The list is kept sorted by name and then by address, ignoring case, and is
 * mirrored into Tracks(). Counter counts OnChange callbacks, so the tests fix exactly how many
 * change notifications each operation raises. The operations covered are lookups, deletion,
 * loading from strings and files, saving, merging, assignment and the update bracket.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "foundation/lists/string_list.h"
#include "jukebox/url_list.h"
#include "library/audio_tag_list.h"
#include "testsupport/test_support.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Counts the OnChange callbacks of the bound list; a test sets Calls back to zero to ignore the
// changes made during its setup.
struct Counter {
    int Calls = 0;
    void Bind(TurlList& L) {
        L.SetOnChange([this](TurlList*) { ++Calls; });
    }
};

}  // namespace

TEST(UrlList, SetURLAddsSortedAndReplacesByNameIgnoringCase) {
    TurlList l;
    Counter c;
    c.Bind(l);
    l.SetURL("Zulu", "http://z/");
    l.SetURL("alpha", "http://a/");
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.GetName(0), "alpha");
    EXPECT_EQ(l.GetURL(1), "http://z/");
    EXPECT_EQ(c.Calls, 2);

    // Held before the rename, so the later comparison shows that SetURL updates the existing track
    // in place instead of making a new one.
    TaudioTagPtr held = l.GetTrack(0);
    l.SetURL("ALPHA", "http://a2/");
    ASSERT_EQ(l.Count(), 2);
    // The stored name takes the spelling of the latest call, while matching the name ignores case.
    EXPECT_EQ(l.GetName(0), "ALPHA");
    EXPECT_EQ(l.GetURLByName("alpha"), "http://a2/");
    EXPECT_EQ(l.GetTrack(0)->Filename(), "http://a2/");
    EXPECT_EQ(l.GetTrack(0)->Title(), "ALPHA");
    // 4 is the media type that MakeStationTrack gives every station track.
    EXPECT_EQ(l.GetTrack(0)->MediaType(), 4u);
    // The station keeps its track: a holder sees the new address.
    EXPECT_EQ(l.GetTrack(0), held);
    EXPECT_EQ(c.Calls, 3);
    EXPECT_EQ(l.Tracks().Count(), 2);
    EXPECT_EQ(l.Tracks().GetTag(0), l.GetTrack(0));
}

TEST(UrlList, LookupsAndOutOfRange) {
    TurlList l;
    l.SetURL("Jazz", "http://Radio.Example/Jazz");
    // Address lookups ignore case in every part of the URL, so both the host and the path match
    // here.
    EXPECT_EQ(l.FindNameByURL("HTTP://radio.example/jazz"), "Jazz");
    EXPECT_EQ(l.IndexOfURL("http://radio.example/JAZZ"), 0);
    EXPECT_EQ(l.GetTrackByURL("http://radio.example/jazz"), l.GetTrack(0));
    EXPECT_EQ(l.GetTrackByURL("http://other/"), nullptr);
    EXPECT_EQ(l.IndexOfURL("http://other/"), -1);
    // Indexes out of range on either side give an empty string or a null track instead of failing.
    EXPECT_EQ(l.GetName(1), "");
    EXPECT_EQ(l.GetURL(-1), "");
    EXPECT_EQ(l.GetTrack(5), nullptr);
    EXPECT_EQ(l.GetURLByName("none"), "");
    TStringList names;
    names.Add("old");
    // GetNames clears the target first, so "old" is gone from it.
    l.GetNames(names);
    EXPECT_EQ(names.ToStringList(), QStringList{"Jazz"});
}

TEST(UrlList, DeleteKeepsHeldTrackAndIgnoresBadIndex) {
    TurlList l;
    Counter c;
    c.Bind(l);
    l.SetURL("A", "u1");
    l.SetURL("B", "u2");
    TaudioTagPtr held = l.GetTrack(0);
    c.Calls = 0;
    // Bad indexes return before Changed is called, so the count stays zero.
    l.Delete(7);
    l.Delete(-1);
    EXPECT_EQ(c.Calls, 0);
    l.DeleteByName("a");
    EXPECT_EQ(c.Calls, 1);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.GetName(0), "B");
    // Erasing the entry dropped the list's reference, but the held shared pointer keeps the track
    // and its address alive.
    EXPECT_EQ(held->Filename(), "u1");
    EXPECT_EQ(l.Tracks().Count(), 1);
    l.DeleteByName("nothing");
    EXPECT_EQ(c.Calls, 1);
}

TEST(UrlList, LoadFromStringsCallsBackPerAdditionAndSplitsAtFirstEquals) {
    TurlList l;
    l.SetURL("Old", "x");
    Counter c;
    c.Bind(l);
    // The first line's second '=' stays in the address, and a line with no '=' becomes a name with
    // an empty address.
    l.LoadFromStrings({"b=http://h/?q=1", "NoAddress", "A=a"});
    // One for the clearing, one per line, one at the end.
    EXPECT_EQ(c.Calls, 5);
    ASSERT_EQ(l.Count(), 3);
    // A sorts before b because names are compared without regard to case.
    EXPECT_EQ(l.GetName(0), "A");
    EXPECT_EQ(l.GetName(1), "b");
    EXPECT_EQ(l.GetURL(1), "http://h/?q=1");
    EXPECT_EQ(l.GetName(2), "NoAddress");
    EXPECT_EQ(l.GetURL(2), "");
    EXPECT_EQ(l.Tracks().Count(), 3);
}

TEST(UrlList, EqualNamesSortByAddress) {
    TurlList l;
    // The names are equal ignoring case, so the address decides, also ignoring case: A comes
    // before b.
    l.LoadFromStrings({"x=b", "X=A"});
    EXPECT_EQ(l.GetURL(0), "A");
    EXPECT_EQ(l.GetURL(1), "b");
}

TEST(UrlList, FileRoundTripMergeAndMissingFile) {
    QTemporaryDir dir;
    const QString f = dir.filePath("internetradio.dat");
    TurlList l;
    l.SetURL("Rock", "http://rock/");
    l.SetURL("Jazz", "http://jazz/");
    ASSERT_TRUE(l.SaveToFile(f));
    // The file is saved in sorted order with CRLF line ends, whatever the insertion order was.
    EXPECT_EQ(ReadFileBytes(f), QByteArray("Jazz=http://jazz/\r\nRock=http://rock/\r\n"));

    TurlList m;
    m.SetURL("Keep", "k");
    // A missing file counts as success and leaves the list as it was.
    EXPECT_TRUE(m.LoadFromFile(dir.filePath("missing.dat")));
    EXPECT_EQ(m.Count(), 1);
    ASSERT_TRUE(m.LoadFromFile(f));
    EXPECT_EQ(m.Count(), 2);

    const QString extra = dir.filePath("extra.dat");
    ASSERT_TRUE(WriteFileBytes(extra, "rock=http://dup/\nPop=http://pop/\n"));
    Counter c;
    c.Bind(m);
    // "rock" matches Rock ignoring case, so it is skipped and the old address stays; the whole
    // merge raises a single change.
    m.MergeFromFile(extra);
    EXPECT_EQ(c.Calls, 1);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.GetURLByName("Rock"), "http://rock/");
    // Merged stations get their track at once.
    ASSERT_NE(m.GetTrackByURL("http://pop/"), nullptr);
    EXPECT_EQ(m.GetTrackByURL("http://pop/")->Title(), "Pop");
    EXPECT_EQ(m.Tracks().Count(), 3);
}

TEST(UrlList, AssignCopiesStationsWithNewTracksAndOneChange) {
    TurlList a;
    a.SetURL("One", "1");
    a.SetURL("Two", "2");
    TurlList b;
    b.SetURL("Gone", "g");
    Counter c;
    c.Bind(b);
    // The copy removes Gone and raises only one change, because the stations are added inside an
    // update bracket.
    b.Assign(&a);
    EXPECT_EQ(c.Calls, 1);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.GetName(1), "Two");
    ASSERT_NE(b.GetTrack(0), nullptr);
    // Each copied station gets a new track instead of sharing the source's track.
    EXPECT_NE(b.GetTrack(0), a.GetTrack(0));
    TStringList other;
    // TStringList is not a TurlList, so AssignTo falls back to the base class, which this test
    // expects to throw.
    EXPECT_ANY_THROW(other.Assign(&a));
}

TEST(UrlList, UpdateBracketDefersChangeAndNeverGoesBelowZero) {
    TurlList l;
    Counter c;
    c.Bind(l);
    l.BeginUpdate();
    l.SetURL("A", "1");
    l.SetURL("B", "2");
    EXPECT_EQ(c.Calls, 0);
    l.EndUpdate();
    EXPECT_EQ(c.Calls, 1);
    // An unmatched EndUpdate clamps the count at zero and still raises a change.
    l.EndUpdate();
    EXPECT_EQ(l.UpdateCount(), 0);
    EXPECT_EQ(c.Calls, 2);
}
