#pragma once
// Free routines against the platform and for small text jobs: screens and
// the mouse cursor, actions, files and folders, time stamps, version texts,
// URL and entity coding, mask-based matching. The routines on widgets (the
// folder browser, control positions and groups) are in ui/form_utils.h.
//
// Paths: "/" is the separator; a "\" in a path or mask is read as "/".
// Positions in texts are 1-based, 0 meaning "not found".
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "foundation/runtime/sysutils.h"

class QAction;
class QRect;
class QScreen;
class TStringList;

// ---- Screens, cursor, actions -------------------------------------------

// Screen Index of the application, or Default when Index is out of range.
QScreen* MonitorByIndex(int Index, QScreen* Default);

// The one object allowed to show or hide the mouse cursor; nullptr: anyone.
void SetCursorOwner(const void* Owner);
// Hides the cursor over the application's windows (a blank override cursor)
// or shows it again. Ignored when an owner is registered and Caller is not it.
void ShowMouseCursor(bool Show, const void* Caller = nullptr);

// Width and height, 0 when negative.
int ClampedRectWidth(const QRect& R);
int ClampedRectHeight(const QRect& R);

// Visible := Visible; Enabled := KeepEnabled or Visible.
void SetActionVisible(QAction* Action, bool Visible, bool KeepEnabled);

// ---- Files, folders, the system ------------------------------------------

// Empty stays empty; "\" is read as "/"; a trailing "/" is added; runs of
// "/" become one, except that a path beginning with "//" keeps them.
QString NormalizeFolderPath(const QString& Path);
// The same for a URL path: "\" is left alone.
QString NormalizeUrlPath(const QString& Path);
// A path with every "\" read as the separator "/".
QString SlashesToBackslashes(const QString& Path);
// Drops one trailing separator, then gives the folder part (with its
// trailing "/") of what remains.
QString ParentFolder(const QString& Path);
// The file name without folder and extension.
QString ExtractFileNameWithoutExt(const QString& FileName);
// True for an existing file (not a folder).
bool SafeFileExists(const QString& FileName);
// The modification time as local TDateTime; 0 when missing or on any error.
TDateTime GetFileDateTime(const QString& FileName);
// Every entry of Folder matching Mask (case-insensitive wildcards; "*.*" is
// every entry), hidden ones and folders included, in name order. Each one but
// "." and ".." is added to List (when given) as Folder + "/" + name. Returns
// the number of matches, "." and ".." included.
int FindFiles(const QString& Folder, const QString& Mask, TStringList* List);
// Creates the folder and all missing parents; true when it exists afterwards.
bool ForceFolder(const QString& Path);

// Shell folder identifiers the program asks for.
enum : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PROGRAMS = 0x0002,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_MYMUSIC = 0x000d,
    CSIDL_MYVIDEO = 0x000e,
    CSIDL_APPDATA = 0x001a,
    CSIDL_LOCAL_APPDATA = 0x001c,
    CSIDL_MYPICTURES = 0x0027,
    CSIDL_PROFILE = 0x0028,
};
// The folder of a CSIDL value with a trailing "/". EOSError for an unknown
// value or a folder the system does not have.
QString GetSpecialFolderPath(int CSIDL);

// Optical drives: the mount point (with a trailing "/") of every optical
// drive (/sys/block/sr*) that has a disc mounted, in device order. Drives
// without a mounted disc have no folder and are left out.
void GetCDDrives(TStringList* List);
QStringList GetCDDriveSet();
// The "serial number" of the volume holding Root: its file-system UUID in
// upper case, or "" when the volume has none (or Root is not on a volume).
QString GetVolumeSerialNumber(const QString& Root);
// No Winamp exists here: always "".
QString GetWinampFolder();

namespace utils_detail {
// GetCDDrives from a sysfs block folder and a mount table of
// (device, mount point) pairs.
QStringList CollectCDDrives(const QString& SysBlockDir,
                            const QList<QPair<QString, QString>>& Mounts);
// The name of the link in ByUuidDir that resolves to Device, upper-cased.
QString UuidOfDevice(const QString& ByUuidDir, const QString& Device);
}  // namespace utils_detail

// File version texts.
enum TversionStyle { vsMjMnRlBd, vsMjMnBd, vsMjMn, vsMjBd, vsFormatMjMnRlBd, vsMjMinYearMonthDay };
// The version of a file: the program's own version for the running program,
// else the first line of the file "<FileName>.version" ("1.2.3.4"; missing
// parts are 0). "" when neither gives a version.
QString GetFileVersionText(const QString& FileName, TversionStyle Style);

// ---- Time ---------------------------------------------------------------

QString DateTimeToStamp(TDateTime T);  // "yyyymmddhhmmsszzz"
QString TimeToStamp(TDateTime T);      // "hhmmsszzz"
// The date-time of a stamp; 0 when the parts are no valid date and time.
TDateTime StampToDateTime(const QString& S);
QString SecondsToHrMinSec(int64_t S);  // "1:02:05"
QString SecondsToMinSec(int64_t S);    // "62:05"

// ---- Text ---------------------------------------------------------------

QString RemoveControlChars(const QString& S);
// Occurrences of Sub in S, overlapping ones included (0 for an empty Sub).
int CountSubstring(const QString& S, const QString& Sub);
int CountChar(const QString& S, QChar C);
// 1-based position of Sub in S at or after From (From below 2: from the
// start); 0 when absent.
int PosFrom(const QString& Sub, const QString& S, int From);
// Every line in double quotes (inner quotes doubled), joined with ",".
QString QuoteAndJoin(const TStringList& List);
// Not empty, and only letters, digits and ! # $ & ' ( ) - @ ^ _ ` { } ~.
bool IsValidShortNameText(const QString& S);
// Without its first "&" that is neither last nor part of a doubled "&&".
QString StripAmpersand(const QString& Caption);
// The last N + 1 delimited parts of S (all of S when it has fewer).
QString LastDelimitedParts(const QString& S, QChar Delimiter, int N);
// Matches Text against a mask of literals and "%x" placeholders and adds one
// line "%x=value" per placeholder to List, the last placeholder first.
void ParseMaskFields(const QString& Text, const QString& Mask, TStringList& List);
// Replaces the first tag "<TAGNAME ...>" (any case) by Before + its inner
// text + After. False (and Result = Text) when there is no such tag.
bool ReplaceTagOnce(const QString& Text, const QString& TagName, const QString& Before,
                    QString& Result, const QString& After);
// The same for every such tag.
QString ReplaceTags(const QString& Text, const QString& TagName, const QString& Before,
                    const QString& After);
// Letters and digits kept; every other UTF-8 byte as "%" + lower-case hex.
QString UrlEncode(const QString& S);
// Every "%" + two hexadecimal digits becomes that byte ("%" + two other
// characters a blank; a "%" too close to the end stays); the bytes are read
// as UTF-8 when valid, else Windows-1252.
QString UrlDecode(const QString& S);
// Letters and digits kept; every other UTF-8 byte as "%" + upper-case hex.
QString EncodeURLText(const QString& Text);
// Decodes &amp; &lt; &gt; &quot; &apos; and numeric entities (&#233;,
// &#x2019;) of any length; anything else, and invalid code points, stay.
QString DecodeNumericEntities(const QString& S);

// "Audio" 1, "Video" 2, "URL" 4, "Karaoke" 8, "Karaoke Video" 16 (any case);
// -1 for any other text.
int MediaKindFromText(const QString& S);
// 2 to the power N for N from 0 to 62; 0 outside.
int64_t PowerOfTwo(int N);
