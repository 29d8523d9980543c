/*
 * Links the library's play statistics to its data folder and audio file index, loads and saves
 * them as dyninfo.dat with a CSV mirror beside it, and passes the jukebox's rating weights and
 * random rules into the statistics for random play. Every step goes through the IlibraryHost and
 * IjukeboxHost interfaces. Each step does nothing, or reports success, while statistics are
 * disabled or no data folder is set. PointStatisticsAtLibrary should run before loading, so that
 * the statistics already know their export file and tag lookup.
 */
#include "library/library_host.h"

#include <QFileInfo>
#include <mutex>

#include "foundation/lists/string_list.h"
#include "foundation/services/utils.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"
#include "library/rating_weights.h"

// The file name is appended straight onto the normalized folder with no separator of its own; an
// empty folder gives an empty name, and callers treat that as "nothing to do".
QString StatisticsFileName(const QString& DataFolder) {
    const QString folder = NormalizeFolderPath(DataFolder);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("dyninfo.dat");
}

// Swaps only the last extension. For example, "/data/dyninfo.dat" has the suffix "dat", so 4
// characters are chopped and the result is "/data/dyninfo.csv". A file with no suffix simply gets
// ".csv" appended.
QString StatisticsExportFileName(const QString& StatisticsFile) {
    if (StatisticsFile.isEmpty()) return QString();
    const QFileInfo info(StatisticsFile);
    const QString suffix = info.suffix();
    QString base = StatisticsFile;
    if (!suffix.isEmpty()) base.chop(suffix.size() + 1);
    return base + QStringLiteral(".csv");
}

void PointStatisticsAtLibrary(IlibraryHost& Host) {
    TdynamicTagInfoList& stats = Host.Statistics();
    // Without a folder both names come out empty, so the statistics get an empty export name. The
    // file index passed on the next line may be nullptr.
    stats.SetExportFileName(StatisticsExportFileName(StatisticsFileName(Host.DataFolder())));
    stats.SetTagLookup(Host.FileIndex(mkAudio));
}

bool LoadLibraryStatistics(IlibraryHost& Host) {
    const QString fileName = StatisticsFileName(Host.DataFolder());
    // Having nothing to load counts as success.
    if (!Host.StatisticsEnabled() || fileName.isEmpty()) return true;
    TdynamicTagInfoList& stats = Host.Statistics();
    const bool ok = stats.LoadFromFile(fileName);
    const QString csv = StatisticsExportFileName(fileName);
    // Runs even when the load failed. An existing mirror is never overwritten at start-up.
    if (!QFileInfo::exists(csv)) stats.ExportToCSV(csv);
    return ok;
}

bool SaveLibraryStatistics(IlibraryHost& Host) {
    const QString folder = Host.DataFolder();
    // The enabled and folder checks come before the lock, so a disabled or folderless library
    // never takes it.
    if (!Host.StatisticsEnabled() || StatisticsFileName(folder).isEmpty()) return true;
    std::lock_guard<TlockObject> guard(Host.Lock());
    return SaveStatisticsFiles(Host.Statistics(), folder);
}

bool SaveStatisticsFiles(const TdynamicTagInfoList& Stats, const QString& DataFolder) {
    const QString fileName = StatisticsFileName(DataFolder);
    if (fileName.isEmpty()) return true;
    // When the folder cannot be created, no file is attempted.
    if (!ForceFolder(DataFolder)) return false;
    const bool saved = Stats.SaveToFile(fileName);
    // The CSV is attempted even when the .dat write failed; the result is true only when both
    // writes succeed.
    const bool exported = Stats.ExportToCSV(StatisticsExportFileName(fileName));
    return saved && exported;
}

void RelinkLibraryStatistics(IlibraryHost& Host) {
    if (Host.StatisticsEnabled()) Host.Statistics().RelinkTags();
}

bool BuildRatingWeightedList(IjukeboxHost& Jukebox, TaudioTagList& Target,
                             const std::vector<TaudioTagPtr>& Candidates) {
    IlibraryHost& library = Jukebox.Library();
    const TratingWeightsList& weights = Jukebox.RatingWeights();
    const TratingWeights* preset = weights.GetSelected();
    // Target has not been touched yet when this returns false.
    if (!library.StatisticsEnabled() || !weights.Active() || !preset) return false;
    TStringList sorted;
    sorted.SetSorted(true);
    for (const TaudioTagPtr& tag : Candidates)
        if (tag) sorted.AddObject(tag->Filename(), tag.get());
    Target.BeginUpdate();
    try {
        Target.Clear();
        library.Statistics().RatingWeightedOrder(Target, *preset, sorted);
    } catch (...) {
        Target.EndUpdate();
        throw;
    }
    Target.EndUpdate();
    return true;
}

bool ApplyJukeboxRandomRules(IjukeboxHost& Jukebox, TaudioTagList& List) {
    const TdynamicRandomRules& rules = Jukebox.RandomRules();
    // With the rules off, List is left exactly as it was.
    if (!rules.Enabled) return true;
    return Jukebox.Library().Statistics().ApplyRandomRules(List, rules);
}
