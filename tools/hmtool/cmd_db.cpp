// hmtool db: the media database of a data folder.
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "foundation/database/sqlite_database.h"
#include "jukebox/media_database.h"
#include "tools/hmtool/commands.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: hmtool db build DATAFOLDER\n"
                 "       hmtool db query DATAFOLDER SQL\n");
}

// One field of a tab-separated line: tabs and line breaks become blanks.
QString Field(QString Text) {
    for (QChar& c : Text)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return Text;
}

// build: jukebox.mdb from jukebox.csv and dyninfo.csv of the folder, then
// the row counts of the main tables.
int Build(const QDir& Folder) {
    const QString csv = Folder.filePath("jukebox.csv");
    if (!QFileInfo(csv).isFile()) {
        std::fprintf(stderr,
                     "hmtool: no library export \"%s\": run hmtool scan MEDIAFOLDER \"%s\"\n",
                     csv.toUtf8().constData(), Folder.filePath("jukebox.dat").toUtf8().constData());
        return 1;
    }
    TjukeboxDB db;
    db.SetStatsCsvFile(Folder.filePath("dyninfo.csv"));
    if (!db.Build(Folder.filePath("jukebox.mdb"), csv)) {
        std::fprintf(stderr, "hmtool: cannot build \"%s\": %s\n",
                     Folder.filePath("jukebox.mdb").toUtf8().constData(),
                     db.Database()->LastError().toUtf8().constData());
        return 1;
    }
    std::printf("jukebox.mdb built\n");
    for (const char* table : {"Audio", "Albums", "MappedArtists", "DynInfoImport"}) {
        if (!db.TableExists(table)) continue;
        const QString count =
            db.Database()->QueryValue(QStringLiteral("select count(*) from ") + table);
        std::printf("%s\t%s\n", table, count.toUtf8().constData());
    }
    return 0;
}

// query: the rows of SQL (Jet SQL welcome), tab-separated, header first
// (each column's alias, or its expression as written). A statement past the
// database's time budget fails.
int Query(const QDir& Folder, const QString& Sql) {
    TmyAccessDB db;
    db.DataSource = Folder.filePath("jukebox.mdb");
    if (!QFileInfo(db.DataSource).isFile()) {
        const QByteArray folder = QDir::toNativeSeparators(Folder.path()).toUtf8();
        std::fprintf(stderr, "hmtool: no jukebox.mdb in %s: run hmtool db build %s\n",
                     folder.constData(), folder.constData());
        return 1;
    }
    if (!db.Connect()) {
        std::fprintf(stderr, "hmtool: cannot open \"%s\" %s\n", db.DataSource.toUtf8().constData(),
                     db.LastError().toUtf8().constData());
        return 1;
    }
    auto query = db.CreateQuery();
    query->SetSQL(Sql);
    if (!query->Open()) {
        std::fprintf(stderr, "hmtool: %s\n", db.LastError().toUtf8().constData());
        return 1;
    }
    QStringList fields;
    for (int i = 0; i < query->FieldCount(); ++i) fields << Field(query->FieldName(i));
    std::printf("%s\n", fields.join(u'\t').toUtf8().constData());
    for (; !query->Eof(); query->Next()) {
        fields.clear();
        for (int i = 0; i < query->FieldCount(); ++i) fields << Field(query->FieldAsString(i));
        std::printf("%s\n", fields.join(u'\t').toUtf8().constData());
    }
    if (!db.LastError().isEmpty()) {
        std::fprintf(stderr, "hmtool: %s\n", db.LastError().toUtf8().constData());
        return 1;
    }
    return 0;
}

}  // namespace

int CmdDb(const QStringList& args) {
    if (args.size() == 2 && args[0] == QLatin1String("build")) return Build(QDir(args[1]));
    if (args.size() == 3 && args[0] == QLatin1String("query")) return Query(QDir(args[1]), args[2]);
    Usage();
    return 2;
}
