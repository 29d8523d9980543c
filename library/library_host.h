#pragma once
// What the play statistics and the random play need of the jukebox's
// library list and of the jukebox, and the steps of both that use them. The
// jukebox engine implements the two interfaces; tests use small fakes.
#include <QString>
#include <vector>

#include "library/audio_tag.h"

class TlockObject;
class TStringList;
class TaudioTagList;
class TdynamicTagInfoList;
class TratingWeightsList;
class TdynamicRandomRules;

// The library's media kinds, each with its own tag list.
enum TmediaKind : int { mkAudio = 0, mkVideo = 1, mkKaraoke = 2, mkMusicVideo = 3 };

// The jukebox's library list as the statistics see it.
class IlibraryHost {
public:
    virtual ~IlibraryHost() = default;
    // The library's data folder; may be empty.
    virtual QString DataFolder() const = 0;
    // When false no statistics are loaded, saved or updated.
    virtual bool StatisticsEnabled() const = 0;
    // The play statistics, created with the library and owned by it.
    virtual TdynamicTagInfoList& Statistics() = 0;
    // The library list's own lock. SaveLibraryStatistics holds it for the
    // whole of a save, so that two such saves never interleave; nothing else
    // takes it and it guards no other data. A background save does not
    // need it: it writes through SaveStatisticsFiles from values captured
    // when it was asked for and from the statistics list's own snapshots.
    virtual TlockObject& Lock() = 0;
    // The tag list of a media kind, owned by the library.
    virtual TaudioTagList& TagList(TmediaKind Kind) = 0;
    // The sorted file-name index of that list (objects: its tags), owned by
    // the library; may be nullptr.
    virtual TStringList* FileIndex(TmediaKind Kind) = 0;
};

// "dyninfo.dat" in the folder; empty without a folder.
QString StatisticsFileName(const QString& DataFolder);
// The statistics file with the extension ".csv" (the CSV mirror).
QString StatisticsExportFileName(const QString& StatisticsFile);

// When the library is made or its data folder set: the statistics export
// to the data folder's CSV mirror (none without a folder) and look tags up
// in the audio file index.
void PointStatisticsAtLibrary(IlibraryHost& Host);
// Start-up, with statistics enabled: dyninfo.dat of the data folder into
// the statistics, then the CSV mirror written when it does not exist yet.
// False when the file could not be read (nothing is read while statistics
// are disabled or no data folder is set).
bool LoadLibraryStatistics(IlibraryHost& Host);
// With statistics enabled: holding the library list's lock, creates the
// data folder and writes dyninfo.dat and the CSV mirror. False when either
// could not be written.
bool SaveLibraryStatistics(IlibraryHost& Host);
// Creates DataFolder, then writes dyninfo.dat and the CSV mirror there
// from snapshots Stats takes under its own lock; any thread may call it
// while the statistics change. True without a folder (nothing to write);
// false when a file could not be written.
bool SaveStatisticsFiles(const TdynamicTagInfoList& Stats, const QString& DataFolder);
// After the library's tracks changed, with statistics enabled: the records
// are linked again to the tracks of the audio file index.
void RelinkLibraryStatistics(IlibraryHost& Host);

// The jukebox as the random play sees it.
class IjukeboxHost {
public:
    virtual ~IjukeboxHost() = default;
    virtual IlibraryHost& Library() = 0;
    virtual TratingWeightsList& RatingWeights() = 0;
    virtual TdynamicRandomRules& RandomRules() = 0;
};

// Building the random-play list: with statistics enabled and the rating
// weights Active with a selected preset, empties Target and fills it in
// rating-weighted order from the candidates (taken through a list sorted by
// file name). False, with Target untouched, when weights do not apply.
bool BuildRatingWeightedList(IjukeboxHost& Jukebox, TaudioTagList& Target,
                             const std::vector<TaudioTagPtr>& Candidates);
// After a random track was taken from List: with the random rules Enabled,
// the head of List's remaining random order is checked against them. The
// result of the check; true when the rules are off.
bool ApplyJukeboxRandomRules(IjukeboxHost& Jukebox, TaudioTagList& List);
