/*
 * Keeps play statistics per file name (a rating from -1, not rated, to 5, play and queue counts
 * and times, and when the file was first seen) in a list sorted by CompareStatsNames. The list
 * loads and saves a text file of "name|six fields" lines, and when an export file name is set it
 * writes a CSV copy after changes made through it, unless a BeginUpdate/EndUpdate bracket is open.
 * Records and audio tags are linked both ways through the lookup list given to SetTagLookup. Each
 * play also stores the artist's last play time, which ApplyRandomRules uses with the track's own
 * time to move recently heard tracks away from the head of a play order, while RatingWeightedOrder
 * deals tags into a target list by weighted rating classes. FLock guards records and settings and
 * is taken again by nested calls on one thread; file writes are serialized by FWriteMutex and
 * ordered by snapshot numbers, so an older save never replaces a newer one.
 */
#include "library/dynamic_tag_info.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <limits>
#include <mutex>

#include "foundation/runtime/clock.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/formats/my_csv.h"
#include "foundation/runtime/random_source.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/text_encoding.h"
#include "library/audio_tag_list.h"
#include "library/audio_tag_list_list.h"
#include "library/rating_weights.h"

using Guard = std::lock_guard<TlockObject>;

namespace {

// Ratings run from -1, shown by GetRatingText as "Not Rated", to 5; values from a file, a caller
// or the auto-rating step are pulled into that range, so 9 becomes 5 and -7 becomes -1.
int32_t ClampRating(int32_t Value) {
    return std::clamp(Value, -1, 5);
}

// Counters stop at the largest value instead of wrapping.
void Increment(int32_t& Value) {
    // The test comes before the add because incrementing at the maximum would be signed overflow.
    if (Value < std::numeric_limits<int32_t>::max()) ++Value;
}

// Reading splits lines on CR and LF, so a name holding either would break its record apart; the
// writers leave such names out.
bool HasLineBreak(const QString& S) {
    return S.contains(QLatin1Char('\n')) || S.contains(QLatin1Char('\r'));
}

// Trims characters up to the blank, as splitting trims unquoted fields.
QStringView TrimField(QStringView S) {
    while (!S.isEmpty() && S.front().unicode() <= ' ') S = S.mid(1);
    while (!S.isEmpty() && S.back().unicode() <= ' ') S.chop(1);
    return S;
}

// A number field; 0 when it is not a number.
int32_t FieldToInt(QStringView S) {
    // Nine digits are at most 999999999, which fits in int32_t, so the quick loop cannot overflow;
    // longer text, signs such as "-1" and other forms go to StrToIntDef.
    if (!S.isEmpty() && S.size() <= 9) {
        int32_t value = 0;
        bool digits = true;
        for (QChar c : S) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        if (digits) return value;
    }
    return StrToIntDef(S.toString(), 0);
}

// The fields of a record text: plain splitting at "|" unless the text holds
// a quote, which the delimited-text splitter handles.
bool SplitRecordText(const QString& Text, std::array<QString, 6>& Fields) {
    // Quoted fields may hold "|" or spaces that plain splitting would cut or trim, so the
    // delimited splitter is used, and it must still yield exactly six fields.
    if (Text.contains(QLatin1Char('"'))) {
        TStringList list;
        SplitDelimitedText(QLatin1Char('|'), Text, list);
        if (list.Count() != 6) return false;
        for (int i = 0; i < 6; ++i) Fields[size_t(i)] = list[i];
        return true;
    }
    // Exactly five bars means exactly six fields; "1|2|3" or a seventh field rejects the whole
    // text, and the caller then keeps its old values.
    if (Text.count(QLatin1Char('|')) != 5) return false;
    qsizetype start = 0;
    for (size_t i = 0; i < 6; ++i) {
        qsizetype end = Text.indexOf(QLatin1Char('|'), start);
        // The last field has no bar after it and runs to the end of the text.
        if (end < 0) end = Text.size();
        Fields[i] = TrimField(QStringView(Text).mid(start, end - start)).toString();
        start = end + 1;
    }
    return true;
}

// Calls Record (name, fields) for each line of a statistics file's text
// that holds a "|": the name ends at the sixth "|" from the right, or at the
// first. Stops when Record returns false.
template <typename F>
void ForEachRecordLine(const QString& Text, F Record) {
    const QStringView all(Text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != QLatin1Char('\r') && all[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = all.mid(start, end - start);
        start = end;
        // A CRLF pair is consumed as one break and a lone CR or LF also ends a line; empty lines
        // find no bar below and are skipped.
        if (start < all.size() && all[start] == QLatin1Char('\r')) ++start;
        if (start < all.size() && all[start] == QLatin1Char('\n')) ++start;
        qsizetype bar = -1;
        int bars = 0;
        // Counting bars from the right lets a name hold "|": in "a|b|1|2|3|4|5|6" the sixth bar
        // from the right is the one after "a|b", so that is the name and the six fields follow.
        for (qsizetype i = line.size() - 1; i >= 0; --i)
            if (line[i] == QLatin1Char('|') && ++bars == 6) {
                bar = i;
                break;
            }
        // With fewer than six bars the name ends at the first bar; the field text then fails
        // SplitRecordText, yet Record is still called with it.
        if (bar < 0) bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0) continue;
        if (!Record(line.left(bar), line.mid(bar + 1))) return;
    }
}

// A count field as the writer makes it: an optional "-" and 1 to 10 digits.
bool IsCountField(const QString& S) {
    // A lone "-" leaves zero digits and fails; ten digits is the widest an int32_t prints as, so
    // an eleven-digit count is rejected.
    const qsizetype digits = S.startsWith(QLatin1Char('-')) ? S.size() - 1 : S.size();
    if (digits < 1 || digits > 10) return false;
    return std::all_of(S.end() - digits, S.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A date field as the writer makes it: "yyyymmddhhnnss", a valid date and
// time (day 0, "18991230000000", included).
bool IsDateField(const QString& S) {
    if (S.size() != 14 || !std::all_of(S.begin(), S.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return false;
    // TextToDate returns 0 both on failure and for day 0 at midnight, so day 0 is matched as text
    // before a zero result is taken as invalid.
    return S == QLatin1String("18991230000000") || TdynamicTagInfo::TextToDate(S) != 0;
}

}  // namespace

// Returns negative, zero or positive as A sorts before, equal to or after B ignoring case:
// "Song.MP3" and "song.mp3" are equal, and "ab" sorts before "abc" because a name that is a prefix
// of the other comes first.
int CompareStatsNames(const QString& A, const QString& B) {
    // ASCII folds here as Qt folds it; from the first other character on,
    // Qt compares the rest.
    const qsizetype n = std::min(A.size(), B.size());
    const char16_t* a = reinterpret_cast<const char16_t*>(A.constData());
    const char16_t* b = reinterpret_cast<const char16_t*>(B.constData());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i], cb = b[i];
        // The characters before i already matched, so the comparison of the rest decides the
        // result.
        if (ca >= 0x80 || cb >= 0x80)
            return QStringView(A).mid(i).compare(QStringView(B).mid(i), Qt::CaseInsensitive);
        // 32 is the distance from 'A' to 'a'; only A to Z move, so "_x" (0x5F) sorts before "Ax",
        // which folds to 'a' (0x61).
        if (ca >= u'A' && ca <= u'Z') ca += 32;
        if (cb >= u'A' && cb <= u'Z') cb += 32;
        if (ca != cb) return int(ca) - int(cb);
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

// ---- TdynamicTagInfo --------------------------------------------------------

TdynamicTagInfo::TdynamicTagInfo(const QString& FileName) : FFileName(FileName) {}

// If the fields do not split into six, the record keeps the values its constructor gave it.
TdynamicTagInfoPtr TdynamicTagInfo::CreateFromText(const QString& FileName, const QString& Text) {
    auto info = std::make_shared<TdynamicTagInfo>(FileName);
    info->ParseText(Text);
    return info;
}

// FFirstSeen and FTimesPlayedSession are left as they were; everything else returns to the
// never-played, unrated state.
void TdynamicTagInfo::Reset() {
    Guard g(FLock);
    FLastPlayed = 0;
    FLastQueued = 0;
    FRating = -1;
    FTimesPlayed = 0;
    FTimesQueued = 0;
}

void TdynamicTagInfo::ParseText(const QString& Text) {
    std::array<QString, 6> f;
    // Text that does not split into six fields leaves every member unchanged.
    if (!SplitRecordText(Text, f)) return;
    const TDateTime firstSeen = TextToDate(f[0]);
    // Non-numbers read as 0 and bad dates as 0; only the rating is clamped, and the counts are
    // stored as read.
    const int32_t rating = ClampRating(FieldToInt(f[1]));
    const int32_t timesPlayed = FieldToInt(f[2]);
    const TDateTime lastPlayed = TextToDate(f[3]);
    const int32_t timesQueued = FieldToInt(f[4]);
    const TDateTime lastQueued = TextToDate(f[5]);
    // All six are decoded before the lock is taken and assigned together under it, so a reader
    // never sees a mix of old and new fields.
    Guard g(FLock);
    FFirstSeen = firstSeen;
    FRating = rating;
    FTimesPlayed = timesPlayed;
    FLastPlayed = lastPlayed;
    FTimesQueued = timesQueued;
    FLastQueued = lastQueued;
}

// Writes the six fields in the order ParseText reads them, so a save and load gives back the same
// values to the second; FTimesPlayedSession is not part of the text and is not kept across them.
QString TdynamicTagInfo::GetText() const {
    Guard g(FLock);
    QString s;
    s.reserve(64);
    s += DateToText(FFirstSeen);
    s += QLatin1Char('|');
    s += QString::number(FRating);
    s += QLatin1Char('|');
    s += QString::number(FTimesPlayed);
    s += QLatin1Char('|');
    s += DateToText(FLastPlayed);
    s += QLatin1Char('|');
    s += QString::number(FTimesQueued);
    s += QLatin1Char('|');
    s += DateToText(FLastQueued);
    return s;
}

int32_t TdynamicTagInfo::Rating() const {
    Guard g(FLock);
    return FRating;
}

void TdynamicTagInfo::SetRating(int32_t Value) {
    Guard g(FLock);
    FRating = ClampRating(Value);
}

int32_t TdynamicTagInfo::TimesPlayed() const {
    Guard g(FLock);
    return FTimesPlayed;
}

TDateTime TdynamicTagInfo::LastPlayed() const {
    Guard g(FLock);
    return FLastPlayed;
}

TDateTime TdynamicTagInfo::LastQueued() const {
    Guard g(FLock);
    return FLastQueued;
}

int32_t TdynamicTagInfo::TimesQueued() const {
    Guard g(FLock);
    return FTimesQueued;
}

TDateTime TdynamicTagInfo::FirstSeen() const {
    Guard g(FLock);
    return FFirstSeen;
}

void TdynamicTagInfo::SetFirstSeen(TDateTime Value) {
    Guard g(FLock);
    FFirstSeen = Value;
}

int32_t TdynamicTagInfo::TimesPlayedSession() const {
    Guard g(FLock);
    return FTimesPlayedSession;
}

// The link is weak: once the tag's last shared owner is gone, this returns null.
TaudioTagPtr TdynamicTagInfo::TagLink() const {
    Guard g(FLock);
    return FTagLink.lock();
}

void TdynamicTagInfo::SetTagLink(const TaudioTagPtr& Tag) {
    Guard g(FLock);
    FTagLink = Tag;
}

void TdynamicTagInfo::MarkPlayed() {
    // Now is read before taking the lock, so the lock is held only for the assignments.
    const TDateTime now = Now();
    Guard g(FLock);
    FLastPlayed = now;
    Increment(FTimesPlayed);
    Increment(FTimesPlayedSession);
}

void TdynamicTagInfo::MarkQueued() {
    const TDateTime now = Now();
    Guard g(FLock);
    FLastQueued = now;
    Increment(FTimesQueued);
}

// Always counts the queueing; with AutoRatings on, an unrated track or one rated below Level is
// raised to Level, otherwise every IncCount-th queueing adds one up to 5. Example: Level 3,
// IncCount 3, rating 3, FTimesQueued going from 5 to 6: 6 % 3 is 0, so the rating becomes 4.
void TdynamicTagInfo::QueueStep(bool AutoRatings, int32_t Level, int32_t IncCount) {
    Guard g(FLock);
    // MarkQueued takes FLock again while it is held here, so this relies on the lock being
    // re-entrant on one thread; it runs before the test so that FTimesQueued already includes this
    // queueing.
    MarkQueued();
    if (!AutoRatings) return;
    int32_t rating = FRating;
    // An IncCount of 0 or less turns the step-up off instead of dividing by zero.
    if (rating < 0 || rating < Level)
        rating = Level;
    else if (IncCount > 0 && FTimesQueued % IncCount == 0)
        rating = rating < 5 ? rating + 1 : rating;
    // Level comes from settings unchecked, so the clamp keeps a Level of 8 from storing 8.
    FRating = ClampRating(rating);
}

QString TdynamicTagInfo::GetRatingText() const {
    const int32_t rating = Rating();
    return rating < 0 ? QStringLiteral("Not Rated") : QString::number(rating);
}

// Same column order as AddCSVValues and AddCSVDefaults; a change to one of the three must be made
// in all of them.
void TdynamicTagInfo::AddCSVNames(TStringList& Strings) {
    for (const char* name :
         {"Rating", "LastPlayed", "TimesPlayed", "TimesPlayedSession", "LastQueued", "TimesQueued"})
        Strings.Add(QString::fromLatin1(name));
}

// Dates use the underscore form "yyyymmdd_hhnnss" from DateToCSVText.
void TdynamicTagInfo::AddCSVValues(TStringList& Strings) const {
    Guard g(FLock);
    Strings.Add(QString::number(FRating));
    Strings.Add(DateToCSVText(FLastPlayed));
    Strings.Add(QString::number(FTimesPlayed));
    Strings.Add(QString::number(FTimesPlayedSession));
    Strings.Add(DateToCSVText(FLastQueued));
    Strings.Add(QString::number(FTimesQueued));
}

// Values for a record never rated, played or queued, one per column in AddCSVNames order.
void TdynamicTagInfo::AddCSVDefaults(TStringList& Strings) {
    for (const char* value : {"-1", "00000000_000000", "0", "0", "00000000_000000", "0"})
        Strings.Add(QString::fromLatin1(value));
}

// Reads fixed positions yyyy, mm, dd, hh, nn, ss; parts past the end of shorter text read as 0, so
// "1230" alone has month 0 and gives 0, and characters after the fourteenth are ignored.
TDateTime TdynamicTagInfo::TextToDate(const QString& Text) {
    const QStringView s(Text);
    const auto part = [&](qsizetype from, qsizetype length) {
        return from < s.size() ? FieldToInt(s.mid(from, length)) : 0;
    };
    // The time is a fraction of a day: 12:00:00 gives 0.5 and 06:00:00 gives 0.25.
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(part(0, 4), part(4, 2), part(6, 2), date) ||
        !TryEncodeTime(part(8, 2), part(10, 2), part(12, 2), 0, time))
        return 0;
    // Before 1899-12-30 the fraction counts back from the day.
    return date >= 0 ? date + time : date - time;
}

namespace {

// FormatDateTime ("yyyymmddhhnnss", or with "_" after the day) without
// interpreting the pattern each time: the same decoded fields, zero-padded.
QString DateStamp(TDateTime Value, bool Underscore) {
    int year, month, day, hour, minute, second, msec;
    DecodeDate(Value, year, month, day);
    DecodeTime(Value, hour, minute, second, msec);
    // Fourteen digits plus the optional underscore fill at most the 15 slots.
    char16_t text[15];
    char16_t* p = text;
    const auto put = [&p](int value, int digits) {
        // Digits are written from the right, so month 3 with two digits gives "03"; p then moves
        // past the field.
        for (int i = digits - 1; i >= 0; --i, value /= 10) p[i] = char16_t(u'0' + value % 10);
        p += digits;
    };
    put(year, 4);
    put(month, 2);
    put(day, 2);
    if (Underscore) *p++ = u'_';
    put(hour, 2);
    put(minute, 2);
    put(second, 2);
    return QString(reinterpret_cast<const QChar*>(text), p - text);
}

}  // namespace

QString TdynamicTagInfo::DateToText(TDateTime Value) {
    return DateStamp(Value, false);
}

QString TdynamicTagInfo::DateToCSVText(TDateTime Value) {
    return DateStamp(Value, true);
}

// ---- TlastPlayedList ----------------------------------------------------------

TlastPlayedList::TlastPlayedList() : TmyStringObjectList(true) {
    // Sorted with duplicates ignored, so each artist name has at most one entry and IndexOf finds
    // it by search.
    SetDuplicates(dupIgnore);
    SetSorted(true);
}

// Finds or creates the artist's entry and sets its time; the returned pointer stays with the list.
TlastPlayedObject* TlastPlayedList::RecordPlay(const QString& Name, TDateTime Time) {
    TlastPlayedObject* entry = FindEntry(Name);
    if (!entry) {
        auto created = std::make_unique<TlastPlayedObject>();
        created->Name = Name;
        entry = created.get();
        // After release the list holds the only pointer to the entry; entry was taken earlier and
        // still refers to the stored object.
        AddObject(Name, created.release());
    }
    entry->LastPlayed = Time;
    return entry;
}

TlastPlayedObject* TlastPlayedList::FindEntry(const QString& Name) const {
    const int index = IndexOf(Name);
    return index >= 0 ? static_cast<TlastPlayedObject*>(Objects(index)) : nullptr;
}

// ---- TdynamicTagInfoList ------------------------------------------------------

TdynamicTagInfoList::TdynamicTagInfoList()
    : FArtistLastPlayed(std::make_unique<TlastPlayedList>()) {}

TdynamicTagInfoList::~TdynamicTagInfoList() = default;

int TdynamicTagInfoList::Count() const {
    Guard g(FLock);
    return int(FRecords.size());
}

// An index out of range gives null rather than failing.
TdynamicTagInfoPtr TdynamicTagInfoList::GetInfoAt(int Index) const {
    Guard g(FLock);
    return Index >= 0 && Index < int(FRecords.size()) ? FRecords[size_t(Index)] : nullptr;
}

// Binary search over FRecords, which stays sorted by CompareStatsNames with no two equal names; on
// a miss Index is the insertion point that keeps that order. It takes no lock, so every caller
// holds FLock.
bool TdynamicTagInfoList::FindIndex(const QString& FileName, int& Index) const {
    const auto at = std::lower_bound(FRecords.begin(), FRecords.end(), FileName,
                                     [](const TdynamicTagInfoPtr& info, const QString& name) {
                                         return CompareStatsNames(info->FileName(), name) < 0;
                                     });
    Index = int(at - FRecords.begin());
    return at != FRecords.end() && CompareStatsNames((*at)->FileName(), FileName) == 0;
}

int TdynamicTagInfoList::IndexOf(const QString& FileName) const {
    Guard g(FLock);
    int index;
    return FindIndex(FileName, index) ? index : -1;
}

TdynamicTagInfoPtr TdynamicTagInfoList::FindInfo(const QString& FileName) const {
    Guard g(FLock);
    int index;
    return FindIndex(FileName, index) ? FRecords[size_t(index)] : nullptr;
}

// Returns the record for the name, creating one stamped with the current time as first seen when
// none exists; in both cases the record and its tag are linked through the lookup list.
TdynamicTagInfoPtr TdynamicTagInfoList::GetInfo(const QString& FileName) {
    Guard g(FLock);
    int index;
    TdynamicTagInfoPtr info;
    if (FindIndex(FileName, index)) {
        info = FRecords[size_t(index)];
    } else {
        info = std::make_shared<TdynamicTagInfo>(FileName);
        info->SetFirstSeen(Now());
        // Inserting at the lower_bound position keeps FRecords sorted, so later searches stay
        // valid.
        FRecords.insert(FRecords.begin() + index, info);
    }
    LinkFromLookup(info);
    return info;
}

// Sets both directions of the link: the record's weak TagLink and the tag's stats entry; a tag not
// owned by a shared pointer cannot be locked through weak_from_this and is not linked.
void TdynamicTagInfoList::LinkFromLookup(const TdynamicTagInfoPtr& Info) {
    if (!FTagLookup) return;
    const int index = FTagLookup->IndexOf(Info->FileName());
    if (index < 0) return;
    auto* tag = dynamic_cast<TaudioTag*>(FTagLookup->Objects(index));
    if (!tag) return;
    if (TaudioTagPtr shared = tag->weak_from_this().lock()) {
        Info->SetTagLink(shared);
        tag->SetStatsEntry(Info);
    }
}

// Looks up without creating, so a tag whose file has no record gets a null stats entry; the entry
// is set only when it differs.
TdynamicTagInfoPtr TdynamicTagInfoList::InfoOfTag(TaudioTag& Tag) {
    Guard g(FLock);
    int index;
    TdynamicTagInfoPtr info;
    if (FindIndex(Tag.Filename(), index)) info = FRecords[size_t(index)];
    if (Tag.StatsEntry().lock() != info) Tag.SetStatsEntry(info);
    return info;
}

TdynamicTagInfoPtr TdynamicTagInfoList::Attach(TaudioTag& Tag) {
    return InfoOfTag(Tag);
}

// Each InfoOfTag call takes FLock again inside this hold, so the whole list is attached under one
// lock.
void TdynamicTagInfoList::AttachList(const TaudioTagList& TagList) {
    Guard g(FLock);
    for (const TaudioTagPtr& tag : TagList.Items()) InfoOfTag(*tag);
}

void TdynamicTagInfoList::AttachToLists(const TaudioTagListList& ListOfLists) {
    Guard g(FLock);
    for (int i = 0; i < ListOfLists.Count(); ++i)
        if (const TaudioTagList* list = ListOfLists.GetList(i)) AttachList(*list);
}

// Only the tag side is set here; a record gains its TagLink when GetInfo next reaches
// LinkFromLookup. A null List clears the lookup and changes no tag.
void TdynamicTagInfoList::SetTagLookup(TStringList* List) {
    Guard g(FLock);
    FTagLookup = List;
    if (!List) return;
    for (const TdynamicTagInfoPtr& info : FRecords) {
        const int index = List->IndexOf(info->FileName());
        if (index < 0) continue;
        if (auto* tag = dynamic_cast<TaudioTag*>(List->Objects(index))) tag->SetStatsEntry(info);
    }
}

// Runs the tag-linking pass again over the current records with the stored lookup list.
void TdynamicTagInfoList::RelinkTags() {
    Guard g(FLock);
    SetTagLookup(FTagLookup);
}

// Creates the record if needed, counts the play, stores the artist's play time and exports.
void TdynamicTagInfoList::FilePlayed(const QString& FileName) {
    Guard g(FLock);
    const TdynamicTagInfoPtr info = GetInfo(FileName);
    info->MarkPlayed();
    if (const TaudioTagPtr tag = info->TagLink()) {
        // A track without an artist has no artist to keep back.
        if (!tag->Artist().isEmpty())
            FArtistLastPlayed->RecordPlay(tag->Artist(), info->LastPlayed());
    }
    AutoExport();
}

void TdynamicTagInfoList::TagPlayed(const TaudioTag* Tag) {
    if (Tag) FilePlayed(Tag->Filename());
}

void TdynamicTagInfoList::FileQueued(const QString& FileName) {
    Guard g(FLock);
    // The auto-rating settings are read under the same lock as the queue step.
    GetInfo(FileName)->QueueStep(FAutoRatingsEnabled, FAutoRatingsLevel, FAutoRatingsIncCount);
    AutoExport();
}

void TdynamicTagInfoList::TagQueued(const TaudioTag* Tag) {
    if (Tag) FileQueued(Tag->Filename());
}

// Applies queue, play and rating changes to each TaudioTag in Tags, skipping other objects; the
// BeginUpdate/EndUpdate bracket makes auto-export run once at the end, not once per tag.
void TdynamicTagInfoList::UpdateTags(const TStringList& Tags, bool Queued, int32_t Rating,
                                     bool SetRating, bool Played) {
    Guard g(FLock);
    BeginUpdate();
    try {
        for (int i = 0; i < Tags.Count(); ++i) {
            const auto* tag = dynamic_cast<const TaudioTag*>(Tags.Objects(i));
            if (!tag) continue;
            const TdynamicTagInfoPtr info = GetInfo(tag->Filename());
            if (Queued)
                info->QueueStep(FAutoRatingsEnabled, FAutoRatingsLevel, FAutoRatingsIncCount);
            if (Played) info->MarkPlayed();
            // The explicit rating comes last, so it overrides any rating the queue step gave.
            if (SetRating) info->SetRating(Rating);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Works as UpdateTags does, for the tags of a TaudioTagList.
void TdynamicTagInfoList::UpdateTagList(const TaudioTagList& TagList, bool Queued, int32_t Rating,
                                        bool SetRating, bool Played) {
    Guard g(FLock);
    BeginUpdate();
    try {
        for (const TaudioTagPtr& tag : TagList.Items()) {
            const TdynamicTagInfoPtr info = GetInfo(tag->Filename());
            if (Queued)
                info->QueueStep(FAutoRatingsEnabled, FAutoRatingsLevel, FAutoRatingsIncCount);
            if (Played) info->MarkPlayed();
            if (SetRating) info->SetRating(Rating);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TdynamicTagInfoList::SetFileRating(const QString& FileName, int32_t Rating) {
    Guard g(FLock);
    GetInfo(FileName)->SetRating(Rating);
    AutoExport();
}

// Minutes become days by dividing by 1440, so 30 minutes is about 0.0208 days; a name with no
// record gives false.
bool TdynamicTagInfoList::PlayedWithin(const QString& FileName, int32_t Minutes) const {
    const TdynamicTagInfoPtr info = FindInfo(FileName);
    return info && info->LastPlayed() > Now() - double(Minutes) / 1440.0;
}

void TdynamicTagInfoList::BeginUpdate() {
    Guard g(FLock);
    ++FUpdateCount;
}

void TdynamicTagInfoList::EndUpdate() {
    Guard g(FLock);
    // An EndUpdate without a matching BeginUpdate leaves the count at 0, not negative; the export
    // runs when the outermost update ends.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        AutoExport();
    }
}

int TdynamicTagInfoList::UpdateCount() const {
    Guard g(FLock);
    return FUpdateCount;
}

void TdynamicTagInfoList::AutoExport() {
    // Reads FExportFileName and FUpdateCount without locking; each caller shown holds FLock.
    if (FExportFileName.isEmpty() || FUpdateCount != 0) return;
    // A runner, when set, is called instead of exporting here.
    if (FAutoExportRunner)
        FAutoExportRunner();
    else
        ExportToCSV(FExportFileName);  // a failure is logged and otherwise ignored
}

void TdynamicTagInfoList::SetAutoExportRunner(std::function<void()> Runner) {
    Guard g(FLock);
    FAutoExportRunner = std::move(Runner);
}

QString TdynamicTagInfoList::FileName() const {
    Guard g(FLock);
    return FFileName;
}

QString TdynamicTagInfoList::ExportFileName() const {
    Guard g(FLock);
    return FExportFileName;
}

void TdynamicTagInfoList::SetExportFileName(const QString& Value) {
    Guard g(FLock);
    FExportFileName = Value;
}

// ---- Files

bool TdynamicTagInfoList::LoadFromFile(const QString& FileName) {
    // loaded starts empty, so a missing file gives an empty list and true.
    Records loaded;
    bool ok = true;
    const QFileInfo fileInfo(FileName);
    if (fileInfo.exists()) {
        QFile file(FileName);
        QByteArray bytes;
        if (!fileInfo.isFile() || fileInfo.size() > MaxFileSize) {
            LogMessage(
                QString("Statistics file not read (no file, or too large): %1").arg(FileName));
            ok = false;
        } else if (!file.open(QIODevice::ReadOnly)) {
            LogMessage(
                QString("Cannot read statistics file %1: %2").arg(FileName, file.errorString()));
            ok = false;
        } else {
            bytes = file.readAll();  // the size was checked above
            // The size is checked again because the file can grow between the check and the read.
            if (bytes.size() > MaxFileSize) {
                LogMessage(QString("Statistics file too large, not read: %1").arg(FileName));
                ok = false;
                bytes.clear();
            }
        }
        // After any failure bytes is empty, so the list is still replaced, by one with no records,
        // and false is returned.
        const QString text = DecodeAnsiText(bytes);
        // Frees the raw bytes before the record objects are built.
        bytes = QByteArray();
        ForEachRecordLine(text, [&](QStringView name, QStringView fields) {
            loaded.push_back(TdynamicTagInfo::CreateFromText(name.toString(), fields.toString()));
            return true;
        });
        // File order among equal names is kept, so the first line counts.
        const auto before = [](const TdynamicTagInfoPtr& a, const TdynamicTagInfoPtr& b) {
            return CompareStatsNames(a->FileName(), b->FileName()) < 0;
        };
        if (!std::is_sorted(loaded.begin(), loaded.end(), before))
            std::stable_sort(loaded.begin(), loaded.end(), before);
        // After sorting, equal names sit side by side; unique keeps the first of each run, which
        // the stable sort left in file order.
        loaded.erase(std::unique(loaded.begin(), loaded.end(),
                                 [](const TdynamicTagInfoPtr& a, const TdynamicTagInfoPtr& b) {
                                     return CompareStatsNames(a->FileName(), b->FileName()) == 0;
                                 }),
                     loaded.end());
    }
    Records old;
    {
        Guard g(FLock);
        FFileName = FileName;
        // Swapping under the lock lets readers see either the whole old set or the whole new one;
        // SetTagLookup then points the lookup's tags at the new records.
        old.swap(FRecords);
        FRecords.swap(loaded);
        if (FTagLookup) SetTagLookup(FTagLookup);
    }
    return ok;  // the old records go here, outside the lock
}

// Stricter than ParseText: each field must have the form the writer produces, with 14-digit valid
// dates and counts of 1 to 10 digits.
bool TdynamicTagInfo::IsRecordText(const QString& Text) {
    std::array<QString, 6> f;
    return SplitRecordText(Text, f) && IsDateField(f[0]) && IsCountField(f[1]) &&
           IsCountField(f[2]) && IsDateField(f[3]) && IsCountField(f[4]) && IsDateField(f[5]);
}

bool TdynamicTagInfoList::IsStatisticsContent(const QByteArray& Bytes) {
    // A zero byte marks binary data, not statistics text.
    if (Bytes.contains('\0')) return false;
    const QString text = DecodeAnsiText(Bytes);
    // Blank content counts as a statistics file with no records.
    if (text.trimmed().isEmpty()) return true;
    bool found = false;
    ForEachRecordLine(text, [&found](QStringView, QStringView fields) {
        found = TdynamicTagInfo::IsRecordText(fields.toString());
        // Returning false stops the scan at the first line that looks like a record.
        return !found;
    });
    return found;
}

bool TdynamicTagInfoList::WriteFile(const QString& FileName, const QByteArray& Bytes,
                                    uint64_t Snapshot) const {
    // One file write at a time; FWriteMutex is apart from FLock, so record readers and updaters
    // are not held up by file I/O.
    std::lock_guard<std::mutex> w(FWriteMutex);
    // Snapshots are numbered in order under FLock, so bytes older than the last ones written to
    // this name are skipped and success is reported.
    if (FWrittenSnapshot.value(FileName) > Snapshot) return true;  // newer content is there
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous file as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        LogMessage(QString("Cannot create %1: %2").arg(FileName, file.errorString()));
        return false;
    }
    // FFileWriter, when set, writes in place of QSaveFile::write; anything short of all the bytes
    // cancels the save.
    const qint64 written = FFileWriter ? FFileWriter(file, Bytes) : file.write(Bytes);
    if (written != Bytes.size()) {
        LogMessage(QString("Cannot write %1: %2").arg(FileName, file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        LogMessage(QString("Cannot write %1: %2").arg(FileName, file.errorString()));
        return false;
    }
    // Recorded only after a successful commit.
    FWrittenSnapshot.insert(FileName, Snapshot);
    return true;
}

// Each line is the name, a bar and GetText's six fields, ended by CRLF, in FRecords order.
bool TdynamicTagInfoList::SaveToFile(const QString& FileName) const {
    QByteArray bytes;
    uint64_t snapshot;
    {
        Guard g(FLock);
        QString text;
        text.reserve(qsizetype(FRecords.size()) * 100);
        for (const TdynamicTagInfoPtr& info : FRecords) {
            if (HasLineBreak(info->FileName())) continue;
            text += info->FileName();
            text += QLatin1Char('|');
            text += info->GetText();
            text += QLatin1String("\r\n");
        }
        bytes = text.toUtf8();
        // The number is taken under FLock along with the bytes, so its order matches the order of
        // the content.
        snapshot = ++FSnapshots;
    }
    // The write runs after FLock is released.
    return WriteFile(FileName, bytes, snapshot);
}

// Writes a header of "Filename" and the six column names, then one row per record, joined with
// CSVDelimiter's character.
bool TdynamicTagInfoList::ExportToCSV(const QString& FileName) const {
    QByteArray bytes;
    uint64_t snapshot;
    {
        Guard g(FLock);
        const QChar delimiter = CSVDelimiter();
        TStringList fields;
        fields.Add(QStringLiteral("Filename"));
        TdynamicTagInfo::AddCSVNames(fields);
        QString text = JoinDelimitedText(delimiter, fields);
        text += QLatin1String("\r\n");
        text.reserve(qsizetype(FRecords.size()) * 100);
        for (const TdynamicTagInfoPtr& info : FRecords) {
            if (HasLineBreak(info->FileName())) continue;
            fields.Clear();
            fields.Add(info->FileName());
            info->AddCSVValues(fields);
            text += JoinDelimitedText(delimiter, fields);
            text += QLatin1String("\r\n");
        }
        bytes = text.toUtf8();
        snapshot = ++FSnapshots;
    }
    return WriteFile(FileName, bytes, snapshot);
}

// ---- Automatic ratings

void TdynamicTagInfoList::LoadAutoRatings(const TMemIniFile& Ini, const QString& Section,
                                          const QString& Prefix) {
    // Defaults: auto-ratings off, level 3, a step up on every third queueing.
    FAutoRatingsEnabled = Ini.ReadBool(Section, Prefix + "AutoRatingsEnabled", false);
    FAutoRatingsLevel = Ini.ReadInteger(Section, Prefix + "AutoRatingsLevel", 3);
    FAutoRatingsIncCount = Ini.ReadInteger(Section, Prefix + "AutoRatingsIncCount", 3);
}

void TdynamicTagInfoList::SaveAutoRatings(TMemIniFile& Ini, const QString& Section,
                                          const QString& Prefix) const {
    Ini.WriteBool(Section, Prefix + "AutoRatingsEnabled", FAutoRatingsEnabled);
    Ini.WriteInteger(Section, Prefix + "AutoRatingsLevel", FAutoRatingsLevel);
    Ini.WriteInteger(Section, Prefix + "AutoRatingsIncCount", FAutoRatingsIncCount);
}

// ---- Random play

int TdynamicTagInfoList::Draw(int Range) const {
    // An empty or negative range gives 0.
    if (Range <= 0) return 0;
    // FRandomDraw, when set, replaces Random; the clamp keeps its result in 0 to Range-1, so it
    // cannot index past a bucket or a class.
    const int value = FRandomDraw ? FRandomDraw(Range) : Random(Range);
    return std::clamp(value, 0, Range - 1);
}

void TdynamicTagInfoList::RatingWeightedOrder(TaudioTagList& Target, const TratingWeights& Weights,
                                              const TStringList& Source) {
    // Tickets per class: weight + 1; larger weights count as this much.
    constexpr int32_t kMaxWeight = 1000000;
    std::vector<TaudioTagPtr> order;
    {
        Guard g(FLock);
        std::array<std::vector<TaudioTagPtr>, 6> buckets;
        // A tag must be owned by a shared pointer, have a record and have a rating of 0 to 5 whose
        // weight is positive; the rest are left out of Target.
        for (int i = 0; i < Source.Count(); ++i) {
            auto* tag = dynamic_cast<TaudioTag*>(Source.Objects(i));
            if (!tag) continue;
            TaudioTagPtr shared = tag->weak_from_this().lock();
            if (!shared) continue;
            const TdynamicTagInfoPtr info = InfoOfTag(*tag);
            if (!info) continue;
            const int32_t rating = info->Rating();
            if (rating < 0 || rating > 5 || Weights.GetWeight(rating) <= 0) continue;
            buckets[size_t(rating)].push_back(std::move(shared));
        }
        std::array<int32_t, 6> tickets{};
        for (size_t r = 0; r < 6; ++r) {
            std::vector<TaudioTagPtr>& bucket = buckets[r];
            // Fisher-Yates shuffle: each step swaps position k-1 with a pick from 0 to k-1, so
            // every order of a class is equally likely for a uniform Draw.
            for (size_t k = bucket.size(); k > 1; --k)
                std::swap(bucket[k - 1], bucket[size_t(Draw(int(k)))]);
            // With six classes of at most 1000001 tickets each, the sum stays well below the int
            // range.
            tickets[r] = std::clamp(Weights.GetWeight(int(r)), -1, kMaxWeight) + 1;
        }
        // A ticket of an empty class is drawn again, so the draw is among
        // the classes that still hold tracks.
        std::array<size_t, 6> next{};
        size_t total = 0;
        for (const auto& bucket : buckets) total += bucket.size();
        order.reserve(total);
        // Example: weight 1 for rating 3 and 3 for rating 5 give 2 and 4 tickets, sum 6; draws 0
        // to 1 take the next rating-3 track and 2 to 5 the next rating-5 track, and once rating 5
        // runs out every draw takes rating 3.
        while (order.size() < total) {
            int sum = 0;
            for (size_t r = 0; r < 6; ++r)
                if (next[r] < buckets[r].size()) sum += tickets[r];
            int ticket = Draw(sum);
            size_t r = 0;
            // Exhausted classes are passed over without spending ticket values, so the ticket
            // lands in a class that still holds tracks.
            while (next[r] >= buckets[r].size() || ticket >= tickets[r]) {
                if (next[r] < buckets[r].size()) ticket -= tickets[r];
                ++r;
            }
            order.push_back(std::move(buckets[r][next[r]++]));
        }
    }
    // Outside the lock: the target's change handlers run here.
    Target.BeginUpdate();
    // The additions run between BeginUpdate and EndUpdate, and EndUpdate also runs if AddTag
    // throws.
    try {
        for (const TaudioTagPtr& tag : order) Target.AddTag(tag);
    } catch (...) {
        Target.EndUpdate();
        throw;
    }
    Target.EndUpdate();
}

// Moves the head of List's play order away while its track or its artist was played too recently
// for Rules; returns false for an empty list or after more than MaxSearchDepth moves.
bool TdynamicTagInfoList::ApplyRandomRules(TaudioTagList& List, const TdynamicRandomRules& Rules) {
    // Seeds the generator only when the built-in Random is in use.
    if (!FRandomDraw) Randomize();
    TrandomPointerList& order = List.PlayOrder();
    const int count = order.GetCount();
    if (count == 0) return false;
    Guard g(FLock);
    const TDateTime now = Now();
    const auto blocked = [&](TaudioTag& tag) {
        const TdynamicTagInfoPtr info = InfoOfTag(tag);
        // A track with no record is judged by its artist alone.
        if (info && now - info->LastPlayed() < double(Rules.TrackMinutes) / 1440.0) return true;
        // FilePlayed never records an empty artist, so a tag without an artist finds no entry
        // here.
        const TlastPlayedObject* artist = FArtistLastPlayed->FindEntry(tag.Artist());
        return artist && now - artist->LastPlayed < double(Rules.ArtistMinutes) / 1440.0;
    };
    // A blocked head moves to index 2 or later; with two candidates to the
    // other place, with one it stays.
    const int low = std::min(2, count - 1);
    int tries = 0;
    while (blocked(*order.GetAt(0))) {
        ++tries;
        // Draw(count - low) gives a position from low to count-1: with three or more tracks the
        // head goes to index 2 or later, with two to index 1, with one it stays at 0.
        order.Move(0, low + Draw(count - low));
        // The loop ends after more moves than MaxSearchDepth or after as many moves as there are
        // tracks, so a list where every track is blocked still ends.
        if (tries > Rules.MaxSearchDepth || tries >= count) break;
    }
    // Ending because the moves reached count while within MaxSearchDepth also returns true, even
    // if the head is still blocked.
    return tries <= Rules.MaxSearchDepth;
}
