/*
 * Tests the text and timing helpers behind small displays. It covers clock and signed-seconds
 * formatting, a once-a-day switch, and the per-tick offsets of the banner and credits scrollers.
 * It also covers parsing of credits lines with a bracketed option prefix, placeholder expansion,
 * and which link schemes may be opened.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "skin/small_displays.h"

TEST(SmallDisplays, ClockTexts) {
    struct Row { const char* Text; TclockStyle Style; const char* Shown; };
    // cs12hr pads the hour to two places with a space and adds a single-letter suffix; cs12hr2
    // adds two letters and does not pad; midnight shows as 12, and text that is not a time passes
    // through.
    const Row table[] = {{"00:07", cs12hr2, "12:07am"}, {"12:30", cs12hr, "12:30p"}, {"13:05", cs12hr, " 1:05p"},
                         {"09:15", cs12hr, " 9:15a"},   {"23:59", cs12hr2, "11:59pm"}, {"13:05", cs24hr, "13:05"},
                         {"x", cs12hr, "x"}};
    for (const Row& r : table) EXPECT_EQ(ClockDisplayText(r.Text, r.Style), r.Shown) << r.Text;
    EXPECT_EQ(ToggleClockStyle(cs12hr), cs24hr);
    EXPECT_EQ(ToggleClockStyle(cs24hr), cs12hr);
    EXPECT_EQ(ToggleClockStyle(cs12hr2), cs12hr);
}

TEST(SmallDisplays, SecondsTexts) {
    struct Row { int Seconds; const char* Shown; };
    // A sign or space comes first, then minutes padded to two places and two-digit seconds;
    // INT_MIN is 2147483648 seconds, or 35791394 minutes and 8 seconds, with no overflow.
    const Row table[] = {{0, "  0:00"}, {-75, "- 1:15"}, {600, " 10:00"}, {5, "  0:05"}, {-3599, "-59:59"},
                         {INT_MIN, "-35791394:08"}};
    for (const Row& r : table) EXPECT_EQ(DigitalDisplayText(r.Seconds), r.Shown) << r.Seconds;
}

TEST(SmallDisplays, SwitchFiresOnceADay) {
    TdailySwitch on;
    on.Use = true;
    on.SetTime(QTime(8, 0));
    EXPECT_FALSE(on.Tick(QTime(7, 59)));
    // The switch fires on the first tick at or after its time and then stays quiet that day.
    EXPECT_TRUE(on.Tick(QTime(8, 0, 1)));
    EXPECT_FALSE(on.Tick(QTime(9, 0)));
    // A tick earlier than the set time clears the mark, so the next crossing fires again.
    EXPECT_FALSE(on.Tick(QTime(0, 1)));  // next day, below: mark cleared
    EXPECT_TRUE(on.Tick(QTime(8, 1)));
    on.Use = false;
    on.SetTime(QTime(10, 0));
    EXPECT_FALSE(on.Tick(QTime(11, 0)));
}

TEST(SmallDisplays, ScrollSteps) {
    // Banner: 10 pixels a step over a 35-pixel text.
    int offset = 0;
    std::vector<int> seen;
    // Each step moves left by 10, and once the offset passes the 35-pixel text it wraps: -30 - 10
    // = -40 becomes -40 + 35 = -5.
    for (int i = 0; i < 5; ++i) seen.push_back(offset = BannerStep(offset, 10, 35));
    EXPECT_EQ(seen, (std::vector<int>{-10, -20, -30, -5, -15}));
    // A zero-width text keeps the offset at 0, as a zero height does for the credits.
    EXPECT_EQ(BannerStep(-10, 10, 0), 0);
    // Credits: 0, -1, ..., -99, then 0.
    offset = 0;
    for (int i = 1; i < 100; ++i) EXPECT_EQ(offset = CreditsStep(offset, 100), -i);
    EXPECT_EQ(CreditsStep(offset, 100), 0);
    EXPECT_EQ(CreditsStep(0, 0), 0);
}

TEST(SmallDisplays, CreditsLineOptions) {
    // The bracketed prefix holds semicolon-separated key:value options; the default font size
    // comes from the second argument.
    TcreditsLine l = ParseCreditsLine("[FS:14;J:1]Centred", 9);
    EXPECT_EQ(l.Text, "Centred");
    EXPECT_EQ(l.FontSize, 14);
    EXPECT_EQ(l.Justify, 1);
    EXPECT_EQ(l.FontColor, 0);
    EXPECT_EQ(l.FontName, "");
    l = ParseCreditsLine("Plain [not] options", 9);
    EXPECT_EQ(l.Text, "Plain [not] options");
    EXPECT_FALSE(l.HasOptions);
    EXPECT_EQ(l.FontSize, 9);
    // Left lines start at 2 and right lines end at 198 (148 + 50); centred lines start at 73.
    EXPECT_EQ(CreditsLineX(l.Justify, 50, 200), 2);
    EXPECT_EQ(CreditsLineX(1, 50, 200), 73);
    EXPECT_EQ(CreditsLineX(2, 50, 200), 148);
    // Option keys ignore case, and the style letters b and u give bold and underline.
    l = ParseCreditsLine("[fn:Arial;fc:$FF;FP:bu;HL:https://example.org/a;J:2]Link", 9);
    EXPECT_EQ(l.FontName, "Arial");
    EXPECT_EQ(l.FontColor, 0xFF);
    EXPECT_EQ(l.FontStyle, (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(l.Hyperlink, "https://example.org/a");
    EXPECT_EQ(l.Justify, 2);
    // Bad values keep the defaults.
    l = ParseCreditsLine("[FS:huge;J:7;FC:zz]x", 9);
    EXPECT_EQ(l.FontSize, 9);
    EXPECT_EQ(l.Justify, 0);
    EXPECT_EQ(l.FontColor, 0);
    // An unclosed bracket leaves the line as plain text.
    EXPECT_EQ(ParseCreditsLine("[", 9).Text, "[");
    // Each placeholder is replaced only once, so the second %V% stays as it is; %V2% takes the
    // third argument and %A% the fourth.
    EXPECT_EQ(ExpandCreditsPlaceholders("%V% %V% %V2% %A%", "1.2", "1.2 (2026-12-12)", "Harmolina"),
              "1.2 %V% 1.2 (2026-12-12) Harmolina");
    // Only http, https and mailto links are accepted.
    for (const char* ok : {"http://a.org", "https://a.org/x?y", "mailto:me@a.org"})
        EXPECT_TRUE(IsOpenableLink(ok)) << ok;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "calc.exe", "ftp://a.org"})
        EXPECT_FALSE(IsOpenableLink(bad)) << bad;
}
