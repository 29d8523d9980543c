#pragma once
// Delimited text files as SQLite tables ("linked text tables"): the module
// "hm_csv" reads the file's current content each time a statement scans
// the table, so a rewritten file is seen by the next query. The file's
// first line names the columns (fixed when the table is linked); an empty
// field reads as NULL, a plain decimal integer as an integer, anything else
// as text. Columns compare ignoring case.
#include <QChar>
#include <QString>
#include <QStringList>

struct sqlite3;

// Registers the module with a connection; returns the SQLite result code.
// New linked tables can be made only while *AllowCreate is true (statements
// from outside cannot link arbitrary files); existing ones always open.
int RegisterCsvModule(sqlite3* Db, const bool* AllowCreate);

// The column names of a file's header line: blanks trimmed, an empty name
// becomes "F" + its position from 1, a repeated name gets "_" + a number.
// False with Error when the file cannot be read, has no header line or has
// too many columns.
bool ReadCsvHeader(const QString& FileName, QChar Delimiter, QStringList& Columns, QString& Error);

// The statement that links FileName as TableName with the given columns.
QString CsvLinkStatement(const QString& TableName, const QString& FileName, QChar Delimiter,
                         const QStringList& Columns);
