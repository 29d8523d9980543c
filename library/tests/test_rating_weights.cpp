// Rating-weight presets, rating-weighted random order, random-play rules,
// credit values.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>

#include "foundation/runtime/clock.h"
#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"
#include "library/rating_weights.h"

namespace {

using Weights = std::array<int32_t, 6>;

// Index i holds the weight for rating i; the display strings below list them from rating 5 down.
Weights WeightsOf(const TratingWeights& w) {
    Weights r{};
    for (int i = 0; i < 6; ++i) r[size_t(i)] = w.GetWeight(i);
    return r;
}

// A tag with only file, artist and media type set; audio unless told otherwise.
TaudioTagPtr Track(const QString& file, const QString& artist = QString(),
                   uint32_t mediaType = mtAudio) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetMediaType(mediaType);
    return tag;
}

// Returns the section as Name=Value lines in the order they were written.
QStringList SectionLines(const TMemIniFile& ini, const QString& section) {
    TStringList lines;
    ini.ReadSectionValues(section, lines);
    return lines.ToStringList();
}

// ---- Presets ---------------------------------------------------------------

TEST(RatingWeightsTest, Catalogue) {
    TratingWeightsList list;
    // The presets exist as soon as the list is built; the first eight and the last three are
    // pinned by value.
    ASSERT_EQ(list.Count(), 229);
    const std::vector<Weights> first = {
        {0, 0, 0, 0, 0, 100}, {0, 0, 0, 0, 2, 98},  {0, 0, 0, 0, 3, 97},  {0, 0, 0, 0, 6, 94},
        {0, 0, 0, 0, 12, 88}, {0, 0, 0, 0, 25, 75}, {0, 0, 0, 0, 50, 50}, {0, 0, 0, 2, 2, 97}};
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(WeightsOf(*list.GetPreset(int(i))), first[i]) << i;
    EXPECT_EQ(WeightsOf(*list.GetPreset(226)), Weights({6, 12, 12, 12, 25, 31}));
    EXPECT_EQ(WeightsOf(*list.GetPreset(227)), Weights({12, 12, 12, 12, 12, 38}));
    EXPECT_EQ(WeightsOf(*list.GetPreset(228)), Weights({12, 12, 12, 12, 25, 25}));
    // GetPreset returns null outside 0 .. 228, and a new list has no selection and is inactive.
    EXPECT_EQ(list.GetPreset(229), nullptr);
    EXPECT_EQ(list.GetPreset(-1), nullptr);
    EXPECT_EQ(list.SelectedIndex(), -1);
    EXPECT_EQ(list.GetSelected(), nullptr);
    EXPECT_FALSE(list.Active());

    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    // Rebuilding gives the same 229 presets with one change notification, not one per preset.
    list.BuildPresets();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Count(), 229);
}

TEST(RatingWeightsTest, SelectedIndex) {
    TratingWeightsList list;
    // Values past the last preset (229, 500) fall back to 0, negative ones store -1, and with no
    // presets even 0 stores -1.
    const struct {
        int32_t Value, Stored;
    } cases[] = {{3, 3}, {228, 228}, {229, 0}, {500, 0}, {-3, -1}, {-1, -1}, {0, 0}};
    for (const auto& c : cases) {
        list.SetSelectedIndex(c.Value);
        EXPECT_EQ(list.SelectedIndex(), c.Stored) << c.Value;
    }
    list.SetSelectedIndex(3);
    EXPECT_EQ(WeightsOf(*list.GetSelected()), Weights({0, 0, 0, 0, 6, 94}));
    list.Clear();
    list.SetSelectedIndex(0);
    EXPECT_EQ(list.SelectedIndex(), -1);
}

TEST(RatingWeightsTest, Settings) {
    TMemIniFile ini;
    TratingWeightsList list;
    list.LoadFromIni(ini, "Weights");
    // A section without keys gives preset 3 and inactive weights.
    EXPECT_EQ(list.SelectedIndex(), 3);
    EXPECT_FALSE(list.Active());
    list.SetActive(true);
    list.SetSelectedIndex(17);
    list.SaveToIni(ini, "Weights");
    EXPECT_EQ(SectionLines(ini, "Weights"), QStringList({"Active=1", "SelectedIndex=17"}));
    // An out-of-range stored index is treated as SetSelectedIndex treats it: 9999 loads as 0.
    ini.WriteInteger("Weights", "SelectedIndex", 9999);
    TratingWeightsList other;
    other.LoadFromIni(ini, "Weights");
    EXPECT_TRUE(other.Active());
    EXPECT_EQ(other.SelectedIndex(), 0);
}

TEST(RatingWeightsTest, DisplayStrings) {
    TratingWeightsList list;
    TStringList strings;
    strings.Add("old");
    int changes = 0;
    strings.SetOnChange([&](TObject*) { ++changes; });
    // The old content is replaced, with one change notification, by one line per preset; each
    // weight is shown as its percentage, rating 5 first, and each line's object is the preset it
    // shows.
    list.GetDisplayStrings(strings);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(strings.Count(), 229);
    EXPECT_EQ(strings[0], "5(100%), 4(0%), 3(0%), 2(0%), 1(0%), 0(0%)");
    EXPECT_EQ(strings[3], "5(94%), 4(6%), 3(0%), 2(0%), 1(0%), 0(0%)");
    EXPECT_EQ(strings[228], "5(25%), 4(25%), 3(12%), 2(12%), 1(12%), 0(12%)");
    EXPECT_EQ(strings.Objects(3), list.GetPreset(3));
}

// ---- Random rules and credit values -----------------------------------------

TEST(RandomRulesTest, Settings) {
    TMemIniFile ini;
    TdynamicRandomRules rules;
    rules.Enabled = true;
    rules.TrackMinutes = 1;
    // Loading resets missing keys to the defaults (off, 480, 60 and 100) and overrides values set
    // beforehand.
    rules.LoadFromIni(ini, "Rules");
    EXPECT_FALSE(rules.Enabled);
    EXPECT_EQ(rules.TrackMinutes, 480);
    EXPECT_EQ(rules.ArtistMinutes, 60);
    EXPECT_EQ(rules.MaxSearchDepth, 100);
    rules.Enabled = true;
    rules.ArtistMinutes = 15;
    rules.SaveToIni(ini, "Rules");
    EXPECT_EQ(SectionLines(ini, "Rules"), QStringList({"Enabled=1", "TrackMinutes=480",
                                                       "ArtistMinutes=15", "MaxSearchDepth=100"}));
}

TEST(CreditValuesTest, ValuesAndCosts) {
    TMemIniFile ini;
    ini.WriteInteger("Credits", "AudioValue", 0);
    ini.WriteInteger("Credits", "VideoValue", -2);
    ini.WriteInteger("Credits", "KaraokeValue", 4);
    TtagCreditValues credits;
    credits.SetVideoValue(7);
    // Stored values below 1 load as 1, so 0 and -2 both become 1, while karaoke keeps its stored
    // 4.
    credits.LoadFromIni(ini, "Credits");
    EXPECT_EQ(credits.AudioValue(), 1);
    EXPECT_EQ(credits.VideoValue(), 1);
    EXPECT_EQ(credits.KaraokeValue(), 4);

    TMemIniFile empty;
    TtagCreditValues kept;
    kept.SetVideoValue(7);
    kept.LoadFromIni(empty, "Credits");  // missing keys keep the values
    EXPECT_EQ(kept.VideoValue(), 7);
    kept.SaveToIni(empty, "Credits");
    EXPECT_EQ(SectionLines(empty, "Credits"),
              QStringList({"AudioValue=1", "VideoValue=7", "KaraokeValue=1"}));

    credits.SetAudioValue(2);
    credits.SetVideoValue(3);
    // Both karaoke types cost the karaoke value; streams, unknown media and values such as 32 and
    // 3 cost nothing.
    const struct {
        uint32_t MediaType;
        int32_t Cost;
    } costs[] = {{mtAudio, 2}, {mtVideo, 3},   {mtKaraoke, 4}, {mtKaraokeVideo, 4},
                 {mtURL, 0},   {mtUnknown, 0}, {32, 0},        {3, 0}};
    for (const auto& c : costs)
        EXPECT_EQ(credits.GetCreditValue(c.MediaType), c.Cost) << c.MediaType;
    EXPECT_EQ(credits.GetTagCreditValue(nullptr), 0);

    const TaudioTagPtr k1 = Track("/k/1.mkv", "", mtKaraokeVideo),
                       k2 = Track("/k/2.mkv", "", mtKaraokeVideo),
                       k3 = Track("/k/3.mkv", "", mtKaraokeVideo),
                       stream = Track("http://radio", "", mtURL);
    TStringList queued;
    // Only strings that carry a tag count; the stream costs 0 and "no tag" carries none, so the
    // total is 3 × 4 = 12.
    for (const auto& t : {k1, k2, k3, stream}) queued.AddObject(t->Filename(), t.get());
    queued.Add("no tag");
    EXPECT_EQ(credits.GetTotalCredits(queued), 3 * 4);

    // Three tracks at 2147483647 would pass the 32-bit range; the total is held at 2147483647.
    credits.SetKaraokeValue(2147483647);
    EXPECT_EQ(credits.GetTotalCredits(queued), 2147483647);
}

TEST(PlaylistChangeEventsTest, NotifiesInOrder) {
    TlistPlaylistChangeEventList events;
    TaudioTagList list;
    TObject owner;
    QStringList calls;
    int tagA = 0, tagB = 0;
    events.Add(
        MethodOf<TObject*, TaudioTagList*>(&calls, &tagA, [&](TObject* lists, TaudioTagList* l) {
            calls << QString("a %1 %2").arg(lists == &owner).arg(l == &list);
        }));
    events.Add(MethodOf<TObject*, TaudioTagList*>(&calls, &tagB,
                                                  [&](TObject*, TaudioTagList*) { calls << "b"; }));
    // Handlers run in the order they were added, each getting the owner and the list given to
    // Notify; "a 1 1" confirms both pointers.
    events.Notify(&owner, &list);
    EXPECT_EQ(calls, QStringList({"a 1 1", "b"}));
}

// ---- Random play ------------------------------------------------------------

struct RandomPlayTest : ::testing::Test {
    std::shared_ptr<TFakeClock> clock =
        std::make_shared<TFakeClock>(EncodeDate(2024, 5, 17) + EncodeTime(22, 0, 0, 0));
    TClockOverride over{clock};
    TdynamicTagInfoList stats;
    std::mt19937 engine{12345};
    std::vector<TaudioTagPtr> tags;
    TStringList source;

    void SetUp() override {
        stats.SetRandomDraw(
            [this](int range) { return std::uniform_int_distribution<int>(0, range - 1)(engine); });
    }
    // A track with a record rated Rating (no record for -2).
    TaudioTagPtr Add(const QString& file, int rating, const QString& artist = QString()) {
        tags.push_back(Track(file, artist));
        // A rating of -2 leaves the track without any record; -1 and up are stored.
        if (rating > -2) stats.SetFileRating(file, rating);
        // The source pairs each file name with its tag, which RatingWeightedOrder reads.
        source.AddObject(file, tags.back().get());
        return tags.back();
    }
    // Only for tracks that have a record.
    int RatingOf(const TaudioTagPtr& tag) { return stats.FindInfo(tag->Filename())->Rating(); }
};

TEST_F(RandomPlayTest, WeightedOrderTakesRatedClassesInProportion) {
    // 2000 tracks rated 4 or 5, then one each rated -2 to 3, which these weights leave out: 1 kept
    // + 2000 = 2001.
    for (int i = 0; i < 1000; ++i) {
        Add(QString("/m/4-%1.mp3").arg(i), 4);
        Add(QString("/m/5-%1.mp3").arg(i), 5);
    }
    for (int r = -2; r <= 3; ++r) Add(QString("/m/other%1.mp3").arg(r), r);
    TaudioTagList target;
    const TaudioTagPtr kept = Track("/m/kept.mp3");
    target.AddTag(kept);
    int changes = 0;
    target.SetOnChange([&](TObject*) { ++changes; });
    stats.RatingWeightedOrder(target, TratingWeights(0, 0, 0, 0, 6, 94), source);
    // RatingWeightedOrder appends without clearing target and notifies once for the whole batch.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(target.Count(), 2001);
    EXPECT_EQ(target.GetTag(0), kept);  // not cleared

    std::set<const TaudioTag*> seen;
    int left4 = 1000, left5 = 1000, both = 0, fives = 0;
    for (int i = 1; i < target.Count(); ++i) {
        const TaudioTagPtr tag = target.GetTag(i);
        EXPECT_TRUE(seen.insert(tag.get()).second);
        const int rating = RatingOf(tag);
        ASSERT_TRUE(rating == 4 || rating == 5);
        // Only picks made while both classes still had tracks count; after one class runs out, the
        // rest come from the other with no choice. Among the counted picks, the share of fives
        // must be 95/102 ≈ 0.93, within 0.03.
        if (left4 > 0 && left5 > 0) {
            ++both;
            fives += rating == 5;
        }
        (rating == 5 ? left5 : left4)--;
    }
    // 95 tickets against 7.
    EXPECT_NEAR(double(fives) / both, 95.0 / 102.0, 0.03);
}

TEST_F(RandomPlayTest, WeightZeroKeepsAClassOut) {
    const struct {
        Weights W;
        std::set<int> Ratings;
    } cases[] = {
        {{0, 0, 0, 0, 0, 100}, {5}},
        {{1, 0, 0, 0, 0, 0}, {0}},
        {{0, 50, -3, 50, 0, 0}, {1, 3}},
        {{0, 0, 0, 0, 0, 0}, {}},
        {{2000000000, 1, 1, 1, 1, 2000000000}, {0, 1, 2, 3, 4, 5}},
    };
    // Five tracks for each rating from -2 to 5; ratings -2 (no record) and -1 appear in no result.
    for (int r = -2; r <= 5; ++r)
        for (int i = 0; i < 5; ++i) Add(QString("/m/%1-%2.mp3").arg(r).arg(i), r);
    // A zero or negative weight (-3 for rating 2) keeps its rating out, all zeros give an empty
    // list, and weights whose sum passes the 32-bit range still include every rating, five tracks
    // each.
    for (const auto& c : cases) {
        TaudioTagList target;
        stats.RatingWeightedOrder(
            target, TratingWeights(c.W[0], c.W[1], c.W[2], c.W[3], c.W[4], c.W[5]), source);
        std::set<int> ratings;
        for (const TaudioTagPtr& tag : target.Items()) ratings.insert(RatingOf(tag));
        EXPECT_EQ(ratings, c.Ratings);
        EXPECT_EQ(target.Count(), int(c.Ratings.size()) * 5);
    }
}

struct RulesTest : RandomPlayTest {
    TaudioTagList list;
    TdynamicRandomRules rules;

    void SetUp() override {
        RandomPlayTest::SetUp();
        rules.Enabled = true;
    }
    // Played Hours ago.
    void PlayedAgo(const TaudioTagPtr& tag, double hours) {
        // Clock values count days, as hours / 24 shows: the play is recorded that far back, and
        // then the clock is restored.
        const TDateTime now = clock->Now();
        clock->SetNow(now - hours / 24);
        stats.TagPlayed(tag.get());
        clock->SetNow(now);
    }
    void Fill(const std::vector<TaudioTagPtr>& order) {
        for (const auto& t : order) list.AddTag(t);
        // Moves each given tag to position i of the random play order, searching only from i on,
        // so the order ends exactly as given.
        TrandomPointerList& play = list.PlayOrder();
        for (int i = 0; i < int(order.size()); ++i) {
            for (int j = i; j < play.GetCount(); ++j)
                if (play.GetAt(j) == order[size_t(i)]) play.Move(j, i);
        }
    }
    TaudioTagPtr Head() { return list.PlayOrder().GetAt(0); }
};

TEST_F(RulesTest, RecentlyPlayedTrackIsPushedBack) {
    const TaudioTagPtr seven = Add("/m/7h.mp3", 3), nine = Add("/m/9h.mp3", 3),
                       other = Add("/m/x.mp3", -2);
    PlayedAgo(seven, 7);
    PlayedAgo(nine, 9);
    Fill({seven, other, nine});
    // Seven, played 7 hours ago, counts as recent, and nine, at 9 hours, does not: the head seven
    // goes to the back and other takes its place, leaving other, nine, seven.
    EXPECT_TRUE(stats.ApplyRandomRules(list, rules));
    EXPECT_EQ(Head(), other);
    EXPECT_EQ(list.PlayOrder().GetAt(2), seven);

    // From other, nine, seven, the first move gives seven, other, nine.
    list.PlayOrder().Move(2, 0);
    list.PlayOrder().Move(2, 0);  // nine, seven, other
    ASSERT_EQ(Head(), nine);
    EXPECT_TRUE(stats.ApplyRandomRules(list, rules));
    // An acceptable head is left in place.
    EXPECT_EQ(Head(), nine);
}

TEST_F(RulesTest, RecentlyPlayedArtistIsPushedBack) {
    TStringList lookup;
    lookup.SetSorted(true);
    // Artist names compare without regard to case: the play of Queen also holds back QUEEN.
    const TaudioTagPtr played = Add("/m/q1.mp3", 3, "Queen"), next = Add("/m/q2.mp3", -2, "QUEEN"),
                       other = Add("/m/b.mp3", -2, "Blur"), third = Add("/m/c.mp3", -2, "Cure");
    lookup.AddObject(played->Filename(), played.get());
    // The lookup is present only while the play is recorded and is cleared before the rules run.
    stats.SetTagLookup(&lookup);
    PlayedAgo(played, 0.5);
    stats.SetTagLookup(nullptr);
    Fill({next, other, third});
    rules.ArtistMinutes = 20;
    // The play was 30 minutes ago: outside a 20-minute limit, so next stays at the head; inside 60
    // minutes, so next is pushed back and other leads.
    EXPECT_TRUE(stats.ApplyRandomRules(list, rules));
    EXPECT_EQ(Head(), next);
    rules.ArtistMinutes = 60;
    EXPECT_TRUE(stats.ApplyRandomRules(list, rules));
    EXPECT_EQ(Head(), other);
}

TEST_F(RulesTest, FewCandidatesAndSearchDepth) {
    std::vector<TaudioTagPtr> all;
    for (int i = 0; i < 10; ++i) {
        all.push_back(Add(QString("/m/%1.mp3").arg(i), 3));
        PlayedAgo(all.back(), 1);
    }
    EXPECT_FALSE(stats.ApplyRandomRules(list, rules));  // empty order
    // With one to three tracks, the rules succeed and lose nothing, even though every track is
    // recent.
    for (int count = 1; count <= 3; ++count) {
        TaudioTagList small;
        for (int i = 0; i < count; ++i) small.AddTag(all[size_t(i)]);
        EXPECT_TRUE(stats.ApplyRandomRules(small, rules)) << count;
        EXPECT_EQ(small.PlayOrder().GetCount(), count);
    }
    Fill(all);
    EXPECT_TRUE(stats.ApplyRandomRules(list, rules));  // every one tried within the depth
    rules.MaxSearchDepth = 3;
    // Depth 3 is below the ten tracks to try, and the call fails while keeping all ten.
    EXPECT_FALSE(stats.ApplyRandomRules(list, rules));
    EXPECT_EQ(list.PlayOrder().GetCount(), 10);
    // A 30-minute limit makes plays from an hour ago acceptable again.
    rules.TrackMinutes = 30;
    EXPECT_TRUE(stats.ApplyRandomRules(list, rules));
}

TEST_F(RulesTest, DrawsOutOfRangeAreHeldInRange) {
    // Every draw lands 5 past its range; the rules and the weighted order still work, and the
    // latter yields all three tracks.
    stats.SetRandomDraw([](int range) { return range + 5; });
    const TaudioTagPtr a = Add("/m/a.mp3", 3), b = Add("/m/b.mp3", 3), c = Add("/m/c.mp3", 3);
    for (const auto& t : {a, b, c}) PlayedAgo(t, 1);
    Fill({a, b, c});
    EXPECT_TRUE(stats.ApplyRandomRules(list, rules));
    TaudioTagList target;
    stats.RatingWeightedOrder(target, TratingWeights(1, 1, 1, 1, 1, 1), source);
    EXPECT_EQ(target.Count(), 3);
}

}  // namespace
