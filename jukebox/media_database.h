#pragma once
// The media database of a library (TjukeboxDB): jukebox.mdb, an SQLite file
// built from the library's CSV export (jukebox.csv) and the play-statistics
// export (dyninfo.csv), with the tables, views and indexes every query of the
// jukebox sees the library through; queries that return file names or
// tracks; a table of run-time name/value pairs for script pages.
//
// The object belongs to the GUI thread. A worker thread that needs the
// database opens its own TmyAccessDB on DatabaseFile(). Build writes a new
// file beside the old one and renames it into place once no connection of
// this process has the old one open.
#include <QString>
#include <memory>

#include "foundation/database/sqlite_database.h"
#include "foundation/runtime/tobject.h"

class TStringList;
class TaudioTagList;

class TjukeboxDB : public TObject {
public:
    TjukeboxDB();
    ~TjukeboxDB() override;

    // Builds DatabaseFile from AudioCsv (and VideoCsv when it exists) and
    // the statistics CSV; true when the new file was built and is open. On
    // failure the old file stays and is opened again.
    bool Build(const QString& DatabaseFile, const QString& AudioCsv,
               const QString& VideoCsv = QString());
    // Closes, then opens DatabaseFile when it exists.
    bool Open(const QString& DatabaseFile);
    bool Reopen();
    void Close();
    bool IsConnected() const;
    // A table or view of that name (case ignored) exists.
    bool TableExists(const QString& Name) const;

    // Narrows every view by an SQL condition (empty: none) and makes the
    // views again. A condition the database rejects is logged and the views
    // are made without it.
    void SetViewFilter(const QString& Condition);
    const QString& ViewFilter() const { return FViewFilter; }
    // Drops and makes the views (with the view filter).
    void CreateViews();

    // "select Filename from <table> where Condition [and AndCondition]
    // [order by OrderBy]", or "select Filename " + Condition when Condition
    // begins with FROM. The file names go to Names, or the library's tracks
    // of those names (looked up in FileLookup; others left out) to Tracks;
    // the target is cleared first unless Append. False with Error on
    // failure ("Not Connected" without a connection or a file lookup).
    bool QueryFileNames(const QString& Condition, const QString& OrderBy, QString& Error,
                        bool Append, TStringList* Names, TaudioTagList* Tracks,
                        int UseVideoTable = 0, const QString& AndCondition = QString());
    // Runs Sql and adds the first column of every row as text to Names
    // (cleared first unless Append).
    bool RunQuery(const QString& Sql, TStringList& Names, QString& Error, bool Append);
    // Stores Name=Value in RuntimeValues (one row per name).
    void SetRuntimeValue(const QString& Name, const QString& Value);
    // "AudioView", or the video table when UseVideoTable is 1.
    QString GetTableName(int UseVideoTable) const;
    // $AUDIOTABLE, $ALBUMSTABLE, $ARTISTSTABLE, $RATEDAUDIO, $EVERYTHING,
    // $KARAOKE, $VIDEOCLIPS (any case) to their views.
    static QString ExpandTableMacros(const QString& Text);
    // Milliseconds taken by the last QueryFileNames or RunQuery.
    int LastQueryTime() const { return FLastQueryTime; }

    TmyAccessDB* Database() const { return FDatabase.get(); }
    const QString& DatabaseFile() const { return FDatabaseFile; }
    const QString& AudioCsvFile() const { return FAudioCsvFile; }
    const QString& VideoCsvFile() const { return FVideoCsvFile; }
    // The library's file-name list (objects: its tracks); not owned.
    TStringList* FileLookup() const { return FFileLookup; }
    void SetFileLookup(TStringList* Value) { FFileLookup = Value; }
    // dyninfo.csv of the library; linked as DynInfoImport when it exists.
    const QString& StatsCsvFile() const { return FStatsCsvFile; }
    void SetStatsCsvFile(const QString& Value) { FStatsCsvFile = Value; }

    // How long Build waits for other connections to leave the old file.
    int ReplaceTimeout() const { return FReplaceTimeout; }
    void SetReplaceTimeout(int Milliseconds) { FReplaceTimeout = Milliseconds; }
    // The time budget of each statement of Build, in milliseconds (a large
    // library takes longer than the queries' budget, Database()'s
    // StatementTimeout). A statement past it fails the build.
    int BuildStatementTimeout() const { return FBuildStatementTimeout; }
    void SetBuildStatementTimeout(int Milliseconds) { FBuildStatementTimeout = Milliseconds; }

    const QString& AudioTable() const { return FAudioTable; }
    const QString& VideoTable() const { return FVideoTable; }
    const QString& AudioImportTable() const { return FAudioImportTable; }
    const QString& VideoImportTable() const { return FVideoImportTable; }
    const QString& StatsImportTable() const { return FStatsImportTable; }

private:
    void BuildContent(TmyAccessDB& Db, bool WithVideo, bool WithStats);
    void CreateMediaTable(TmyAccessDB& Db, const QString& Table);
    void CreateArtists(TmyAccessDB& Db);
    void CreateAlbums(TmyAccessDB& Db);
    void CreateSimpleTable(TmyAccessDB& Db, const QString& Table, const QStringList& Columns);
    void CreateViewsOn(TmyAccessDB& Db);
    // The indexes from the First of the list on.
    void CreateIndexes(TmyAccessDB& Db, const QString& Table, int First = 0);

    QString FDatabaseFile;
    std::unique_ptr<TmyAccessDB> FDatabase;
    TStringList* FFileLookup = nullptr;
    QString FAudioCsvFile, FVideoCsvFile;
    int FLastQueryTime = 0;
    int FReplaceTimeout = 10000;
    int FBuildStatementTimeout = 60000;
    QString FAudioTable, FVideoTable, FAudioImportTable, FVideoImportTable;
    QString FViewFilter;
    QString FStatsCsvFile;
    QString FStatsImportTable;
};
