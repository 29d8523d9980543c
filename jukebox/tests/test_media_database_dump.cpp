// The media database built from fixed exports (jukebox/tests/data: quoted
// and padded fields, short and long rows, blank lines, mixed line ends,
// UTF-8 with and without a byte-order mark, a Windows-1252 video export)
// gives exactly the content of a reference dump: every table, view and
// index definition and every row of every table and view, with value types.
// HM_WRITE_GOLDEN=1 rewrites the reference from the current build.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "jukebox/media_database.h"
#include "testsupport/test_support.h"

namespace {

QString DataDir() {
    return qEnvironmentVariable("HM_TEST_SOURCE_DIR") + QStringLiteral("/jukebox/tests/data");
}

// A value with its storage class; texts escaped so the dump stays one line a row.
QString Render(sqlite3_stmt* S, int Column) {
    switch (sqlite3_column_type(S, Column)) {
        case SQLITE_NULL:
            return QStringLiteral("NULL");
        case SQLITE_INTEGER:
            return QStringLiteral("i:") + QString::number(sqlite3_column_int64(S, Column));
        case SQLITE_FLOAT:
            return QStringLiteral("r:") + QString::number(sqlite3_column_double(S, Column), 'g', 17);
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(S, Column));
            return QStringLiteral("b:") +
                   QString::fromLatin1(
                       QByteArray(p, sqlite3_column_bytes(S, Column)).toHex());
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(S, Column));
            const QByteArray bytes(p, sqlite3_column_bytes(S, Column));
            QString out = QStringLiteral("t:'");
            for (const QChar c : QString::fromUtf8(bytes)) {
                if (c == u'\\' || c == u'\'' || c.unicode() < 0x20)
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
                else
                    out += c;
            }
            return out + u'\'';
        }
    }
}

// Rows of Sql, each rendered as one line.
QStringList Rows(sqlite3* Db, const QString& Sql, QString& Error) {
    QStringList rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        Error += Sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(Db)) + u'\n';
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(s); ++i) values << Render(s, i);
        rows << values.join(QStringLiteral(" | "));
    }
    if (rc != SQLITE_DONE)
        Error += Sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(Db)) + u'\n';
    sqlite3_finalize(s);
    return rows;
}

// The schema, then every table and view: its columns, then its rows. Table
// rows come in rowid order with their rowid (queries without an order see
// that order); rows of views and linked files come sorted.
QString Dump(sqlite3* Db, const QString& Folder, QString& Error) {
    QString out;
    struct Object {
        QString Type, Name;
        bool Virtual;
    };
    std::vector<Object> objects;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(Db,
                       "select type, name, tbl_name, sql from sqlite_master order by type, name",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        const QString name = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        sql.replace(Folder, QStringLiteral("<DIR>"));
        out += QStringLiteral("%1 %2 on %3: %4\n")
                   .arg(type, name,
                        QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(s, 2))),
                        sql);
        if (type == QLatin1String("table") || type == QLatin1String("view"))
            objects.push_back({type, name, sql.contains(QLatin1String("virtual table"),
                                                        Qt::CaseInsensitive)});
    }
    sqlite3_finalize(s);
    for (const Object& o : objects) {
        const QString quoted = u'"' + o.Name + u'"';
        out += QStringLiteral("\n== %1 %2\n").arg(o.Type, o.Name);
        for (const QString& c :
             Rows(Db, QStringLiteral("select name, type from pragma_table_info('%1')").arg(o.Name),
                  Error))
            out += QStringLiteral("column ") + c + u'\n';
        QStringList rows;
        if (o.Type == QLatin1String("table") && !o.Virtual) {
            rows = Rows(Db, QStringLiteral("select rowid, * from %1 order by rowid").arg(quoted),
                        Error);
        } else {
            rows = Rows(Db, QStringLiteral("select * from %1").arg(quoted), Error);
            std::sort(rows.begin(), rows.end());
        }
        for (const QString& r : rows) out += r + u'\n';
    }
    return out;
}

TEST(MediaDatabaseDump, BuildGivesTheReferenceContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = DataDir();
    for (const char* name : {"jukebox.csv", "dyninfo.csv", "video.csv"})
        ASSERT_TRUE(QFile::copy(data + u'/' + QLatin1String(name), dir.filePath(name))) << name;
    TjukeboxDB db;
    db.SetStatsCsvFile(dir.filePath("dyninfo.csv"));
    ASSERT_TRUE(
        db.Build(dir.filePath("jukebox.mdb"), dir.filePath("jukebox.csv"), dir.filePath("video.csv")));
    QString error;
    const QString dump = Dump(db.Database()->Connection(), QDir(dir.path()).absolutePath(), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    const QString golden = data + QStringLiteral("/jukebox_mdb.dump");
    if (qEnvironmentVariableIntValue("HM_WRITE_GOLDEN") == 1) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dump.toUtf8());
    }
    const QString expected = QString::fromUtf8(testsupport::ReadFileBytes(golden));
    ASSERT_FALSE(expected.isEmpty()) << "no reference dump at " << golden.toStdString();
    // Line by line, so a difference names its place.
    const QStringList want = expected.split(u'\n'), got = dump.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want[i] : QStringLiteral("<end>");
        const QString g = i < got.size() ? got[i] : QStringLiteral("<end>");
        ASSERT_EQ(g.toStdString(), w.toStdString()) << "line " << i + 1;
    }
}

}  // namespace
