/*
 * Tests the track-list display settings and the format-string container. The first test checks the
 * defaults, that an out-of-range sort value falls back to the title sort both from a setter and
 * from an ini value, and that loading an empty section applies load defaults with one
 * notification. The second checks change notifications, BeginUpdate and EndUpdate batching, and an
 * ini round trip into a fresh object. The third checks lookups by key and by name, ini load and
 * save, the reset notification, Assign and index errors.
 */
#include <gtest/gtest.h>

#include "foundation/formats/ini_files.h"
#include "touch/format_strings_container.h"
#include "touch/track_list_display_settings.h"

namespace {

// Counts only the OnChange calls whose sender is this object, so each test can check how many
// notifications a call raised.
struct Tsettings : TtagListDisplaySettings {
    Tsettings() {
        SetOnChange([this](TObject* Sender) { Changes += Sender == this; });
    }
    int Changes = 0;
};

TEST(TrackListDisplaySettings, DefaultsAndClamps) {
    Tsettings s;
    EXPECT_EQ(s.UnknownArtistString(), "");
    EXPECT_FALSE(s.DisplayTrackNumbers());
    EXPECT_FALSE(s.DisplayTrackDetails());
    EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackTitle);
    // The sort is set to filename before each bad value, so the fallback shows as title again
    // rather than a value that never changed.
    for (int value : {-1, 15, 255, 1000}) {
        s.SetSortNoTrackNumbers(tstTrackFilename);
        s.SetSortNoTrackNumbers(value);
        EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackTitle) << value;
    }
    s.SetSortNoTrackNumbers(tstiTunesID);
    EXPECT_EQ(s.SortNoTrackNumbers(), tstiTunesID);

    TMemIniFile ini;
    s.Changes = 0;
    // Loading fills every field even from an empty section, and the load defaults differ from a
    // fresh object's: track numbers turn on.
    s.LoadFromIniFile(ini, "TrackListDisplaySettings");  // an empty section
    EXPECT_EQ(s.Changes, 1);
    EXPECT_TRUE(s.DisplayTrackNumbers());
    EXPECT_FALSE(s.DisplayTrackDetails());
    EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackTitle);
    // A number outside the range and text that is not a number both end up as the title sort.
    ini.WriteString("Q", "SortNoTrackNumbers", "99");
    s.LoadFromIniFile(ini, "Q");
    EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackTitle);
    ini.WriteString("Q", "SortNoTrackNumbers", "junk");
    s.LoadFromIniFile(ini, "Q");
    EXPECT_EQ(s.SortNoTrackNumbers(), tstTrackTitle);
}

TEST(TrackListDisplaySettings, ChangesAndRoundTrip) {
    Tsettings s;
    s.SetUnknownArtistString("");
    EXPECT_EQ(s.Changes, 1);  // same value still reports
    // Inside the update bracket none of the three setters notifies; the matching EndUpdate sends a
    // single notification for all of them.
    s.BeginUpdate();
    s.SetUnknownArtistString("[no artist]");
    s.SetDisplayTrackDetails(true);
    s.SetSortNoTrackNumbers(tstTrackFilename);
    EXPECT_EQ(s.Changes, 1);
    s.EndUpdate();
    EXPECT_EQ(s.Changes, 2);
    s.EndUpdate();  // unmatched
    // The count does not go below zero, yet the unmatched EndUpdate still notifies.
    EXPECT_EQ(s.UpdateCount(), 0);
    EXPECT_EQ(s.Changes, 3);

    TMemIniFile ini;
    s.SaveToIniFile(ini, "QueueListDisplaySettings");
    // The sort is saved as its number, so tstTrackFilename is written as "12".
    EXPECT_EQ(ini.ReadString("QueueListDisplaySettings", "SortNoTrackNumbers", ""), "12");
    Tsettings t;
    t.LoadFromIniFile(ini, "QueueListDisplaySettings");
    EXPECT_EQ(t.UnknownArtistString(), "[no artist]");
    EXPECT_TRUE(t.DisplayTrackDetails());
    EXPECT_FALSE(t.DisplayTrackNumbers());
    EXPECT_EQ(t.SortNoTrackNumbers(), tstTrackFilename);
}

TEST(FormatStringContainer, KeysNamesAndIni) {
    TformatStringContainer c;
    EXPECT_EQ(c.Items().GetFormatByName("x"), "");
    auto add = [&](const QString& name, const QString& format) {
        TformatStringItem* item = c.Items().Add();
        item->SetNiceName(name);
        item->SetFormatString(format);
    };
    add("Track List", "%2");
    add("Track-List", "%1");
    add("Queue", "%6. %2");
    // The key "tracklist" finds the first item, "Track List", while name lookup ignores case but
    // still needs the exact hyphen.
    EXPECT_EQ(c.Items().GetFormatByKey("tracklist"), "%2");
    EXPECT_EQ(c.Items().GetFormatByName("TRACK-LIST"), "%1");
    EXPECT_EQ(c.Items().GetFormatByName("TrackList"), "");

    TMemIniFile ini;
    // The one ini key "TrackList" sets the first two items, and the item with no value in the
    // section keeps its format.
    ini.WriteString("FormatStrings", "TrackList", "%3");
    c.LoadFromIniFile(ini, "FormatStrings");
    EXPECT_EQ(c.Items().GetItem(0)->formatString(), "%3");
    EXPECT_EQ(c.Items().GetItem(1)->formatString(), "%3");
    EXPECT_EQ(c.Items().GetItem(2)->formatString(), "%6. %2");  // default kept
    c.Items().GetItem(2)->SetFormatString("%2");
    c.SaveToIniFile(ini, "FormatStrings");
    EXPECT_EQ(ini.ReadString("FormatStrings", "Queue", ""), "%2");

    int resets = 0;
    c.SetOnResetDefaults([&](TObject* Sender) { resets += Sender == &c; });
    c.ResetDefaults();
    EXPECT_EQ(resets, 1);

    // Assign copies both name and format into a lone item; assigning an item to a container
    // throws, as does index 3 past the three items.
    TformatStringItem copy;
    copy.Assign(c.Items().GetItem(0));
    EXPECT_EQ(copy.NiceName(), "Track List");
    EXPECT_EQ(copy.formatString(), "%3");
    TformatStringContainer other;
    EXPECT_ANY_THROW(other.Assign(c.Items().GetItem(0)));
    EXPECT_ANY_THROW(c.Items().GetItem(3));
}

}  // namespace
