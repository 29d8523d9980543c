/*
 * Unit tests for the path, file, system, time, text, screen and cursor helpers declared in
 * utils.h, with one gtest suite per area. Most tests are tables of inputs and expected outputs
 * checked in a loop, and each input is streamed into the failure message so a failing row names
 * itself. File tests share a fixture that builds a fresh temporary folder before each test. The
 * drive and volume tests build their own device tree with symlinks, so the lookups run without
 * real hardware. Tests that change process-wide state, the application version and the cursor
 * owner, reset it before they end.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/runtime/exceptions.h"
#include "foundation/lists/string_list.h"
#include "foundation/services/utils.h"
#include "testsupport/test_support.h"

using testsupport::WriteFileBytes;

// ---- Paths ----------------------------------------------------------------

TEST(UtilsPaths, NormalizeFolderPath) {
    // Each row pairs an input path with its expected folder form. A leading "//" or "\\\\" is kept
    // as a two-slash prefix, so "///x" keeps two slashes, while runs of separators elsewhere
    // shrink to one and a "/" is appended.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"/a/b", "/a/b/"},
        {"/a/b/", "/a/b/"},
        {"/a//b", "/a/b/"},
        {"/a///b////", "/a/b/"},
        {"C:\\a\\\\b", "C:/a/b/"},  // backslashes read as "/"
        {"\\\\server\\share", "//server/share/"},
        {"//server//share", "//server/share/"},
        {"///x", "//x/"},
        {"/", "/"},
        {"rel", "rel/"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeFolderPath(c.in), QString(c.out)) << c.in;
}

// NormalizeUrlPath collapses repeated "/" and adds a trailing one but leaves "\\" untouched.
// SlashesToBackslashes is expected to turn each "\\" into "/".
TEST(UtilsPaths, UrlPathsKeepBackslashes) {
    EXPECT_EQ(NormalizeUrlPath("web//a\\b"), QString("web/a\\b/"));
    EXPECT_EQ(NormalizeUrlPath(""), QString());
    EXPECT_EQ(SlashesToBackslashes("C:\\x\\y.mp3"), QString("C:/x/y.mp3"));
}

// ParentFolder ignores one trailing separator before looking for the previous one, so "/a/b/c" and
// "/a/b/c/" share a parent. ExtractFileNameWithoutExt looks for a dot only in the last component,
// so the dot in the folder "m.d" is ignored.
TEST(UtilsPaths, ParentFolderAndFileName) {
    EXPECT_EQ(ParentFolder("/a/b/c"), QString("/a/b/"));
    EXPECT_EQ(ParentFolder("/a/b/c/"), QString("/a/b/"));
    EXPECT_EQ(ParentFolder("\\a\\b\\"), QString("/a/"));
    EXPECT_EQ(ParentFolder("name"), QString());
    EXPECT_EQ(ExtractFileNameWithoutExt("/music/Artist - Title.mp3"), QString("Artist - Title"));
    EXPECT_EQ(ExtractFileNameWithoutExt("C:\\m\\a.b.ogg"), QString("a.b"));
    EXPECT_EQ(ExtractFileNameWithoutExt("/m.d/noext"), QString("noext"));
}

// Before each test, a new temporary folder gets an empty "Sub" folder and five one-byte files: two
// ".mp3" files differing in case, a dot-prefixed one, a ".txt" file and one without an extension.
// They are written out of name order, so the order checked below comes from the sort inside
// FindFiles.
class UtilsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir d(dir.path());
        d.mkdir("Sub");
        WriteFileBytes(Path("b.MP3"), "x");
        WriteFileBytes(Path("a.mp3"), "x");
        WriteFileBytes(Path(".hidden.mp3"), "x");
        WriteFileBytes(Path("c.txt"), "x");
        WriteFileBytes(Path("noext"), "x");
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // QTemporaryDir removes the folder and its contents when the fixture is destroyed, so each
    // test starts from the same tree.
    QTemporaryDir dir;
};

TEST_F(UtilsFiles, SafeFileExistsAndDates) {
    EXPECT_TRUE(SafeFileExists(Path("a.mp3")));
    EXPECT_FALSE(SafeFileExists(Path("Sub")));  // a folder is no file
    EXPECT_FALSE(SafeFileExists(Path("missing")));
    EXPECT_FALSE(SafeFileExists(QString()));

    // A missing file or an empty name gives 0.0 rather than an error.
    EXPECT_EQ(GetFileDateTime(Path("missing")), 0.0);
    EXPECT_EQ(GetFileDateTime(QString()), 0.0);
    QFile f(Path("a.mp3"));
    // setFileTime needs an open file, so the file is opened first; the time set is a whole second.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)),
                              QFileDevice::FileModificationTime));
    f.close();
    // Reading the time back through GetFileDateTime and DateTimeToStamp must reproduce the time
    // set above, with a zero millisecond part.
    EXPECT_EQ(DateTimeToStamp(GetFileDateTime(Path("a.mp3"))), QString("20210304050607000"));
}

TEST_F(UtilsFiles, FindFiles) {
    TStringList list;
    EXPECT_EQ(FindFiles(dir.path(), "*.mp3", &list), 3);  // case-insensitive, hidden included
    // Entries come back as full paths, sorted by name ignoring case, so the dot-prefixed file
    // comes first.
    EXPECT_EQ(list.ToStringList(),
              QStringList({Path(".hidden.mp3"), Path("a.mp3"), Path("b.MP3")}));

    // "*" and "*.*" are every entry, "." and ".." counted but not listed.
    TStringList all;
    // The eight entries are the five files, "Sub", "." and "..". A trailing "/" on the folder
    // gives the same base path.
    EXPECT_EQ(FindFiles(dir.path() + "/", "*", &all), 8);
    // Only the six real entries are listed; "." and ".." count toward the return value only.
    EXPECT_EQ(all.Count(), 6);
    EXPECT_TRUE(all.ToStringList().contains(Path("Sub")));
    EXPECT_TRUE(all.ToStringList().contains(Path("noext")));
    // "*.*" matches the same entries as "*", including "noext" and "Sub", which have no dot. A
    // null list only counts.
    EXPECT_EQ(FindFiles(dir.path(), "*.*", nullptr), 8);

    EXPECT_EQ(FindFiles(dir.path(), "*.wav", nullptr), 0);
    // A folder that does not exist gives 0 instead of throwing.
    EXPECT_EQ(FindFiles(Path("missing"), "*", nullptr), 0);
    TStringList sub;
    // The mask is split into the folder "Sub" and the name filter "*". The empty subfolder yields
    // only "." and "..", hence a count of 2 and an empty list.
    EXPECT_EQ(FindFiles(dir.path(), "Sub\\*", &sub), 2);  // a folder part in the mask
    EXPECT_EQ(sub.Count(), 0);
}

TEST_F(UtilsFiles, ForceFolder) {
    EXPECT_TRUE(ForceFolder(Path("x/y/z")));
    EXPECT_TRUE(QFileInfo(Path("x/y/z")).isDir());
    EXPECT_TRUE(ForceFolder(Path("x/y/z")));  // exists: no error
    // This fails because "a.mp3" is a file, so no folder can be made beneath it.
    EXPECT_FALSE(ForceFolder(Path("a.mp3/inside")));
    // An empty path is refused rather than treated as the current folder.
    EXPECT_FALSE(ForceFolder(QString()));
}

TEST(UtilsSystem, SpecialFoldersEndInSlash) {
    // The folder constant maps onto a QStandardPaths location, and the result is normalized, so it
    // equals the library value plus a trailing "/".
    const QString config = GetSpecialFolderPath(CSIDL_APPDATA);
    EXPECT_EQ(config, NormalizeFolderPath(
                          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    EXPECT_TRUE(config.endsWith('/'));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), NormalizeFolderPath(QDir::homePath()));
    // A value with no mapping throws EOSError instead of returning an empty path.
    EXPECT_THROW(GetSpecialFolderPath(0x7fff), EOSError);
    EXPECT_EQ(GetWinampFolder(), QString());
}

TEST(UtilsSystem, OpticalDrivesAndVolumeSerials) {
    // Builds a tree shaped like the system's block-device and by-uuid folders. "block" holds three
    // optical entries and a disk, "dev" holds a device file for sr0 only, and "by-uuid" holds the
    // links that the serial lookup reads.
    QTemporaryDir dir;
    QDir d(dir.path());
    for (const char* sub : {"block/sr0", "block/sr10", "block/sr2", "block/sda", "dev", "by-uuid"})
        d.mkpath(sub);
    WriteFileBytes(dir.filePath("dev/sr0"), "");
    // Pairs are (device, mount point). sda1 is never picked up, because only "sr" entries are
    // looked for.
    const QList<QPair<QString, QString>> mounts = {
        {"/dev/sda1", "/"}, {"/dev/sr10", "/media/ten"}, {"/dev/sr0", "/media/cdrom"}};
    // Drives follow device order, by name length and then by text, so sr0 comes before sr10. Each
    // mount point gains a trailing "/".
    EXPECT_EQ(utils_detail::CollectCDDrives(dir.filePath("block"), mounts),
              QStringList({"/media/cdrom/", "/media/ten/"}));  // sr2 has no disc
    EXPECT_EQ(utils_detail::CollectCDDrives(dir.filePath("missing"), mounts), QStringList());

    // The relative links resolve against the by-uuid folder: this one leads to dev/sr0, and the
    // next to a path that does not exist.
    ASSERT_TRUE(QFile::link("../dev/sr0", dir.filePath("by-uuid/2023-01-02-03-04-05-00")));
    ASSERT_TRUE(QFile::link("../dev/nothing", dir.filePath("by-uuid/dead-beef")));
    EXPECT_EQ(utils_detail::UuidOfDevice(dir.filePath("by-uuid"), dir.filePath("dev/sr0")),
              QString("2023-01-02-03-04-05-00"));
    // sr1 does not exist and the broken link has no canonical target, so nothing matches.
    EXPECT_EQ(utils_detail::UuidOfDevice(dir.filePath("by-uuid"), dir.filePath("dev/sr1")),
              QString());
    EXPECT_EQ(utils_detail::UuidOfDevice(dir.filePath("by-uuid"), QString()), QString());

    EXPECT_EQ(GetVolumeSerialNumber(QString()), QString());
    EXPECT_EQ(GetVolumeSerialNumber(dir.filePath("no/such/root")), QString());
    TStringList drives;
    // The stale entry shows that GetCDDrives clears the list before filling it.
    drives.Add("stale");
    GetCDDrives(&drives);
    // On the real system, the list must equal the set found from the mounted volumes.
    EXPECT_EQ(drives.ToStringList(), GetCDDriveSet());
}

TEST(UtilsSystem, FileVersionTexts) {
    QTemporaryDir dir;
    const QString file = dir.filePath("tool");
    WriteFileBytes(file, "");
    EXPECT_EQ(GetFileVersionText(file, vsMjMnRlBd), QString());  // no version

    // The version is read from the first line of the ".version" file next to the target, and
    // trailing whitespace such as the newline is ignored.
    WriteFileBytes(file + ".version", "1.2.3.712\n");
    const struct {
        TversionStyle style;
        const char* text;
    } cases[] = {{vsMjMnRlBd, "1.2.3.712"}, {vsFormatMjMnRlBd, "1.2.3.712"},
                 {vsMjMnBd, "1.2.712"},     {vsMjMn, "1.2"},
                 {vsMjBd, "1.712"},         {vsMjMinYearMonthDay, "1.2 [3.07.12]"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFileVersionText(file, c.style), QString(c.text)) << c.text;

    WriteFileBytes(file + ".version", "4.5");
    // Missing parts read as 0.
    EXPECT_EQ(GetFileVersionText(file, vsMjMnRlBd), QString("4.5.0.0"));
    // Each of these is rejected: no digits, five parts, an empty part, a letter, a part above
    // 65535, a sign, and a part longer than five digits.
    for (const char* bad :
         {"", "1.2.3.4.5", "1..2", "x.1", "70000.1", "1.-2", "99999999999999999999"}) {
        WriteFileBytes(file + ".version", bad);
        EXPECT_EQ(GetFileVersionText(file, vsMjMnRlBd), QString()) << bad;
    }

    // The running program reports its own version.
    QCoreApplication::setApplicationVersion("0.1.0.2507");
    // For the running program's own file, the application version is used and not a ".version"
    // file: build 2507 splits into "25" and "07".
    EXPECT_EQ(GetFileVersionText(QCoreApplication::applicationFilePath(), vsMjMinYearMonthDay),
              QString("0.1 [0.25.07]"));
    // The version is cleared so that later tests read ".version" files again.
    QCoreApplication::setApplicationVersion(QString());
}

// ---- Time -----------------------------------------------------------------

TEST(UtilsTime, StampsRoundTrip) {
    // A leap day with 7 ms checks every field of the 17-digit stamp.
    const TDateTime t = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 7);
    EXPECT_EQ(DateTimeToStamp(t), QString("20240229235958007"));
    EXPECT_EQ(TimeToStamp(t), QString("235958007"));
    EXPECT_DOUBLE_EQ(StampToDateTime("20240229235958007"), t);
    EXPECT_DOUBLE_EQ(StampToDateTime("20240229"), EncodeDate(2024, 2, 29));  // missing parts are 0
    // Each bad stamp yields 0: a leap day in a non-leap year, letters in the month, month 13, hour
    // 25, and text with no digits.
    for (const char* bad :
         {"", "20230229000000000", "2024xx29000000000", "20241301", "20240101250000000", "abc"})
        EXPECT_EQ(StampToDateTime(bad), 0.0) << bad;
}

TEST(UtilsTime, SecondsAsText) {
    // Hours are not capped, as the 100-hour case shows; minutes and seconds are padded to two
    // digits.
    EXPECT_EQ(SecondsToHrMinSec(3725), QString("1:02:05"));
    // Without an hour field, minutes keep counting past 59.
    EXPECT_EQ(SecondsToMinSec(3725), QString("62:05"));
    EXPECT_EQ(SecondsToHrMinSec(0), QString("0:00:00"));
    EXPECT_EQ(SecondsToHrMinSec(360000), QString("100:00:00"));
    EXPECT_EQ(SecondsToMinSec(59), QString("0:59"));
}

// ---- Text -----------------------------------------------------------------

TEST(UtilsText, SmallTextRoutines) {
    // Tab, CR, LF and the other codes below 32 are dropped, while the space stays.
    EXPECT_EQ(RemoveControlChars(QString("a\tb\r\nc\x1f d")), QString("abc d"));
    EXPECT_EQ(CountSubstring("aaaa", "aa"), 3);  // overlapping
    // An empty substring counts as no matches.
    EXPECT_EQ(CountSubstring("abc", ""), 0);
    EXPECT_EQ(CountChar("a,b,,c", ','), 3);

    // PosFrom is 1-based both ways. A From below 2 searches from the start, 0 means not found, and
    // a From past the last possible match finds nothing.
    EXPECT_EQ(PosFrom("b", "abcabc", 0), 2);
    EXPECT_EQ(PosFrom("b", "abcabc", 2), 2);
    EXPECT_EQ(PosFrom("b", "abcabc", 3), 5);
    EXPECT_EQ(PosFrom("b", "abcabc", 6), 0);
    EXPECT_EQ(PosFrom("b", "abcabc", 99), 0);
    EXPECT_EQ(PosFrom("x", "abcabc", 1), 0);

    // Each item is wrapped in quotes with its inner quotes doubled, and an empty item still yields
    // a pair of quotes.
    EXPECT_EQ(QuoteAndJoin(TStringList(QStringList{"a", "say \"hi\"", ""})),
              QString("\"a\",\"say \"\"hi\"\"\",\"\""));
    EXPECT_EQ(QuoteAndJoin(TStringList()), QString());

    // Only ASCII letters and digits plus a fixed punctuation set are allowed. Space, dot, slash,
    // "*", a non-ASCII letter and empty text all fail.
    EXPECT_TRUE(IsValidShortNameText("AB_1~{x}!#$&'()-@^`"));
    for (const char* bad : {"", "a b", "a.b", "a/b", "a*", "\xc3\xa9"})
        EXPECT_FALSE(IsValidShortNameText(QString::fromUtf8(bad))) << bad;

    // Names match in any case but must match the whole text, so a doubled space fails.
    EXPECT_EQ(MediaKindFromText("audio"), 1);
    EXPECT_EQ(MediaKindFromText("VIDEO"), 2);
    EXPECT_EQ(MediaKindFromText("Url"), 4);
    EXPECT_EQ(MediaKindFromText("Karaoke"), 8);
    EXPECT_EQ(MediaKindFromText("karaoke video"), 16);
    EXPECT_EQ(MediaKindFromText("Karaoke  Video"), -1);
    EXPECT_EQ(MediaKindFromText(""), -1);

    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(10), 1024);
    // The result is 64-bit, so it holds values beyond 32 bits.
    EXPECT_EQ(PowerOfTwo(40), int64_t(1) << 40);
}

// Only the first single "&" is removed, while "&&" pairs are stepped over and kept, and a final
// "&" stays. In "&&&x" the first two form a pair, so the third is removed.
TEST(UtilsText, StripAmpersand) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"Rock && &Roll", "Rock && Roll"},
                 {"End&", "End&"},
                 {"&File", "File"},
                 {"a&&b", "a&&b"},
                 {"&&&x", "&&x"},
                 {"No amp", "No amp"},
                 {"&a&b", "a&b"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(StripAmpersand(c.in), QString(c.out)) << c.in;
}

// N counts the parts kept before the last one: N = 1 returns the last two parts. When there are
// fewer than N+1 delimiters, the whole text comes back, including a leading delimiter.
TEST(UtilsText, LastDelimitedParts) {
    EXPECT_EQ(LastDelimitedParts("a\\b\\c\\d", '\\', 1), QString("c\\d"));
    EXPECT_EQ(LastDelimitedParts("a\\b\\c\\d", '\\', 0), QString("d"));
    EXPECT_EQ(LastDelimitedParts("a\\b\\c\\d", '\\', 3), QString("a\\b\\c\\d"));
    EXPECT_EQ(LastDelimitedParts("a\\b\\c\\d", '\\', 9), QString("a\\b\\c\\d"));
    EXPECT_EQ(LastDelimitedParts("\\b", '\\', 0), QString("b"));
    EXPECT_EQ(LastDelimitedParts("\\b", '\\', 1), QString("\\b"));
    EXPECT_EQ(LastDelimitedParts("", '\\', 0), QString());
}

// Each placeholder takes the text up to the next literal from the mask, and the results are listed
// last placeholder first. When a literal is not found, the placeholder takes the rest of the text
// and later placeholders get nothing.
TEST(UtilsText, ParseMaskFields) {
    const struct {
        const char* text;
        const char* mask;
        QStringList lines;
    } cases[] = {
        {"Artist - Title", "%a - %t", {"%t=Title", "%a=Artist"}},
        {"01 Artist - Title", "%n %a - %t", {"%t=Title", "%a=Artist", "%n=01"}},
        {"Album\\07 - Song", "%l\\%n - %t", {"%t=Song", "%n=07", "%l=Album"}},
        {"[x] Title", "[x] %t", {"%t=Title"}},
        {"NoSeparator", "%a - %t", {"%t=", "%a=NoSeparator"}},
        {"AB", "%a%t", {"%t=", "%a=AB"}},
        {"anything", "no placeholders", {}},
        {"short", "a much longer literal %x", {"%x="}},
        {"tail%", "%a%", {"%a=tail%"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        ParseMaskFields(c.text, c.mask, list);
        EXPECT_EQ(list.ToStringList(), c.lines) << c.text << " / " << c.mask;
    }
}

TEST(UtilsText, ReplaceTags) {
    QString r;
    // Only the first tag is replaced, and its name matches in any case. Its inner text starts one
    // character after the name, so "<b>" gives empty inner text.
    EXPECT_TRUE(ReplaceTagOnce("x <b hello> y <B two>", "B", "[", r, "]"));
    EXPECT_EQ(r, QString("x [hello] y <B two>"));
    EXPECT_TRUE(ReplaceTagOnce("<b>", "B", "[", r, "]"));
    EXPECT_EQ(r, QString("[]"));
    EXPECT_FALSE(ReplaceTagOnce("no tag here", "B", "[", r, "]"));
    // When there is no tag, the result still receives the unchanged text.
    EXPECT_EQ(r, QString("no tag here"));
    EXPECT_FALSE(ReplaceTagOnce("<b unclosed", "B", "[", r, "]"));
    EXPECT_EQ(r, QString("<b unclosed"));

    // Every closed tag is replaced, and an unclosed one is left as written.
    EXPECT_EQ(ReplaceTags("x <b hello> y <B two> z", "B", "[", "]"),
              QString("x [hello] y [two] z"));
    // Replacement text that contains the tag is not scanned again.
    EXPECT_EQ(ReplaceTags("<b a><b c>", "B", "<b ", ">"), QString("<b a><b c>"));
    EXPECT_EQ(ReplaceTags("<b a", "B", "[", "]"), QString("<b a"));
}

TEST(UtilsText, UrlCoding) {
    // Both encoders keep only ASCII letters and digits and escape each UTF-8 byte of everything
    // else; they differ only in hex case.
    EXPECT_EQ(UrlEncode("A b/\xc3\xa9"), QString("A%20b%2f%c3%a9"));
    EXPECT_EQ(EncodeURLText("A b/\xc3\xa9"), QString("A%20b%2F%C3%A9"));
    // "+" stays as it is; it is not read as a space.
    EXPECT_EQ(UrlDecode("My%20Music%2FA+B"), QString("My Music/A+B"));
    EXPECT_EQ(UrlDecode("caf%C3%A9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(UrlDecode("caf%E9"), QString::fromUtf8("caf\xc3\xa9"));  // not UTF-8: Windows-1252
    // Two non-hex characters after "%" become a single space.
    EXPECT_EQ(UrlDecode("a%zzb"), QString("a b"));
    // A "%" without two characters after it stays.
    EXPECT_EQ(UrlDecode("x%4"), QString("x%4"));
    EXPECT_EQ(UrlDecode("x%"), QString("x%"));
    EXPECT_EQ(UrlDecode("%"), QString("%"));
    // Encoding and then decoding returns multi-byte text unchanged.
    EXPECT_EQ(UrlDecode(UrlEncode(QString::fromUtf8("\xe2\x80\x99 & \xf0\x9f\x8e\xb5"))),
              QString::fromUtf8("\xe2\x80\x99 & \xf0\x9f\x8e\xb5"));
}

// Named entities are the five XML ones, matched only in lower case and only with ";". Numeric
// ones, decimal or hex, need at least one digit, a ";", and a non-zero code point up to the
// Unicode limit outside the surrogate range; anything else stays as written.
TEST(UtilsText, DecodeEntities) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&#65;", "A"},
        {"&#233;", "\xc3\xa9"},
        {"Rock &amp; Roll", "Rock & Roll"},
        {"&lt;a&gt; &quot;q&quot; &apos;s&apos;", "<a> \"q\" 's'"},
        {"It&#8217;s", "It\xe2\x80\x99s"},
        {"&#x2019;&#X41;",
         "\xe2\x80\x99"
         "A"},
        {"&#127925;", "\xf0\x9f\x8e\xb5"},
        {"&#0000065;", "A"},  // leading zeros: any length
        {"&#;&#x;&#12a;&amp&#65", "&#;&#x;&#12a;&amp&#65"},
        {"&#0; &#55296; &#1114112; &#99999999999999999999;",
         "&#0; &#55296; &#1114112; &#99999999999999999999;"},
        {"&nbsp; & &&amp;", "&nbsp; & &&"},
        {"&AMP;", "&AMP;"},
        {"&#38;amp;", "&amp;"},  // decoded once only
        {"&", "&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeNumericEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// ---- Screens, cursor, actions ---------------------------------------------

TEST(UtilsScreens, GeometryHelpers) {
    // QRect's width is right minus left plus one, so these corners give a width of -4, clamped to
    // 0, and a height of 21.
    EXPECT_EQ(ClampedRectWidth(QRect(QPoint(10, 10), QPoint(5, 30))), 0);
    EXPECT_EQ(ClampedRectHeight(QRect(QPoint(10, 10), QPoint(5, 30))), 21);
    EXPECT_EQ(ClampedRectWidth(QRect(0, 0, 40, 30)), 40);
    EXPECT_EQ(ClampedRectHeight(QRect(0, 0, 40, -3)), 0);

    QScreen* primary = QGuiApplication::primaryScreen();
    // Index 0 is the first screen, or null when there is none, matching QList::value.
    EXPECT_EQ(MonitorByIndex(0, nullptr), QGuiApplication::screens().value(0));
    EXPECT_EQ(MonitorByIndex(-1, primary), primary);
    // Indexes out of range return the given default.
    EXPECT_EQ(MonitorByIndex(99, nullptr), nullptr);
}

TEST(UtilsScreens, ActionVisibility) {
    // A hidden QAction reports itself disabled; its own enabled state shows
    // once it is visible again.
    QAction action(nullptr);
    // Hiding with KeepEnabled false also disables the action.
    SetActionVisible(&action, false, false);
    EXPECT_FALSE(action.isVisible());
    action.setVisible(true);
    EXPECT_FALSE(action.isEnabled());
    // With KeepEnabled true, the action stays enabled while hidden.
    SetActionVisible(&action, false, true);
    EXPECT_FALSE(action.isVisible());
    action.setVisible(true);
    EXPECT_TRUE(action.isEnabled());
    action.setEnabled(false);
    // Showing enables the action, whatever its state before.
    SetActionVisible(&action, true, false);
    EXPECT_TRUE(action.isVisible());
    EXPECT_TRUE(action.isEnabled());
}

TEST(UtilsScreens, MouseCursorAndOwner) {
    // Returns the shape of the override cursor, or -1 when none is set.
    auto shape = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? int(c->shape()) : -1;
    };
    ShowMouseCursor(false);
    EXPECT_EQ(shape(), int(Qt::BlankCursor));
    ShowMouseCursor(false);  // hiding twice needs one show
    ShowMouseCursor(true);
    EXPECT_EQ(shape(), -1);
    // A show with nothing hidden leaves the override cursors alone.
    ShowMouseCursor(true);
    EXPECT_EQ(shape(), -1);

    int owner = 0, stranger = 0;
    // Once an owner is set, only calls that pass that owner take effect.
    SetCursorOwner(&owner);
    ShowMouseCursor(false, &stranger);
    EXPECT_EQ(shape(), -1);
    ShowMouseCursor(false, &owner);
    EXPECT_EQ(shape(), int(Qt::BlankCursor));
    // A null caller is ignored while an owner is set.
    ShowMouseCursor(true, nullptr);
    EXPECT_EQ(shape(), int(Qt::BlankCursor));
    ShowMouseCursor(true, &owner);
    EXPECT_EQ(shape(), -1);
    // Clearing the owner lets later code show and hide the cursor freely again.
    SetCursorOwner(nullptr);
}
