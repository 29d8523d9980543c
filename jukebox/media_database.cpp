/*
 * Builds and queries the SQLite media library. Build links the audio CSV export, plus an optional
 * video export and statistics export, as text tables in a temporary database file. It then creates
 * the media, artist, album, queue and runtime-value tables, the views and the indexes, and only
 * then replaces the real file, which is reopened whether or not the build succeeded. Views are
 * made with an optional filter and remade without it when the database rejects it. Queries return
 * file names or, through FFileLookup, the shared tags already held for them, and record their time
 * in FLastQueryTime.
 */
#include "jukebox/media_database.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <iterator>

#include "foundation/formats/file_names.h"
#include "foundation/services/app_log.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"

namespace {

// The media tables' columns, in the order of the library's CSV export.
const char* const kMediaColumns[] = {
    "Filename varchar",  "PathPart varchar",    "FilePart varchar", "ExtPart varchar",
    "AlbumPath varchar", "Title varchar",       "Artist varchar",   "Album varchar",
    "Comment varchar",   "TagDate int",         "GenreID int",      "GenreString varchar",
    "TrackNo int",       "BitRate int",         "Duration int",     "SampleRate int",
    "Channels int",      "ChannelMode varchar", "MediaType int",    "TagType varchar",
    "TrackIndex int",    "ModDate datetime",    "ExtraFields memo", "PlaylistName varchar"};

// Albums columns in the order of the insert in CreateAlbums, which fills them by position.
const char* const kAlbumColumns[] = {"AlbumPath varchar",  "Album varchar",
                                     "Artist varchar",     "AlbumYear int",
                                     "AlbumGenre varchar", "AlbumTrack varchar"};

// One index: its column list and, for multi-column indexes, a short name.
struct IndexDef {
    const char* Columns;
    const char* Name;  // nullptr: the column list names the index
};
// AlbumPath must stay first: CreateAlbums makes that index early, and the later Audio pass starts
// at 1 to skip it.
const IndexDef kIndexes[] = {
    {"AlbumPath", nullptr},
    {"Title", nullptr},
    {"Artist", nullptr},
    {"Album", nullptr},
    {"Album, AlbumPath", "AlbumAlbumPath"},
    {"Album, AlbumPath, Artist", "AlbumAlbumPathArtist"},
    {"GenreString", nullptr},
    {"Filename", nullptr},
    {"ModDate", nullptr},
    {"PathPart, FilePart", "PathAndFile"},
    {"TagDate", nullptr},
    {"AlbumPath, TrackNo", "AlbumTrack"},
};

// "create index <name>Index on <Table> (<columns>)". Index names are per
// database, not per table: those of another table than Audio begin with
// its name.
void CreateIndex(TmyAccessDB& Db, const QString& Table, bool AudioTable, const IndexDef& Index) {
    // For example, Title on Audio gives TitleIndex, on Video it gives VideoTitleIndex, and "Album,
    // AlbumPath" on Video gives VideoAlbumAlbumPathIndex.
    const QString name =
        (AudioTable ? QString() : Table) + QLatin1String(Index.Name ? Index.Name : Index.Columns);
    Db.ExecSQL(QStringLiteral("create index ") + name + QStringLiteral("Index on ") + Table +
               QStringLiteral(" (") + QLatin1String(Index.Columns) + QStringLiteral(")"));
}

// Order matters: EverythingView comes first because AudioView selects from it, and AlbumsView and
// MappedArtistsView join AudioView when filtered; AudioRatedView is created apart.
const char* const kViews[] = {"EverythingView", "AudioView",   "AlbumsView",    "MappedArtistsView",
                              "AudioRatedView", "KaraokeView", "VideoClipsView"};

struct Macro {
    const char* Name;
    const char* View;
};
// Each macro stands for one view; matching ignores case.
const Macro kMacros[] = {
    {"$AUDIOTABLE", "AudioView"},           {"$ALBUMSTABLE", "AlbumsView"},
    {"$ARTISTSTABLE", "MappedArtistsView"}, {"$RATEDAUDIO", "AudioRatedView"},
    {"$EVERYTHING", "EverythingView"},      {"$KARAOKE", "KaraokeView"},
    {"$VIDEOCLIPS", "VideoClipsView"},
};

bool HasTable(TmyAccessDB& Db, const QString& Name) {
    // Names are compared without regard to case.
    return Db.TableNames().contains(Name, Qt::CaseInsensitive);
}

void DropIfExists(TmyAccessDB& Db, const char* Kind, const QString& Name) {
    // Kind is spliced in as given, so callers pass "table" or "View".
    if (HasTable(Db, Name)) Db.ExecSQL(QStringLiteral("drop %1 %2").arg(QLatin1String(Kind), Name));
}

// The definition of a view without a view filter, and with filter C.
QString ViewDefinition(const QString& View, const QString& C) {
    // Only EverythingView applies C itself. When filtered, AlbumsView and MappedArtistsView keep
    // only rows that join the filtered AudioView, and the remaining views inherit the filter
    // through EverythingView.
    const bool filtered = !C.isEmpty();
    if (View == QLatin1String("EverythingView"))
        return filtered ? QStringLiteral("select * from Audio where ") + C
                        : QStringLiteral("select * from Audio");
    if (View == QLatin1String("AudioView"))
        return QStringLiteral("select * from EverythingView where (PlaylistName is null)");
    if (View == QLatin1String("AlbumsView"))
        return filtered ? QStringLiteral(
                              "select distinct Albums.* from AudioView, Albums where "
                              "AudioView.AlbumPath=Albums.AlbumPath")
                        : QStringLiteral("select * from Albums");
    if (View == QLatin1String("MappedArtistsView"))
        return filtered ? QStringLiteral(
                              "select distinct MappedArtists.* from MappedArtists, "
                              "AudioView where MappedArtists.Artist=AudioView.Artist")
                        : QStringLiteral("select * from MappedArtists");
    if (View == QLatin1String("KaraokeView"))
        return QStringLiteral("select * from EverythingView where (PlaylistName='Karaoke')");
    if (View == QLatin1String("VideoClipsView"))
        return QStringLiteral("select * from EverythingView where (PlaylistName='VideoClips')");
    // AudioRatedView
    return QStringLiteral("select AudioView.filename as filename, AudioView.*, ") +
           QStringLiteral("DynInfoImport") + QStringLiteral(".* from ") +
           QStringLiteral("AudioView") + QStringLiteral(",") + QStringLiteral("DynInfoImport") +
           QStringLiteral(" where ") + QStringLiteral("AudioView") + QStringLiteral(".Filename=") +
           QStringLiteral("DynInfoImport") + QStringLiteral(".Filename");
}

}  // namespace

// One connection serves the open library; Build makes its own for the new file.
TjukeboxDB::TjukeboxDB()
    : FDatabase(std::make_unique<TmyAccessDB>()),
      FAudioTable(QStringLiteral("Audio")),
      FVideoTable(QStringLiteral("Video")),
      FAudioImportTable(QStringLiteral("AudioImport")),
      FVideoImportTable(QStringLiteral("VideoImport")),
      FStatsImportTable(QStringLiteral("DynInfoImport")) {}

TjukeboxDB::~TjukeboxDB() = default;

bool TjukeboxDB::IsConnected() const {
    return FDatabase->GetConnected();
}

void TjukeboxDB::Close() {
    FDatabase->Close();
}

// Closes first, so a missing file leaves the object disconnected and keeps the previous
// FDatabaseFile.
bool TjukeboxDB::Open(const QString& DatabaseFile) {
    FDatabase->Close();
    if (!QFileInfo::exists(DatabaseFile)) return false;
    FDatabaseFile = DatabaseFile;
    FDatabase->DataSource = DatabaseFile;
    return FDatabase->Connect();
}

bool TjukeboxDB::Reopen() {
    // False when no file was ever opened or built.
    return !FDatabaseFile.isEmpty() && Open(FDatabaseFile);
}

bool TjukeboxDB::TableExists(const QString& Name) const {
    return IsConnected() && FDatabase->TableNames().contains(Name, Qt::CaseInsensitive);
}

bool TjukeboxDB::Build(const QString& DatabaseFile, const QString& AudioCsv,
                       const QString& VideoCsv) {
    // The file names are stored before any check so that BuildContent can read them; an empty
    // DatabaseFile still leaves the object closed.
    FDatabaseFile = DatabaseFile;
    FAudioCsvFile = AudioCsv;
    FVideoCsvFile = VideoCsv;
    FDatabase->Close();
    if (DatabaseFile.isEmpty()) return false;

    // A fresh file beside the old one.
    const QFileInfo target(DatabaseFile);
    QDir().mkpath(target.absolutePath());
    // Builds stopped before the rename left their files behind.
    RemoveStaleTemporaryFiles(target.absolutePath(), {target.fileName()});
    QString temp;
    {
        // The temporary file only reserves a unique name beside the target; it is removed and then
        // created again as a database.
        QTemporaryFile reserve(TemporaryFileTemplate(target.absoluteFilePath()));
        reserve.setAutoRemove(false);
        if (reserve.open()) temp = reserve.fileName();
    }
    bool built = false;
    if (!temp.isEmpty()) {
        QFile::remove(temp);
        TmyAccessDB db;
        // The build connection has its own statement timeout; any statement stopped by it fails
        // the whole build below.
        db.SetStatementTimeout(FBuildStatementTimeout);
        if (db.CreateDatabase(temp) && db.Connect()) {
            // A file nobody else sees yet needs no journal (defensive mode
            // forbids that; it is lifted for this one statement).
            sqlite3_db_config(db.Connection(), SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
            db.ExecSQL(QStringLiteral("pragma journal_mode=off"));
            sqlite3_db_config(db.Connection(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            // Durability is not needed for a file that replaces the library only after a complete
            // build.
            db.ExecSQL(QStringLiteral("pragma synchronous=off"));
            // Every index is made by reading the whole table again: through
            // a mapping rather than a copy of each page.
            db.ExecSQL(QStringLiteral("pragma mmap_size=1073741824"));
            // Video and statistics take part only when a name was given and the file exists.
            BuildContent(db, !VideoCsv.isEmpty() && QFileInfo::exists(VideoCsv),
                         !FStatsCsvFile.isEmpty() && QFileInfo::exists(FStatsCsvFile));
            built = db.ExecSQL(QStringLiteral("pragma journal_mode=wal")) >= 0;
            // A statement stopped for time leaves the library half built.
            if (db.TimeOuts() > 0) {
                LogMessage(
                    QStringLiteral("The media database \"%1\" was not built: a statement "
                                   "ran longer than %2 s")
                        .arg(DatabaseFile, QString::number(FBuildStatementTimeout / 1000.0)));
                built = false;
            }
            db.Close();
        } else {
            LogMessage(QStringLiteral("Cannot create the media database \"%1\": %2")
                           .arg(temp, db.LastError()));
        }
        // The real file is replaced only after a full build; on failure the old library stays and
        // the temporary file is deleted.
        built = built && TmyAccessDB::ReplaceDatabaseFile(temp, DatabaseFile, FReplaceTimeout);
        if (!built) QFile::remove(temp);
    }
    // Reopened either way, so a failed build leaves the previous library open if its file exists.
    Open(DatabaseFile);
    return built && IsConnected();
}

void TjukeboxDB::BuildContent(TmyAccessDB& Db, bool WithVideo, bool WithStats) {
    const QChar delimiter = CSVDelimiter();
    // Each CSV is linked by its directory and its file name with dots turned into '#'; for
    // example, audio.csv becomes audio#csv.
    const auto link = [&](const QString& File, const QString& Table) {
        const QFileInfo info(File);
        QString remote = info.fileName();
        remote.replace(u'.', u'#');
        if (Db.LinkTextTable(info.absolutePath(), remote, Table, delimiter)) return true;
        LogMessage(QStringLiteral("Cannot link \"%1\": %2").arg(File, Db.LastError()));
        return false;
    };
    // a. The CSV files as tables.
    const bool audio = link(FAudioCsvFile, FAudioImportTable);
    // A video CSV that cannot be linked drops video from the rest of the build.
    WithVideo = WithVideo && link(FVideoCsvFile, FVideoImportTable);
    if (WithStats) link(FStatsCsvFile, FStatsImportTable);
    // b. Their rows, by position; the export's dummy rows go.
    CreateMediaTable(Db, FAudioTable);
    if (WithVideo) CreateMediaTable(Db, FVideoTable);
    // Rows go in by position, which is why kMediaColumns follows the CSV's column order.
    if (audio)
        Db.ExecSQL(QStringLiteral("insert into ") + FAudioTable +
                   QStringLiteral(" SELECT * FROM ") + FAudioImportTable);
    if (WithVideo)
        Db.ExecSQL(QStringLiteral("insert into ") + FVideoTable +
                   QStringLiteral(" SELECT * FROM ") + FVideoImportTable);
    // Only Audio loses its dummy rows.
    Db.ExecSQL(QStringLiteral("delete from Audio where Artist='[Dummy]'"));
    // c. Artists, albums, queue, run-time values, views.
    CreateArtists(Db);
    CreateAlbums(Db);
    CreateSimpleTable(Db, QStringLiteral("Queue"), {QStringLiteral("Filename varchar")});
    CreateSimpleTable(Db, QStringLiteral("RuntimeValues"),
                      {QStringLiteral("fName varchar"), QStringLiteral("fValue varchar")});
    CreateViewsOn(Db);
    // d. Indexes (Audio's first one came with the albums).
    CreateIndexes(Db, FAudioTable, 1);
    if (WithVideo) CreateIndexes(Db, FVideoTable);
}

void TjukeboxDB::CreateMediaTable(TmyAccessDB& Db, const QString& Table) {
    Db.ExecSQL(QStringLiteral("create table ") + Table);
    for (const char* column : kMediaColumns)
        Db.ExecSQL(QStringLiteral("alter table ") + Table + QStringLiteral(" add ") +
                   QLatin1String(column));
}

void TjukeboxDB::CreateArtists(TmyAccessDB& Db) {
    DropIfExists(Db, "table", QStringLiteral("MappedArtists"));
    // Each artist maps to itself, and artists starting with "The " get a second row with the
    // article moved to the end: "The Band" also maps to "Band, The".
    Db.ExecSQL(QStringLiteral(
        "select distinct Artist, Artist as RealArtist into MappedArtists from Audio"));
    Db.ExecSQL(QStringLiteral(
        "insert into MappedArtists select distinct Artist, "
        "substr(Artist,5)||', The' as RealArtist from Audio where Artist like 'The %'"));
}

void TjukeboxDB::CreateAlbums(TmyAccessDB& Db) {
    if (!Db.GetConnected()) return;
    QStringList columns;
    for (const char* c : kAlbumColumns) columns << QLatin1String(c);
    CreateSimpleTable(Db, QStringLiteral("Albums"), columns);
    // One row for each distinct AlbumPath and Album pair of tracks that have artist, album and
    // title; the other fields stay empty until the update below.
    Db.ExecSQL(QStringLiteral(
        "insert into Albums select distinct AlbumPath,Album,'' as Artist, 0 as AlbumYear, '' as "
        "AlbumGenre, '' as AlbumTrack from Audio where (not Artist is null) and (not Album is "
        "null) "
        "and (not Title is null)"));
    // The join below looks the albums' tracks up by Audio's AlbumPath index.
    CreateIndex(Db, FAudioTable, true, kIndexes[0]);
    // Each album takes artist, year, genre and a sample file name from a track on its path; which
    // track wins among several is left to the database.
    Db.ExecSQL(QStringLiteral(
        "update Albums, Audio set Albums.Artist=Audio.Artist, Albums.AlbumYear=Audio.TagDate, "
        "Albums.AlbumGenre=Audio.GenreString, Albums.AlbumTrack=Audio.Filename where "
        "Albums.AlbumPath=Audio.AlbumPath"));
    // A path holding tracks by two artists groups into two rows, so count(*) is 2 and the album
    // becomes "[Compilation]".
    Db.ExecSQL(QStringLiteral(
        "update Albums set Artist='[Compilation]' where AlbumPath in (select AlbumPath from "
        "(select "
        "AlbumPath, Artist, count(AlbumPath) from Audio group by AlbumPath, Artist order by "
        "AlbumPath) group by AlbumPath having count(*)>1)"));
}

void TjukeboxDB::CreateSimpleTable(TmyAccessDB& Db, const QString& Table,
                                   const QStringList& Columns) {
    // Any older table is dropped first, so each build starts empty.
    DropIfExists(Db, "table", Table);
    Db.ExecSQL(QStringLiteral("create table ") + Table);
    for (const QString& c : Columns)
        Db.ExecSQL(QStringLiteral("alter table ") + Table + QStringLiteral(" add ") + c);
}

void TjukeboxDB::CreateViews() {
    // Acts on the open library, not on a build connection.
    if (IsConnected()) CreateViewsOn(*FDatabase);
}

void TjukeboxDB::CreateViewsOn(TmyAccessDB& Db) {
    if (!Db.GetConnected()) return;
    const auto dropAll = [&] {
        for (const char* v : kViews) DropIfExists(Db, "View", QLatin1String(v));
    };
    const auto createAll = [&](const QString& Filter) {
        // AudioRatedView last.
        for (const char* v : kViews)
            if (QLatin1String(v) != QLatin1String("AudioRatedView") &&
                !HasTable(Db, QLatin1String(v)))
                Db.ExecSQL(QStringLiteral("create view ") + QLatin1String(v) +
                           QStringLiteral(" as ") + ViewDefinition(QLatin1String(v), Filter));
        // AudioRatedView needs the statistics table and AudioView, so it is made last and only
        // when statistics were linked.
        if (HasTable(Db, FStatsImportTable) && !HasTable(Db, QStringLiteral("AudioRatedView")))
            Db.ExecSQL(QStringLiteral("create view AudioRatedView as ") +
                       ViewDefinition(QStringLiteral("AudioRatedView"), Filter));
    };
    dropAll();
    createAll(FViewFilter);
    // The filter is tested by a query that returns no rows; an error, or a missing EverythingView,
    // rebuilds every view without it.
    if (!FViewFilter.isEmpty() &&
        (!HasTable(Db, QStringLiteral("EverythingView")) ||
         Db.ExecSQL(QStringLiteral("select * from EverythingView where 0=1")) < 0)) {
        // A filter the database rejects: reported, the views go unfiltered.
        AppLogWrite(QStringLiteral("View filter rejected, views built without it: ") + FViewFilter +
                    QStringLiteral(" - ") + Db.LastError());
        dropAll();
        createAll(QString());
    }
    // Any view still missing is made without the filter.
    for (const char* v :
         {"AudioView", "AlbumsView", "MappedArtistsView", "KaraokeView", "VideoClipsView"})
        if (!HasTable(Db, QLatin1String(v)))
            Db.ExecSQL(QStringLiteral("create view ") + QLatin1String(v) + QStringLiteral(" as ") +
                       ViewDefinition(QLatin1String(v), QString()));
}

void TjukeboxDB::CreateIndexes(TmyAccessDB& Db, const QString& Table, int First) {
    if (!Db.GetConnected()) return;
    // Only the Audio table's indexes lack a table prefix.
    const bool audio = Table.compare(FAudioTable, Qt::CaseInsensitive) == 0;
    // A negative First counts as 0.
    for (size_t i = size_t(std::max(First, 0)); i < std::size(kIndexes); ++i)
        CreateIndex(Db, Table, audio, kIndexes[i]);
}

void TjukeboxDB::SetViewFilter(const QString& Condition) {
    FViewFilter = Condition;
    // The views are rebuilt at once on the open library, when connected.
    CreateViews();
}

QString TjukeboxDB::GetTableName(int UseVideoTable) const {
    // Only 1 selects the video table; every other value, 0 and 2 included, queries AudioView.
    return UseVideoTable == 1 ? FVideoTable : QStringLiteral("AudioView");
}

QString TjukeboxDB::ExpandTableMacros(const QString& Text) {
    // Macros are replaced wherever they occur, in any case: "select * from $audiotable" becomes
    // "select * from AudioView".
    QString r = Text;
    for (const Macro& m : kMacros)
        r.replace(QLatin1String(m.Name), QLatin1String(m.View), Qt::CaseInsensitive);
    return r;
}

bool TjukeboxDB::QueryFileNames(const QString& Condition, const QString& OrderBy, QString& Error,
                                bool Append, TStringList* Names, TaudioTagList* Tracks,
                                int UseVideoTable, const QString& AndCondition) {
    QElapsedTimer timer;
    timer.start();
    // Both the connection and FFileLookup are required, even when only names are wanted.
    if (!IsConnected() || !FFileLookup) {
        Error = QStringLiteral("Not Connected");
        return false;
    }
    const QString order = OrderBy.isEmpty() ? QString() : QStringLiteral(" order by ") + OrderBy;
    // AndCondition goes after Condition and before the order, giving for example "where Artist='X'
    // and TagDate>1990 order by Title".
    const QString extra =
        AndCondition.isEmpty() ? QString() : QStringLiteral(" and ") + AndCondition + u' ';
    QString sql;
    // A Condition starting with FROM is a whole clause of its own; the table, AndCondition and
    // OrderBy are then ignored.
    if (Condition.trimmed().toUpper().startsWith(QLatin1String("FROM")))
        sql = QStringLiteral("select Filename ") + Condition;
    else
        sql = QStringLiteral("select Filename from ") + GetTableName(UseVideoTable) +
              QStringLiteral(" where ") + Condition + extra + order;
    TmyAccessQuery query(FDatabase.get());
    query.SetSQL(sql);
    if (!query.Open()) {
        Error = FDatabase->LastError();
        // The time is recorded on failure too.
        FLastQueryTime = int(timer.elapsed());
        return false;
    }
    // Names wins when both outputs are given; Tracks is then left untouched.
    if (Names) {
        Names->BeginUpdate();
        if (!Append) Names->Clear();
        for (; !query.Eof(); query.Next()) Names->Add(query.FieldAsString(0));
        Names->EndUpdate();
    } else if (Tracks) {
        Tracks->BeginUpdate();
        if (!Append) Tracks->Clear();
        for (; !query.Eof(); query.Next()) {
            // Names missing from the lookup are skipped. A found tag is added as the shared
            // pointer that already owns it, not as a copy, and a tag that no shared pointer owns
            // is skipped.
            const int index = FFileLookup->IndexOf(query.FieldAsString(0));
            if (index < 0) continue;
            auto* tag = dynamic_cast<TaudioTag*>(FFileLookup->Objects(index));
            if (TaudioTagPtr shared = tag ? tag->weak_from_this().lock() : nullptr)
                Tracks->AddTag(shared);
        }
        Tracks->EndUpdate();
    }
    FLastQueryTime = int(timer.elapsed());
    return true;
}

// Sql runs as given, and the first column of every row is collected.
bool TjukeboxDB::RunQuery(const QString& Sql, TStringList& Names, QString& Error, bool Append) {
    QElapsedTimer timer;
    timer.start();
    if (!IsConnected()) {
        Error = QStringLiteral("Not Connected");
        return false;
    }
    TmyAccessQuery query(FDatabase.get());
    query.SetSQL(Sql);
    const bool ok = query.Open();
    if (!ok) {
        Error = FDatabase->LastError();
    } else {
        Names.BeginUpdate();
        if (!Append) Names.Clear();
        for (; !query.Eof(); query.Next()) Names.Add(query.FieldAsString(0));
        Names.EndUpdate();
    }
    FLastQueryTime = int(timer.elapsed());
    return ok;
}

void TjukeboxDB::SetRuntimeValue(const QString& Name, const QString& Value) {
    if (!IsConnected()) return;
    TmyAccessQuery query(FDatabase.get());
    // The name is counted first; the value is then updated or inserted.
    query.SetSQL(QStringLiteral("select count(*) from %1 where %2=?")
                     .arg(QStringLiteral("RuntimeValues"), QStringLiteral("fName")));
    query.Params() << Name;
    // A failed count leaves the value unwritten.
    if (!query.Open() || query.Eof()) return;
    const bool exists = query.FieldValue(0).toLongLong() > 0;
    query.SetSQL(exists
                     ? QStringLiteral("update RuntimeValues set fValue=? where fName=?")
                     : QStringLiteral("insert into RuntimeValues (fName, fValue) values (?, ?)"));
    // Parameters follow the chosen statement: value then name for the update, name then value for
    // the insert.
    query.Params().clear();
    if (exists)
        query.Params() << Value << Name;
    else
        query.Params() << Name << Value;
    query.ExecSQL();
}
