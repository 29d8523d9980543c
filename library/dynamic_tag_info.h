#pragma once
// Play statistics: for every media file the jukebox has seen played or
// queued, a star rating (or none), play and queue counts and times, and the
// time the record was first made. TdynamicTagInfoList keeps the records in
// file-name order (case ignored), loads and saves them as "dyninfo.dat",
// mirrors them into a CSV file after changes, links them to the tags of the
// same file, gives tracks automatic ratings when they are queued, and builds
// and checks the random play order from ratings and recent plays.
//
// Records are shared (std::shared_ptr); a tag's StatsEntry and a record's
// TagLink are weak, so a reload or a rescan never leaves a dangling link: a
// link whose target is gone reads as none and is resolved again by file
// name. Every count, date and rating of a record is read and written under
// the record's lock; every lookup, insertion, file operation and random-play
// operation of the list under the list's lock. Lock order: the library
// list's lock, then this list's lock, then a record's lock.
#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/objects/qz_classes.h"
#include "foundation/lists/string_objects.h"
#include "foundation/runtime/sysutils.h"
#include "library/audio_tag.h"

class TaudioTagListList;

class QIODevice;
class QByteArray;
class TMemIniFile;
class TStringList;
class TaudioTagList;
class TratingWeights;
class TdynamicRandomRules;

class TdynamicTagInfo;
using TdynamicTagInfoPtr = std::shared_ptr<TdynamicTagInfo>;

// One file's statistics.
class TdynamicTagInfo : public TObject {
public:
    // An empty record (Reset; FirstSeen 0) for FileName.
    explicit TdynamicTagInfo(const QString& FileName = QString());
    // A record, then ParseText (Text).
    static TdynamicTagInfoPtr CreateFromText(const QString& FileName, const QString& Text);

    // The file name the record was made for (never changes).
    const QString& FileName() const { return FFileName; }
    TlockObject& Lock() const { return FLock; }

    // LastPlayed and LastQueued 0, Rating -1, TimesPlayed and TimesQueued 0.
    void Reset();
    // Six fields separated by "|" (double quotes quote): FirstSeen, Rating,
    // TimesPlayed, LastPlayed, TimesQueued, LastQueued. Any other field count
    // leaves the record as it was; numbers that are not numbers read as 0,
    // dates that are not dates as 0.
    void ParseText(const QString& Text);
    // The six fields in that order, dates as "yyyymmddhhnnss".
    QString GetText() const;
    // Text is six fields as GetText writes them: its dates are valid
    // "yyyymmddhhnnss" dates, its counts and rating whole numbers.
    static bool IsRecordText(const QString& Text);

    int32_t Rating() const;
    // Clamped to -1 .. 5.
    void SetRating(int32_t Value);
    int32_t TimesPlayed() const;
    TDateTime LastPlayed() const;
    TDateTime LastQueued() const;
    int32_t TimesQueued() const;
    TDateTime FirstSeen() const;
    void SetFirstSeen(TDateTime Value);
    int32_t TimesPlayedSession() const;
    // The tag this record was last linked to; nullptr when none is alive.
    TaudioTagPtr TagLink() const;
    void SetTagLink(const TaudioTagPtr& Tag);

    // LastPlayed := now; TimesPlayed and TimesPlayedSession + 1.
    void MarkPlayed();
    // LastQueued := now; TimesQueued + 1.
    void MarkQueued();
    // MarkQueued, then with automatic ratings: an unrated track or one below
    // Level gets Level; else every IncCount-th queueing adds one star. The
    // result is clamped to -1 .. 5. One step under the record's lock.
    void QueueStep(bool AutoRatings, int32_t Level, int32_t IncCount);
    // "Not Rated" below 0, else the number.
    QString GetRatingText() const;

    // The tag-list CSV export's statistic columns: their names, this
    // record's values, and the values of a tag without a record.
    static void AddCSVNames(TStringList& Strings);
    void AddCSVValues(TStringList& Strings) const;
    static void AddCSVDefaults(TStringList& Strings);

    // "yyyymmddhhnnss" from its digit fields; anything that is no valid
    // date and time gives 0.
    static TDateTime TextToDate(const QString& Text);
    static QString DateToText(TDateTime Value);     // "yyyymmddhhnnss"
    static QString DateToCSVText(TDateTime Value);  // "yyyymmdd_hhnnss"

private:
    const QString FFileName;
    mutable TlockObject FLock;
    int32_t FRating = -1;
    int32_t FTimesPlayed = 0;
    TDateTime FLastPlayed = 0;
    TDateTime FLastQueued = 0;
    int32_t FTimesQueued = 0;
    TDateTime FFirstSeen = 0;
    int32_t FTimesPlayedSession = 0;
    std::weak_ptr<TaudioTag> FTagLink;
};

// An artist and the time a track of theirs was last played.
class TlastPlayedObject : public TObject {
public:
    QString Name;
    TDateTime LastPlayed = 0;
};

// Last play time per artist: sorted, case ignored, owning its objects.
class TlastPlayedList : public TmyStringObjectList {
public:
    TlastPlayedList();
    // Updates the entry for Name or adds one; returns it.
    TlastPlayedObject* RecordPlay(const QString& Name, TDateTime Time);
    // nullptr when Name has no entry.
    TlastPlayedObject* FindEntry(const QString& Name) const;
};

// A draw in [0, Range); 0 when Range <= 0.
using TrandomDraw = std::function<int(int Range)>;
// Writes Bytes to the open temporary file; returns the number written, or
// -1 on failure. Tests replace it to make a save fail part-way.
using TfileWriteFunction = std::function<qint64(QIODevice& File, const QByteArray& Bytes)>;

class TdynamicTagInfoList : public TObject {
public:
    TdynamicTagInfoList();
    ~TdynamicTagInfoList() override;

    TlockObject& Lock() const { return FLock; }

    // ---- Records (in file-name order)
    int Count() const;
    // nullptr out of range.
    TdynamicTagInfoPtr GetInfoAt(int Index) const;
    // -1 when FileName has no record.
    int IndexOf(const QString& FileName) const;
    // The record, nullptr when there is none; never makes one.
    TdynamicTagInfoPtr FindInfo(const QString& FileName) const;
    // The record, made (FirstSeen = now) when missing; when TagLookup holds
    // FileName, the record and that tag are linked both ways.
    TdynamicTagInfoPtr GetInfo(const QString& FileName);
    // The tag's record: its StatsEntry when that record is alive and belongs
    // to the tag's file name, else the record of the file name (which
    // becomes the StatsEntry), else none (the StatsEntry is cleared).
    TdynamicTagInfoPtr InfoOfTag(TaudioTag& Tag);

    // ---- Links
    // The record of the tag's file name becomes its StatsEntry; nullptr (and
    // nothing made) when there is none.
    TdynamicTagInfoPtr Attach(TaudioTag& Tag);
    void AttachList(const TaudioTagList& TagList);
    // AttachList for every list of the collection.
    void AttachToLists(const TaudioTagListList& ListOfLists);
    // The library's file-name lookup (objects: its tags), not owned: its
    // owner keeps it alive while it is set and changes it only on the
    // thread that uses this list. Setting it links every record whose name
    // it holds with its tag (the tag's StatsEntry).
    TStringList* TagLookup() const { return FTagLookup; }
    void SetTagLookup(TStringList* List);
    void RelinkTags();

    // ---- Plays, queueings, ratings
    // GetInfo, MarkPlayed; the artist of the linked tag is recorded with the
    // play time; then the automatic export.
    void FilePlayed(const QString& FileName);
    void TagPlayed(const TaudioTag* Tag);
    // GetInfo, the queue step, the automatic export.
    void FileQueued(const QString& FileName);
    void TagQueued(const TaudioTag* Tag);
    // For every tag (objects of Tags that are tags): GetInfo, the queue
    // step when Queued, MarkPlayed when Played, SetRating (Rating) when
    // SetRating; all inside one update (one export). The artist list is
    // left alone.
    void UpdateTags(const TStringList& Tags, bool Queued, int32_t Rating, bool SetRating,
                    bool Played);
    void UpdateTagList(const TaudioTagList& TagList, bool Queued, int32_t Rating, bool SetRating,
                       bool Played);
    void TagsQueued(const TStringList& Tags) { UpdateTags(Tags, true, 0, false, false); }
    void TagListQueued(const TaudioTagList& TagList) {
        UpdateTagList(TagList, true, 0, false, false);
    }
    void SetRatings(const TStringList& Tags, int32_t Rating) {
        UpdateTags(Tags, false, Rating, true, false);
    }
    void SetFileRating(const QString& FileName, int32_t Rating);
    // A record exists and was played later than Minutes ago.
    bool PlayedWithin(const QString& FileName, int32_t Minutes) const;

    // ---- Updates: the automatic export waits for the closing EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const;

    // ---- Files
    // Replaces the records with those of the file (none when it does not
    // exist) and links them again through TagLookup. Lines are name, "|",
    // and six fields; the name ends at the sixth "|" from the right (at the
    // first "|" of a line with fewer), so a name may hold "|". Lines
    // without "|" are skipped; a later line for a name already read is
    // ignored; a rest that is not six fields gives a default record. False
    // (and an empty list) when the file exists but cannot be read or is
    // larger than MaxFileSize.
    bool LoadFromFile(const QString& FileName);
    // Bytes can be a statistics file's content: no NUL byte, and nothing but
    // blanks and line breaks (no records) or at least one line whose fields
    // are a record's as the writer makes them (IsRecordText). Text files of
    // another kind and binary files are not.
    static bool IsStatisticsContent(const QByteArray& Bytes);
    // One CR LF line per record in list order, written through a temporary
    // file renamed over the old one. Names holding a line break cannot be
    // stored and are skipped. False (logged) when the file could not be
    // written; the old file is then left as it was.
    bool SaveToFile(const QString& FileName) const;
    // Header line "Filename", "Rating", "LastPlayed", "TimesPlayed",
    // "TimesPlayedSession", "LastQueued", "TimesQueued", then one line per
    // record, joined with the process CSV delimiter. False (logged) on
    // failure, leaving the old file as it was.
    bool ExportToCSV(const QString& FileName) const;
    // The statistics file last loaded.
    QString FileName() const;
    // The target of the automatic CSV export; empty: none.
    QString ExportFileName() const;
    void SetExportFileName(const QString& Value);
    // When set, the automatic export calls this instead of writing the file
    // itself (an owner hands the export to a background writer that calls
    // ExportToCSV later); empty: the export is written at once.
    void SetAutoExportRunner(std::function<void()> Runner);

    // ---- Automatic ratings
    bool AutoRatingsEnabled() const { return FAutoRatingsEnabled; }
    void SetAutoRatingsEnabled(bool Value) { FAutoRatingsEnabled = Value; }
    // The rating an unrated or lower-rated track gets when it is queued.
    int32_t AutoRatingsLevel() const { return FAutoRatingsLevel; }
    void SetAutoRatingsLevel(int32_t Value) { FAutoRatingsLevel = Value; }
    // Every this many queueings the rating rises by one (0 or less: never).
    int32_t AutoRatingsIncCount() const { return FAutoRatingsIncCount; }
    void SetAutoRatingsIncCount(int32_t Value) { FAutoRatingsIncCount = Value; }
    // Prefix + "AutoRatingsEnabled" (false), "AutoRatingsLevel" (3),
    // "AutoRatingsIncCount" (3) of Section.
    void LoadAutoRatings(const TMemIniFile& Ini, const QString& Section, const QString& Prefix);
    void SaveAutoRatings(TMemIniFile& Ini, const QString& Section, const QString& Prefix) const;

    // Last play time per artist; read it under Lock().
    const TlastPlayedList& ArtistLastPlayed() const { return *FArtistLastPlayed; }

    // ---- Random play
    // Appends to Target (not cleared) the tags of Source (objects of its
    // lines) that have a record rated r >= 0 with weight r above 0, drawn
    // class by class in proportion to weight + 1 among the classes that
    // still hold tracks, in random order within a class.
    void RatingWeightedOrder(TaudioTagList& Target, const TratingWeights& Weights,
                             const TStringList& Source);
    // Pushes back the head of List's play order while it was played less
    // than TrackMinutes ago, or its artist less than ArtistMinutes ago: a
    // blocked head moves to a random place from index 2 on (the last place
    // with two candidates). Stops at an unblocked head, after
    // MaxSearchDepth + 1 moves, or once every candidate was tried. True
    // unless the search went beyond MaxSearchDepth; false for an empty order.
    bool ApplyRandomRules(TaudioTagList& List, const TdynamicRandomRules& Rules);
    // The source of chance of the random play; without one the process's
    // (and ApplyRandomRules reseeds it from the clock first).
    void SetRandomDraw(TrandomDraw Draw) { FRandomDraw = std::move(Draw); }
    // How the statistics and CSV files are written (tests).
    void SetFileWriter(TfileWriteFunction Writer) { FFileWriter = std::move(Writer); }

    // Larger statistics files are not read.
    static constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;

private:
    using Records = std::vector<TdynamicTagInfoPtr>;
    // Binary search; Index is the match or the insert position.
    bool FindIndex(const QString& FileName, int& Index) const;
    void LinkFromLookup(const TdynamicTagInfoPtr& Info);
    void AutoExport();
    int Draw(int Range) const;
    // Writes a snapshot taken under the list lock, outside it; a snapshot
    // older than the one last written to the same file is dropped.
    bool WriteFile(const QString& FileName, const QByteArray& Bytes, uint64_t Snapshot) const;

    mutable TlockObject FLock;
    mutable uint64_t FSnapshots = 0;  // under FLock
    mutable std::mutex FWriteMutex;
    mutable QHash<QString, uint64_t> FWrittenSnapshot;  // under FWriteMutex
    Records FRecords;
    QString FFileName;
    QString FExportFileName;
    std::function<void()> FAutoExportRunner;
    TStringList* FTagLookup = nullptr;
    std::atomic<bool> FAutoRatingsEnabled = false;
    std::atomic<int32_t> FAutoRatingsLevel = 0;
    std::atomic<int32_t> FAutoRatingsIncCount = 0;
    int FUpdateCount = 0;
    std::unique_ptr<TlastPlayedList> FArtistLastPlayed;
    TrandomDraw FRandomDraw;
    TfileWriteFunction FFileWriter;
};

// Compares file names as the statistics list does (case ignored).
int CompareStatsNames(const QString& A, const QString& B);
