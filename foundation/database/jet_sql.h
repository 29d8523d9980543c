#pragma once
// The Jet dialect on SQLite, in one place: statement rewriting for the Jet
// forms that the system's own statements and stored operator SQL use, the
// Jet functions registered with a connection, and Jet column types.
//
// Rewritten forms:
//   select ... into T from ...         -> the select; T comes back in IntoTable
//   update a, b set a.x=b.y where ...  -> update a set x=b.y from b where ...
//   a & b & c                          -> hm_concat(a, b, c): Null as ""
//   'x' + b, b + 'x'                   -> 'x' || b, b || 'x'
//   #12/31/2020#, #2020-12-31 10:00#   -> '2020-12-31', '2020-12-31 10:00:00'
//   select [distinct] top n ...        -> select [distinct] ... limit n
//   "text"                             -> 'text'
//   create table T (no columns)        -> a table with a placeholder column,
//                                         dropped by the first "alter table T add"
//   Jet column types (varchar, memo, int, datetime, ...) -> SQLite types;
//   text columns compare ignoring case (COLLATE NOCASE).
#include <QHash>
#include <QString>

struct sqlite3;

struct TjetStatement {
    QString Sql;         // the SQLite statement
    QString IntoTable;   // "select ... into": the table the rows go into
    QString AlterTable;  // "alter table T add ...": T (placeholder column check)
    // The result columns of the select whose text the rewriting changed:
    // SQLite's name of such a column without alias (its SQLite text) -> the
    // text as written.
    QHash<QString, QString> ColumnNames;
};

// The statement in SQLite's dialect. Pure: no database involved.
TjetStatement TranslateJetSQL(const QString& Jet);
// The SQLite column type of a Jet type name (case ignored); an unknown name
// is kept as it is.
QString JetColumnType(const QString& JetType);
// The name of the placeholder column of a table created without columns.
QString JetPlaceholderColumn();

// mid, left, right, ucase, lcase, len, iif, nz, val, cstr, instr, now,
// year, month, day, and hm_concat (Jet's "&"). Returns the SQLite result
// code.
int RegisterJetFunctions(sqlite3* Db);

// Date and time text as the database stores it: "yyyy-mm-dd", with
// " hh:nn:ss" when the time is not midnight. False when Text is no Jet date
// literal body (m/d/yyyy or yyyy-mm-dd, optionally a time with AM/PM).
bool JetDateToSQLite(const QString& Text, QString& Result);
