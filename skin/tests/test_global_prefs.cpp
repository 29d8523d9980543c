/*
 * Tests the global preferences object: its defaults, the clamping of values loaded from ini
 * sections, the rounding of key width, and a save and load round trip. Listeners register as
 * object-and-method pairs and are called by setters, by loading and by the outermost EndUpdate.
 * Two setters never notify. A bitmap lookup needs an attached container and an index inside it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <limits>

#include "foundation/formats/ini_files.h"
#include "skin/bitmap_container.h"
#include "skin/global_prefs.h"

namespace {

// Counts calls from either method. The two methods let one object be registered twice and lose
// only one registration on removal.
struct Tlistener {
    int Calls = 0;
    void Changed(TObject*) { ++Calls; }
    void Other(TObject*) { ++Calls; }
};

}  // namespace

TEST(GlobalPrefs, DefaultsAndGetters) {
    TglobalPrefs p;
    EXPECT_EQ(p.KeySize(), 60);
    EXPECT_DOUBLE_EQ(p.KeyWidthRatio(), 1.0);
    EXPECT_EQ(p.SingleClickMultiSelectDelay(), 500);
    EXPECT_FALSE(p.SingleClickMultiSelect());
    EXPECT_FALSE(p.NoStars());
    // Key width is KeySize × KeyWidthRatio, here 60 × 1.0.
    EXPECT_EQ(p.GetKeyWidth(), 60);
    EXPECT_EQ(p.GetItemHeight(), 20);
    // The item height of 20 holds only until a callback is set; after that the callback's value is
    // returned.
    p.SetOnGetItemHeight([] { return 37; });
    EXPECT_EQ(p.GetItemHeight(), 37);
    EXPECT_EQ(p.ListStyle().FontContainer, nullptr);
    EXPECT_EQ(p.ListStyle().CornerRadius, 0);
}

TEST(GlobalPrefs, LoadedValuesAreClamped) {
    const struct {
        const char* Section;
        const char* Key;
        const char* Text;
        int KeySize;
        double Ratio;
    } cases[] = {
        {"OnScreenKeyboards", "KeySize", "10", 20, 1.0},
        {"OnScreenKeyboards", "KeySize", "-5", 20, 1.0},
        {"OnScreenKeyboards", "KeySize", "20", 20, 1.0},
        {"OnScreenKeyboards", "KeySize", "75", 75, 1.0},
        {"OnScreenKeyboards", "KeyWidthRatio", "0.5", 60, 1.0},
        {"OnScreenKeyboards", "KeyWidthRatio", "12", 60, 10.0},
        {"OnScreenKeyboards", "KeyWidthRatio", "1,5", 60, 1.5},
        {"OnScreenKeyboards", "KeyWidthRatio", "2.25", 60, 2.25},
        {"OnScreenKeyboards", "KeyWidthRatio", "wide", 60, 1.0},
        {"OnScreenKeyboards", "KeyWidthRatio", "nan", 60, 1.0},
        {"OnScreenKeyboards", "KeyWidthRatio", "100", 60, 10.0},
    };
    // Each row loads one key into fresh preferences. A KeySize below 20 becomes 20, and the ratio
    // is held between 1.0 and 10.0. A comma is accepted as the decimal mark, and text that is not
    // a number, "nan" included, leaves the default 1.0.
    for (const auto& c : cases) {
        TMemIniFile ini;
        ini.WriteString(c.Section, c.Key, c.Text);
        TglobalPrefs p;
        p.LoadFromIni(ini);
        EXPECT_EQ(p.KeySize(), c.KeySize) << c.Key << "=" << c.Text;
        EXPECT_DOUBLE_EQ(p.KeyWidthRatio(), c.Ratio) << c.Key << "=" << c.Text;
    }
}

TEST(GlobalPrefs, KeyWidthRoundsHalfToEven) {
    TglobalPrefs p;
    // 60 × 1.875 = 112.5 goes to the even 112.
    p.SetKeyWidthRatio(1.875);
    EXPECT_EQ(p.GetKeyWidth(), 112);  // 112.5
    p.SetKeySize(61);
    EXPECT_EQ(p.GetKeyWidth(), 114);  // 114.375
    // A product past the int32 range is capped at its maximum.
    p.SetKeySize(std::numeric_limits<int32_t>::max());
    p.SetKeyWidthRatio(10.0);
    EXPECT_EQ(p.GetKeyWidth(), std::numeric_limits<int32_t>::max());
}

TEST(GlobalPrefs, LoadingNotifiesOnceAndEmptySettingsGiveDefaults) {
    TglobalPrefs p;
    Tlistener l;
    int onChange = 0;
    p.SetOnChange([&](TObject* Sender) {
        EXPECT_EQ(Sender, &p);
        ++onChange;
    });
    p.AddChangeEvent(&l, &Tlistener::Changed);
    TMemIniFile empty;
    // Loading fires OnChange, with the preferences as sender, and each listener once for the whole
    // load, even when nothing is read.
    p.LoadFromIni(empty);
    EXPECT_EQ(l.Calls, 1);
    EXPECT_EQ(onChange, 1);
    EXPECT_TRUE(p.KeyboardsEnabled());
    EXPECT_EQ(p.KeySize(), 60);
    EXPECT_EQ(p.SingleClickMultiSelectDelay(), 500);
}

TEST(GlobalPrefs, SaveAndLoadRoundTrip) {
    TglobalPrefs a;
    a.SetSingleClickMultiSelect(true);
    a.SetSingleClickMultiSelectDelay(750);
    a.SetKeySize(72);
    a.SetKeyWidthRatio(1.5);
    a.SetKeyboardsEnabled(false);
    a.SetNoStars(true);
    TMemIniFile ini;
    a.SaveToIni(ini);
    // The ratio is written with a point as decimal mark. Keyboard values go in OnScreenKeyboards
    // and the delay goes in Preferences.
    EXPECT_EQ(ini.ReadString("OnScreenKeyboards", "KeyWidthRatio", ""), "1.5");
    EXPECT_EQ(ini.ReadString("Preferences", "SingleClickMultiSelectDelay", ""), "750");
    TglobalPrefs b;
    b.LoadFromIni(ini);
    EXPECT_TRUE(b.SingleClickMultiSelect());
    EXPECT_EQ(b.SingleClickMultiSelectDelay(), 750);
    EXPECT_EQ(b.KeySize(), 72);
    EXPECT_DOUBLE_EQ(b.KeyWidthRatio(), 1.5);
    EXPECT_FALSE(b.KeyboardsEnabled());
    EXPECT_TRUE(b.NoStars());
    EXPECT_TRUE(GlobalNoStars());
    b.SetNoStars(false);
    // GlobalNoStars follows the setter, so the change on b shows up globally.
    EXPECT_FALSE(GlobalNoStars());
}

TEST(GlobalPrefs, WhichSettersNotify) {
    TglobalPrefs p;
    Tlistener l;
    p.AddChangeEvent(&l, &Tlistener::Changed);
    p.SetSingleClickMultiSelectDelay(100);
    p.SetNoStars(true);
    p.SetNoStars(false);
    // The delay and NoStars setters change values without notifying.
    EXPECT_EQ(l.Calls, 0);
    p.SetKeySize(80);
    p.SetKeyWidthRatio(2);
    p.SetKeyboardsEnabled(true);
    p.SetSingleClickMultiSelect(true);
    p.SetKeyColor(clRed);
    p.SetPanelColor(clBlue);
    p.SetBitmap(QImage(2, 2, QImage::Format_ARGB32));
    p.SetFontContainer(nullptr);
    // The other eight setters notify once each. SetKeyColor is read back through ButtonColor.
    EXPECT_EQ(l.Calls, 8);
    EXPECT_EQ(p.ButtonColor(), clRed);
    EXPECT_EQ(p.PanelColor(), clBlue);
}

TEST(GlobalPrefs, UpdatesCollapseAndNeverGoBelowZero) {
    TglobalPrefs p;
    Tlistener l;
    p.AddChangeEvent(&l, &Tlistener::Changed);
    p.BeginUpdate();
    p.BeginUpdate();
    p.SetKeySize(30);
    p.SetKeyColor(clRed);
    p.EndUpdate();
    // While updates are open, changes are held back. The outermost EndUpdate reports them once.
    EXPECT_EQ(l.Calls, 0);
    p.EndUpdate();
    EXPECT_EQ(l.Calls, 1);
    p.EndUpdate();  // surplus: stays at 0 and notifies
    EXPECT_EQ(p.UpdateCount(), 0);
    EXPECT_EQ(l.Calls, 2);
    p.SetKeySize(31);
    EXPECT_EQ(l.Calls, 3);
}

TEST(GlobalPrefs, RemovingOneListenerLeavesTheOthers) {
    TglobalPrefs p;
    Tlistener a, b;
    p.AddChangeEvent(&a, &Tlistener::Changed);
    p.AddChangeEvent(&b, &Tlistener::Changed);
    p.AddChangeEvent(&a, &Tlistener::Other);
    // Removal matches both the object and the method, so only that one registration goes.
    p.RemoveChangeEvent(&a, &Tlistener::Changed);
    p.SetKeySize(40);
    EXPECT_EQ(a.Calls, 1);  // its other method still hears
    EXPECT_EQ(b.Calls, 1);  // the same method of another object still hears
    p.RemoveChangeEvent(&b, &Tlistener::Changed);
    p.RemoveChangeEvent(&a, &Tlistener::Other);
    p.SetKeySize(41);
    EXPECT_EQ(a.Calls, 1);
    EXPECT_EQ(b.Calls, 1);
    EXPECT_EQ(p.ListenerCount(), 0);
}

TEST(GlobalPrefs, HasBitmapNeedsAContainerAndAnItem) {
    TglobalPrefs p;
    EXPECT_FALSE(p.HasBitmap(0));
    TbitmapContainer container;
    container.Items().Add();
    container.Items().Add();
    p.SetBitmapContainer(&container);
    EXPECT_TRUE(p.HasBitmap(0));
    EXPECT_TRUE(p.HasBitmap(1));
    EXPECT_FALSE(p.HasBitmap(2));
    EXPECT_FALSE(p.HasBitmap(-1));
    // The container is declared after p and is destroyed first, so p is detached from it here.
    p.SetBitmapContainer(nullptr);
}
