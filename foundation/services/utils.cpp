/*
 * Implements small helpers used across the program: path normalization and file listing, lookups
 * for special folders, optical drives and volume serials, version text, date stamps, text scanning
 * and encoding, and cursor and action state. Folder paths are first given "/" separators by
 * StoredFileName and then collapsed by NormalizeSlashPath. The drive and serial lookups call
 * utils_detail functions that take the block-device and by-uuid folders as arguments. The cursor
 * helpers share two file-level globals, the current owner and whether the cursor is hidden, and
 * they do nothing without a QGuiApplication.
 */
#include "foundation/services/utils.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>

#include "foundation/formats/file_names.h"
#include "foundation/runtime/clock.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/text_encoding.h"

namespace {

// Takes uint so that both uchar bytes and char16_t code units can be passed. Only ASCII letters
// and digits count, whatever the locale.
bool IsAsciiLetterOrDigit(uint c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Returns the value of one hex digit in either case, or -1 so that callers can reject the
// character.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Works on UTF-8 bytes, so one non-ASCII character becomes two to four "%XX" groups. Every byte
// except an ASCII letter or digit is escaped, including "-", "." and "_".
QString PercentEncode(const QString& S, bool UpperHex) {
    static const char lower[] = "0123456789abcdef";
    static const char upper[] = "0123456789ABCDEF";
    const char* digits = UpperHex ? upper : lower;
    const QByteArray bytes = S.toUtf8();
    QByteArray out;
    // Reserves the worst case of three output bytes per input byte.
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto b = uchar(ch);
        if (IsAsciiLetterOrDigit(b)) {
            out += char(b);
        } else {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    // The output is pure ASCII, so Latin-1 reads it exactly.
    return QString::fromLatin1(out);
}

// Paths with "/" separators: a trailing "/" and runs of "/" as one, except
// for a leading "//".
QString NormalizeSlashPath(const QString& Path) {
    // Empty input stays empty instead of becoming "/".
    if (Path.isEmpty()) return Path;
    const bool network = Path.startsWith(QLatin1String("//"));
    QString out;
    out.reserve(Path.size() + 2);
    // The seed "/" lets the input's first "/" through without collapsing, which leaves "//". For
    // "///x", the third slash is then collapsed, giving "//x/".
    if (network) out += '/';
    for (const QChar c : Path) {
        // A "/" is skipped when the output already ends in one, except for the second slash of a
        // leading "//".
        if (c == '/' && out.endsWith('/') && !(network && out.size() == 1)) continue;
        out += c;
    }
    // Guarantees the trailing separator, so "/" alone stays "/".
    if (!out.endsWith('/')) out += '/';
    return out;
}

// The pointer set by SetCursorOwner. While it is non-null, only ShowMouseCursor calls that pass
// the same pointer act. Being atomic, it can be set and read from different threads without a data
// race.
std::atomic<const void*> gCursorOwner{nullptr};
// Whether a blank override cursor has been pushed. It keeps hides and shows paired, so one show
// undoes any number of hides.
bool gCursorHidden = false;

}  // namespace

// ---- Screens, cursor, actions -------------------------------------------

QScreen* MonitorByIndex(int Index, QScreen* Default) {
    // Under a plain QCoreApplication there are no screens to query, so the default is returned.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Default;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (Index < 0 || Index >= screens.size()) return Default;
    return screens[Index];
}

void SetCursorOwner(const void* Owner) {
    gCursorOwner = Owner;
}

void ShowMouseCursor(bool Show, const void* Caller) {
    const void* owner = gCursorOwner;
    // While an owner is set, calls from anyone else, including a null Caller, are ignored.
    if (owner && Caller != owner) return;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // Only a change of state touches the override cursor: a show pops the blank cursor that the
    // hide pushed, and a repeated hide or show does nothing.
    if (Show && gCursorHidden) {
        QGuiApplication::restoreOverrideCursor();
        gCursorHidden = false;
    } else if (!Show && !gCursorHidden) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        gCursorHidden = true;
    }
}

// QRect::width is negative when right lies left of left, so the result is clamped at 0.
int ClampedRectWidth(const QRect& R) {
    return std::max(0, R.width());
}

int ClampedRectHeight(const QRect& R) {
    return std::max(0, R.height());
}

void SetActionVisible(QAction* Action, bool Visible, bool KeepEnabled) {
    if (!Action) return;
    Action->setVisible(Visible);
    // Showing always enables the action; hiding disables it unless KeepEnabled is set.
    Action->setEnabled(KeepEnabled || Visible);
}

// ---- Files, folders, the system ------------------------------------------

QString NormalizeFolderPath(const QString& Path) {
    // Backslashes are converted first, so "C:\\a\\\\b" becomes "C:/a//b" and then "C:/a/b/".
    return NormalizeSlashPath(SlashesToBackslashes(Path));
}

QString NormalizeUrlPath(const QString& Path) {
    // Only runs of "/" are collapsed; "\\" is left untouched.
    return NormalizeSlashPath(Path);
}

QString SlashesToBackslashes(const QString& Path) {
    // StoredFileName turns "\\" into "/", as the tests expect.
    return StoredFileName(Path);
}

QString ParentFolder(const QString& Path) {
    QString p = SlashesToBackslashes(Path);
    // Dropping one trailing "/" makes a folder path give its own parent: "/a/b/c/" gives "/a/b/".
    if (p.endsWith('/')) p.chop(1);
    const qsizetype slash = p.lastIndexOf('/');
    // The result keeps its trailing "/". A path without any separator has no parent.
    return slash < 0 ? QString() : p.left(slash + 1);
}

QString ExtractFileNameWithoutExt(const QString& FileName) {
    const QString p = SlashesToBackslashes(FileName);
    // lastIndexOf gives -1 when there is no "/", so mid(0) keeps the whole text.
    QString name = p.mid(p.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    // Only the last dot of the name counts: "a.b.ogg" gives "a.b". A name without a dot is
    // returned whole.
    if (dot >= 0) name.truncate(dot);
    return name;
}

bool SafeFileExists(const QString& FileName) {
    if (FileName.isEmpty()) return false;
    const QFileInfo fi(FileName);
    // Folders exist too, so they are ruled out here.
    return fi.exists() && !fi.isDir();
}

TDateTime GetFileDateTime(const QString& FileName) {
    // An empty name or a missing file gives 0 rather than an error.
    if (FileName.isEmpty()) return 0;
    const QFileInfo fi(FileName);
    if (!fi.exists()) return 0;
    return QDateTimeToDateTime(fi.lastModified());
}

int FindFiles(const QString& Folder, const QString& Mask, TStringList* List) {
    QString folder = Folder;
    QString mask = StoredFileName(Mask, true);  // a mask's "\" separates folders
    const qsizetype slash = mask.lastIndexOf('/');
    if (slash >= 0) {  // a mask with a folder part
        // The folder part of the mask is appended to the normalized folder, and only its last
        // component stays as the name filter.
        folder = NormalizeFolderPath(folder) + mask.left(slash);
        mask = mask.mid(slash + 1);
    }
    // A "*.*" name filter needs a dot in the name, so it is widened to "*" to match names such as
    // "noext".
    if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
    const QString base = folder.endsWith('/') ? folder : folder + '/';
    QDir dir(base);
    if (!dir.exists()) return 0;
    // Hidden and system entries are listed too. "." and ".." also come back, because
    // NoDotAndDotDot is not set.
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System);
    dir.setNameFilters({mask});
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList names = dir.entryList();
    if (List) {
        List->BeginUpdate();
        // If Add throws, EndUpdate still runs before the exception is rethrown, so the list is not
        // left inside an update.
        try {
            for (const QString& name : names)
                if (name != QLatin1String(".") && name != QLatin1String(".."))
                    List->Add(base + name);
        } catch (...) {
            List->EndUpdate();
            throw;
        }
        List->EndUpdate();
    }
    // The count includes "." and "..", while the list holds only the real entries.
    return int(names.size());
}

bool ForceFolder(const QString& Path) {
    // An empty path is refused instead of being passed on to mkpath.
    if (Path.isEmpty()) return false;
    // mkpath creates every missing level and returns true when the folder already exists. It fails
    // when a file is in the way.
    return QDir().mkpath(Path);
}

QString GetSpecialFolderPath(int CSIDL) {
    QStandardPaths::StandardLocation location;
    switch (CSIDL) {
        case CSIDL_DESKTOP:
            location = QStandardPaths::DesktopLocation;
            break;
        case CSIDL_PROGRAMS:
            location = QStandardPaths::ApplicationsLocation;
            break;
        case CSIDL_PERSONAL:
            location = QStandardPaths::DocumentsLocation;
            break;
        case CSIDL_MYMUSIC:
            location = QStandardPaths::MusicLocation;
            break;
        case CSIDL_MYVIDEO:
            location = QStandardPaths::MoviesLocation;
            break;
        case CSIDL_APPDATA:
            location = QStandardPaths::GenericConfigLocation;
            break;
        case CSIDL_LOCAL_APPDATA:
            location = QStandardPaths::GenericDataLocation;
            break;
        case CSIDL_MYPICTURES:
            location = QStandardPaths::PicturesLocation;
            break;
        case CSIDL_PROFILE:
            location = QStandardPaths::HomeLocation;
            break;
        default:
            // A constant without a mapping throws instead of falling back to another location.
            throw EOSError(QStringLiteral("Unknown special folder %1").arg(CSIDL));
    }
    const QString path = QStandardPaths::writableLocation(location);
    // A location that the platform does not provide also throws.
    if (path.isEmpty())
        throw EOSError(QStringLiteral("Special folder %1 is not available").arg(CSIDL));
    // Normalizing makes the result end in "/".
    return NormalizeFolderPath(path);
}

QStringList utils_detail::CollectCDDrives(const QString& SysBlockDir,
                                          const QList<QPair<QString, QString>>& Mounts) {
    QStringList devices =
        QDir(SysBlockDir).entryList({QStringLiteral("sr*")}, QDir::AllEntries | QDir::System);
    std::sort(devices.begin(), devices.end(), [](const QString& a, const QString& b) {
        // Shorter names come first, then text order, so the numbers sort by value: sr0, sr2, sr10.
        return a.size() != b.size() ? a.size() < b.size() : a < b;  // sr2 before sr10
    });
    QStringList roots;
    for (const QString& name : devices) {
        const QString device = QStringLiteral("/dev/") + name;
        for (const auto& [mountDevice, mountPoint] : Mounts) {
            // A mount's device may be given as a link to the device, so its canonical path is
            // compared too.
            if (mountDevice == device || QFileInfo(mountDevice).canonicalFilePath() == device) {
                // The first matching mount wins, and a device with no mount adds nothing.
                roots += NormalizeFolderPath(mountPoint);
                break;
            }
        }
    }
    return roots;
}

QString utils_detail::UuidOfDevice(const QString& ByUuidDir, const QString& Device) {
    if (Device.isEmpty()) return QString();
    // Resolves links in the device path. A device that does not exist has no canonical path, so
    // the raw text is compared instead.
    const QString canonicalDevice = QFileInfo(Device).canonicalFilePath();
    const QString wanted = canonicalDevice.isEmpty() ? Device : canonicalDevice;
    const QDir dir(ByUuidDir);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo(dir.filePath(name)).canonicalFilePath() == wanted) return name.toUpper();
    return QString();
}

QStringList GetCDDriveSet() {
    QList<QPair<QString, QString>> mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        mounts.append({QString::fromLocal8Bit(volume.device()), volume.rootPath()});
    return utils_detail::CollectCDDrives(QStringLiteral("/sys/block"), mounts);
}

void GetCDDrives(TStringList* List) {
    if (!List) return;
    const QStringList roots = GetCDDriveSet();
    List->BeginUpdate();
    // Clearing first drops stale entries, and the clear and refill share one update bracket.
    List->Clear();
    List->AddStrings(roots);
    List->EndUpdate();
}

QString GetVolumeSerialNumber(const QString& Root) {
    if (Root.isEmpty()) return QString();
    const QStorageInfo volume(Root);
    // A root that is not on a valid mounted volume gives an empty serial.
    if (!volume.isValid()) return QString();
    return utils_detail::UuidOfDevice(QStringLiteral("/dev/disk/by-uuid"),
                                      QString::fromLocal8Bit(volume.device()));
}

QString GetWinampFolder() {
    return QString();
}

namespace {

// "1", "1.2", "1.2.3" or "1.2.3.4", each part 0..65535.
bool ParseVersion(const QString& Text, int (&Parts)[4]) {
    // trimmed drops the newline read from a ".version" file. split always gives at least one
    // field, so empty text yields one empty field, which fails below.
    const QStringList fields = Text.trimmed().split('.');
    if (fields.isEmpty() || fields.size() > 4) return false;
    // Parts that are missing stay 0, so "4.5" reads as 4.5.0.0.
    std::fill(std::begin(Parts), std::end(Parts), 0);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        // The five-digit limit rejects very long numbers before toInt reads them:
        // "99999999999999999999" fails here.
        if (f.isEmpty() || f.size() > 5) return false;
        for (const QChar c : f)
            if (c < '0' || c > '9') return false;
        const int v = f.toInt();
        // Each part must fit in 16 bits, so "70000" is rejected.
        if (v > 65535) return false;
        Parts[i] = v;
    }
    return true;
}

QString ReadVersionOf(const QString& FileName) {
    if (FileName.isEmpty()) return QString();
    if (QCoreApplication::instance()) {
        // Paths are compared in canonical form, so a link to the executable also matches. An empty
        // application version falls through to the ".version" file.
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        if (!self.isEmpty() && QFileInfo(FileName).canonicalFilePath() == self &&
            !QCoreApplication::applicationVersion().isEmpty())
            return QCoreApplication::applicationVersion();
    }
    // Otherwise the version is the first line of a file named like the target with ".version"
    // appended. When there is no such file, the text is empty.
    QFile sidecar(FileName + QStringLiteral(".version"));
    if (!sidecar.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(sidecar.readLine(64));
}

}  // namespace

QString GetFileVersionText(const QString& FileName, TversionStyle Style) {
    int v[4];
    // A missing or malformed version gives empty text in every style.
    if (!ParseVersion(ReadVersionOf(FileName), v)) return QString();
    const int major = v[0], minor = v[1], release = v[2], build = v[3];
    switch (Style) {
        case vsMjMnRlBd:
        case vsFormatMjMnRlBd:
            return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
        case vsMjMnBd:
            return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
        case vsMjMn:
            return QStringLiteral("%1.%2").arg(major).arg(minor);
        case vsMjBd:
            return QStringLiteral("%1.%2").arg(major).arg(build);
        case vsMjMinYearMonthDay: {
            // The build is padded to four digits and cut into its first and last two: 712 gives
            // "0712", shown as "07.12" after the release. A five-digit build keeps only its first
            // two and last two digits.
            const QString b = QStringLiteral("%1").arg(build, 4, 10, QChar('0'));
            return QStringLiteral("%1.%2 [%3.%4.%5]")
                .arg(major)
                .arg(minor)
                .arg(release)
                .arg(b.left(2), b.right(2));
        }
    }
    // Reached only for a Style outside the cases above.
    return QString();
}

// ---- Time ---------------------------------------------------------------

QString DateTimeToStamp(TDateTime T) {
    int y, m, d, h, n, s, z;
    DecodeDate(T, y, m, d);
    DecodeTime(T, h, n, s, z);
    // Always 17 digits, year to milliseconds, zero-padded, so stamps for years 0 to 9999 sort as
    // text in time order.
    return QString::asprintf("%04d%02d%02d%02d%02d%02d%03d", y, m, d, h, n, s, z);
}

QString TimeToStamp(TDateTime T) {
    int h, n, s, z;
    DecodeTime(T, h, n, s, z);
    return QString::asprintf("%02d%02d%02d%03d", h, n, s, z);
}

TDateTime StampToDateTime(const QString& S) {
    // Reads digits at fixed positions. A part past the end or not a number reads as 0, so
    // "20240229" gets midnight.
    auto part = [&S](int start, int length) {
        bool ok = false;
        const int v = S.mid(start, length).toInt(&ok, 10);
        return ok ? v : 0;
    };
    TDateTime date, time;
    // If either the date or the time fails to encode, the whole stamp gives 0 and never a partial
    // value.
    if (!TryEncodeDate(part(0, 4), part(4, 2), part(6, 2), date)) return 0;
    if (!TryEncodeTime(part(8, 2), part(10, 2), part(12, 2), part(14, 3), time)) return 0;
    return date + time;
}

QString SecondsToHrMinSec(int64_t S) {
    // "%.2lld" pads minutes and seconds to two digits, while hours are neither padded nor capped:
    // 3725 gives "1:02:05".
    return QString::asprintf("%lld:%.2lld:%.2lld", qlonglong(S / 3600), qlonglong(S % 3600 / 60),
                             qlonglong(S % 60));
}

QString SecondsToMinSec(int64_t S) {
    return QString::asprintf("%lld:%.2lld", qlonglong(S / 60), qlonglong(S % 60));
}

// ---- Text ---------------------------------------------------------------

QString RemoveControlChars(const QString& S) {
    QString out;
    out.reserve(S.size());
    for (const QChar c : S)
        if (c.unicode() >= 32) out += c;
    return out;
}

int CountSubstring(const QString& S, const QString& Sub) {
    if (Sub.isEmpty()) return 0;
    int count = 0;
    // Restarting one past the previous hit counts overlapping matches: "aa" is found in "aaaa" at
    // 0, 1 and 2, giving 3.
    for (qsizetype p = S.indexOf(Sub); p >= 0; p = S.indexOf(Sub, p + 1)) ++count;
    return count;
}

int CountChar(const QString& S, QChar C) {
    return int(S.count(C));
}

int PosFrom(const QString& Sub, const QString& S, int From) {
    if (Sub.isEmpty()) return 0;
    // From is 1-based, and 0 and 1 both mean the first character.
    const qsizetype start = From < 2 ? 0 : qsizetype(From) - 1;
    if (start >= S.size()) return 0;
    const qsizetype p = S.indexOf(Sub, start);
    // The position is converted back to 1-based, and 0 means not found.
    return p < 0 ? 0 : int(p + 1);
}

QString QuoteAndJoin(const TStringList& List) {
    QString out;
    for (int i = 0; i < List.Count(); ++i) {
        if (i) out += ',';
        QString line = List[i];
        // Doubling inner quotes keeps each item one quoted field.
        line.replace('"', QLatin1String("\"\""));
        out += '"' + line + '"';
    }
    return out;
}

bool IsValidShortNameText(const QString& S) {
    if (S.isEmpty()) return false;
    // The punctuation allowed besides ASCII letters and digits; anything else, including
    // non-ASCII, fails.
    static const QString extra = QStringLiteral("!#$&'()-@^_`{}~");
    for (const QChar c : S)
        if (!IsAsciiLetterOrDigit(c.unicode()) && !extra.contains(c)) return false;
    return true;
}

QString StripAmpersand(const QString& Caption) {
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption[i] != '&') continue;
        if (i + 1 >= Caption.size()) break;  // a final "&" stays
        // A pair is stepped over as a whole. In "&&&x", i jumps past the pair, and the third "&"
        // is the one removed.
        if (Caption[i + 1] == '&') {         // "&&" stays as it is
            ++i;
            continue;
        }
        // Only the first single "&" is removed; any later ones stay.
        QString out = Caption;
        out.remove(i, 1);
        return out;
    }
    return Caption;
}

QString LastDelimitedParts(const QString& S, QChar Delimiter, int N) {
    if (N < 0) return QString();
    // The result starts after the (N+1)th delimiter counted from the right. In "a\\b\\c\\d" with N
    // = 1, that is the delimiter before "c", giving "c\\d".
    int wanted = N + 1;
    for (qsizetype i = S.size() - 1; i >= 0; --i) {
        if (S[i] == Delimiter && --wanted == 0) return S.mid(i + 1);
    }
    // With fewer than N+1 delimiters, the whole text is returned.
    return S;
}

void ParseMaskFields(const QString& Text, const QString& Mask, TStringList& List) {
    QStringList found;
    QString rest = Text;
    QString mask = Mask;
    for (;;) {
        const qsizetype p = mask.indexOf('%');
        // A "%" at the mask's very end is not a placeholder, so it ends the scan.
        if (p < 0 || p + 1 >= mask.size()) break;
        // Skips the text matching the literal before the placeholder by its length only, without
        // comparing it. For "01 Artist - Title" and " - %t", this drops " - ".
        rest = rest.mid(p);  // drop as many characters as the literal before it
        const QString placeholder = mask.mid(p, 2);
        mask = mask.mid(p + 2);
        const qsizetype next = mask.indexOf('%');
        const QString literal = next < 0 ? mask : mask.left(next);
        // An empty literal, at the mask's end or between two placeholders, makes the placeholder
        // take all the remaining text.
        qsizetype end = literal.isEmpty() ? -1 : rest.indexOf(literal);
        if (end < 0) end = rest.size();
        found += placeholder + '=' + rest.left(end);
        // The remaining text now starts with the literal, which the next round skips by length.
        rest = rest.mid(end);
    }
    List.BeginUpdate();
    try {
        // Adding in reverse lists the last placeholder first. The try block makes EndUpdate run
        // even when Add throws.
        for (qsizetype i = found.size() - 1; i >= 0; --i) List.Add(found[i]);
    } catch (...) {
        List.EndUpdate();
        throw;
    }
    List.EndUpdate();
}

namespace {

// The next tag "<" + TagName ... ">" at or after From: its start, the
// position of its ">", and its inner text.
bool FindTag(const QString& Text, const QString& Open, qsizetype From, qsizetype& Start,
             qsizetype& Close, QString& Inner) {
    // The name is matched in any case.
    Start = Text.indexOf(Open, From, Qt::CaseInsensitive);
    if (Start < 0) return false;
    // The first ">" after the name closes the tag. Without one there is no tag.
    Close = Text.indexOf('>', Start + Open.size());
    if (Close < 0) return false;
    // The character right after the name is skipped: "<b hello>" gives "hello", and "<b>" gives
    // empty text because that position is past the ">".
    const qsizetype innerStart = Start + Open.size() + 1;  // past the name and one separator
    Inner = innerStart < Close ? Text.mid(innerStart, Close - innerStart) : QString();
    return true;
}

}  // namespace

bool ReplaceTagOnce(const QString& Text, const QString& TagName, const QString& Before,
                    QString& Result, const QString& After) {
    qsizetype start, close;
    QString inner;
    // An empty tag name never matches, and on failure Result still receives the whole text.
    if (TagName.isEmpty() || !FindTag(Text, '<' + TagName, 0, start, close, inner)) {
        Result = Text;
        return false;
    }
    Result = Text.left(start) + Before + inner + After + Text.mid(close + 1);
    return true;
}

QString ReplaceTags(const QString& Text, const QString& TagName, const QString& Before,
                    const QString& After) {
    if (TagName.isEmpty()) return Text;
    const QString open = '<' + TagName;
    QString out;
    qsizetype from = 0, start, close;
    QString inner;
    // Each search runs in the original Text after the previous tag, so inserted text is never
    // searched again.
    while (FindTag(Text, open, from, start, close, inner)) {
        out += QStringView(Text).mid(from, start - from);
        out += Before + inner + After;
        from = close + 1;
    }
    // Copies the text after the last tag, including any unclosed tag.
    out += QStringView(Text).mid(from);
    return out;
}

QString UrlEncode(const QString& S) {
    return PercentEncode(S, false);
}

QString EncodeURLText(const QString& Text) {
    return PercentEncode(Text, true);
}

QString UrlDecode(const QString& S) {
    QByteArray bytes;
    bytes.reserve(S.size());
    qsizetype run = 0;  // start of the text not yet copied
    for (qsizetype i = 0; i < S.size(); ++i) {
        // A "%" needs two characters after it; otherwise it is copied as plain text with its run.
        if (S[i] != '%' || i + 2 >= S.size()) continue;  // a "%" too close to the end stays
        // The plain run before the "%" is converted to UTF-8, so decoded bytes and plain text join
        // in one byte array.
        bytes += QStringView(S).mid(run, i - run).toUtf8();
        const int hi = HexValue(S[i + 1]), lo = HexValue(S[i + 2]);
        // An invalid pair still consumes both characters and becomes a space: "a%zzb" gives "a b".
        bytes += hi < 0 || lo < 0 ? ' ' : char(hi * 16 + lo);
        i += 2;
        run = i + 1;
    }
    bytes += QStringView(S).mid(run).toUtf8();
    // DecodeAnsiText turns the collected bytes into text, so an escaped UTF-8 sequence becomes a
    // single character.
    return DecodeAnsiText(bytes);
}

QString DecodeNumericEntities(const QString& S) {
    // Names include their ";" and are compared case-sensitively, so "&amp" and "&AMP;" are not
    // decoded.
    static const struct {
        QLatin1String Name;
        QChar Char;
    } named[] = {{QLatin1String("amp;"), '&'},
                 {QLatin1String("lt;"), '<'},
                 {QLatin1String("gt;"), '>'},
                 {QLatin1String("quot;"), '"'},
                 {QLatin1String("apos;"), '\''}};
    QString out;
    out.reserve(S.size());
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S[i];
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        const QStringView after = QStringView(S).mid(i + 1);
        bool done = false;
        for (const auto& e : named) {
            if (after.startsWith(e.Name)) {
                out += e.Char;
                i += 1 + e.Name.size();
                done = true;
                break;
            }
        }
        if (done) continue;
        if (i + 1 < n && S[i + 1] == '#') {
            qsizetype j = i + 2;
            // After "&#", an "x" or "X" switches to hex digits.
            const bool hex = j < n && (S[j] == 'x' || S[j] == 'X');
            if (hex) ++j;
            const qsizetype digitsStart = j;
            char32_t value = 0;
            bool tooLarge = false;
            for (; j < n; ++j) {
                const int d =
                    hex ? HexValue(S[j]) : (S[j] >= '0' && S[j] <= '9' ? S[j].unicode() - '0' : -1);
                if (d < 0) break;
                value = value * (hex ? 16 : 10) + char32_t(d);
                // After the clamp, times 16 plus 15 still fits in char32_t, so each further digit
                // only keeps the value above the limit.
                if (value > 0x10FFFF) {
                    tooLarge = true;
                    value = 0x110000;  // keeps scanning the digits without overflow
                }
            }
            // Needs at least one digit, a closing ";", and a non-zero code point up to 0x10FFFF
            // outside the surrogate range.
            const bool valid = j > digitsStart && j < n && S[j] == ';' && !tooLarge && value != 0 &&
                               !(value >= 0xD800 && value <= 0xDFFF);
            if (valid) {
                // A code point above 0xFFFF becomes a surrogate pair in the QString. Output is
                // never scanned again, so "&#38;amp;" gives "&amp;".
                out += QString::fromUcs4(&value, 1);
                i = j + 1;
                continue;
            }
        }
        // Only the "&" is copied, and scanning resumes right after it, so in "&&amp;" the second
        // "&" still starts an entity.
        out += c;  // not an entity: the "&" stays
        ++i;
    }
    return out;
}

int MediaKindFromText(const QString& S) {
    static const struct {
        QLatin1String Name;
        int Kind;
    } kinds[] = {{QLatin1String("Audio"), 1},
                 {QLatin1String("Video"), 2},
                 {QLatin1String("URL"), 4},
                 {QLatin1String("Karaoke"), 8},
                 {QLatin1String("Karaoke Video"), 16}};
    // The first name that SameText accepts wins. The whole text is compared, so "Karaoke Video"
    // never matches "Karaoke".
    for (const auto& k : kinds)
        if (SameText(S, k.Name)) return k.Kind;
    return -1;
}

int64_t PowerOfTwo(int N) {
    // N is limited to 0..62, so the shift stays in range and the result stays positive in int64_t.
    // Any other N gives 0.
    return N < 0 || N > 62 ? 0 : int64_t(1) << N;
}
