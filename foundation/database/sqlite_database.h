#pragma once
// TmyAccessDB and TmyAccessQuery on SQLite 3: one database file. SQLite
// stands in for Access/Jet; statements pass through the Jet
// layer (jet_sql.h) so Jet SQL keeps working, and delimited text files are
// linked as tables that read the file's current content at every query
// (csv_virtual_table.h).
//
// No operation raises to its caller: a failed statement gives -1 and sets
// LastError, and is written to the application log (ReportDBError).
//
// Statements from outside (operator SQL, rules, filters) are bounded: a
// statement longer than MaxSQLLength is refused before it is translated,
// each statement has a time budget (StatementTimeout) after which it is
// stopped and fails, functions that load code or show addresses are refused,
// and the schema cannot be written as a table (SQLite's defensive mode).
//
// One TmyAccessDB and its connection are used by one thread; a worker
// thread opens its own TmyAccessDB on the same file. Connections run in WAL
// mode, so readers and one writer proceed side by side. While any
// connection of this process has a file open, ReplaceDatabaseFile waits
// before renaming a new file over it.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/runtime/tobject.h"

struct sqlite3;
struct sqlite3_stmt;
class TStringList;
class TmyAccessDB;

// Longer statements are refused before translation (Jet's own limit is
// about 64,000 characters).
constexpr int MaxSQLLength = 1 << 20;
// The time one statement may take in the database engine, in milliseconds
// (the caller's time between its rows does not count).
constexpr int DefaultStatementTimeout = 5000;

// A statement on a database (the ADO query's role): set SQL (and bound
// parameters), then ExecSQL, or Open and walk the rows forward.
class TmyAccessQuery : public TObject {
public:
    explicit TmyAccessQuery(TmyAccessDB* Database);
    ~TmyAccessQuery() override;

    TmyAccessDB* Database() const { return FDatabase; }
    const QString& SQL() const { return FSQL; }
    // Closes an open result.
    void SetSQL(const QString& Value);
    // Values for the "?" placeholders, in order: null, integers, doubles,
    // Booleans (as -1 and 0) or text.
    QVariantList& Params() { return FParams; }

    // The number of rows a statement changed (0 for a read-only one); -1 on
    // failure (LastError of the database is set and the failure reported).
    int ExecSQL();
    // Runs the statement and stands on its first row; false (reported) on
    // failure.
    bool Open();
    void Close();
    bool Active() const { return FStmt != nullptr; }
    bool Eof() const { return !FStmt || FEof; }
    // The next row; false at the end or on failure (LastError set).
    bool Next();

    int FieldCount() const;
    // The column's alias, or the expression as the statement wrote it.
    QString FieldName(int Index) const;
    // The field as text: "" for null or out of range.
    QString FieldAsString(int Index) const;
    bool FieldIsNull(int Index) const;
    // Null, qint64, double or QString.
    QVariant FieldValue(int Index) const;

private:
    friend class TmyAccessDB;
    TmyAccessDB* FDatabase;
    QString FSQL;
    QVariantList FParams;
    sqlite3_stmt* FStmt = nullptr;
    bool FEof = true;
    // Translated column names -> as written (TjetStatement::ColumnNames).
    QHash<QString, QString> FColumnNames;
    // Engine time the open statement has had.
    std::chrono::steady_clock::duration FUsed{};
};

class TmyAccessDB : public TObject {
public:
    TmyAccessDB();
    ~TmyAccessDB() override;

    // ---- Connection settings (the OLE DB connection string's items)
    QString Provider;
    QString UserID;
    QString DataSource;  // the database file
    QString Mode;
    QString ExtendedProperties;
    QString SystemDatabase;
    QString RegistryPath;
    QString DatabasePassword;
    int32_t EngineType = 5;
    int32_t DatabaseLockingMode = 1;
    int32_t GlobalPartialBulkOps = 2;
    int32_t GlobalBulkTransactions = 1;
    QString NewDatabasePassword;
    bool CreateSystemDatabase = false;
    bool EncryptDatabase = false;
    bool DontCopyLocaleOnCompact = false;
    bool CompactWithoutReplicaRepair = false;
    bool SFP = false;

    // Called as (Sender, Create) when DataSource names no file at Connect;
    // setting Create makes an empty database there.
    std::function<void(TObject* Sender, bool& Create)> OnDatabaseMissing;

    // The SQLite connection; nullptr while closed.
    sqlite3* Connection() const { return FConnection; }
    const QString& LastError() const { return FLastError; }

    // Each statement's time budget in milliseconds (DefaultStatementTimeout
    // unless set; 0 or less sets the default). A statement past it is
    // stopped: it fails with LastError saying so, and a writing statement
    // changes nothing.
    int StatementTimeout() const { return FStatementTimeout; }
    void SetStatementTimeout(int Milliseconds);
    // The statements stopped for time since this object was made.
    int TimeOuts() const { return FTimeOuts; }

    bool GetConnected() const { return FConnection != nullptr; }
    bool Connected() const { return GetConnected(); }
    // The connection text of the settings (pure; every item ends with CR LF
    // except the last).
    void BuildConnectionString(QString& Text) const;
    QString BuildConnectionString() const;

    // Opens DataSource (closing first); true when open. A missing file goes
    // to OnDatabaseMissing; an unreadable or foreign file does not open
    // (LastError says why).
    bool Connect();
    // Same as Connect.
    bool Open() { return Connect(); }
    void Close();
    // An empty database file at Path (which must not exist as a database
    // already); DataSource := Path. False with LastError on failure.
    bool CreateDatabase(const QString& Path);
    // When connected: Folder/FileName becomes table TableName. A FileName
    // that names no file is also tried with every "#" read as "." (the Jet
    // remote-table form). Failures set LastError and return false; nothing
    // is raised.
    bool LinkTextTable(const QString& Folder, const QString& FileName, const QString& TableName,
                       QChar Delimiter = u',');

    // A new query on this database; the caller owns it.
    std::unique_ptr<TmyAccessQuery> CreateQuery();
    int ExecQuery(TmyAccessQuery& Query);
    int ExecQuerySQL(TmyAccessQuery& Query, const QString& SQL);
    int ExecSQL(const QString& SQL);
    // Runs SQL once; Text := the first field of the first row as text, ""
    // when closed, on failure or without rows.
    void QueryValue(const QString& SQL, QString& Text);
    QString QueryValue(const QString& SQL);

    // insert into Table (Fields) values (Values): the values are SQL
    // literals prepared by the caller; field names with blanks or commas are
    // bracketed.
    int InsertRecord(const QString& Table, const TStringList& Fields, const TStringList& Values);
    // update Table set Field1=Value1,... where KeyField=KeyValue.
    int UpdateRecord(const QString& Table, const QString& KeyField, const TStringList& Values,
                     const TStringList& Fields, const QString& KeyValue);
    // Counts the rows of KeyField=KeyValue: none inserts, some update, no
    // answer (closed, failure) does nothing.
    void InsertOrUpdate(const QString& Table, const QString& KeyField, const TStringList& Values,
                        const TStringList& Fields, const QString& KeyValue);

    // The names of the tables and views (system tables left out).
    QStringList TableNames() const;

    // Renames NewFile over Target once no connection of this process has
    // Target open (waiting at most TimeoutMs); stale WAL files of Target
    // are removed first. False (and NewFile left) on time-out or failure.
    static bool ReplaceDatabaseFile(const QString& NewFile, const QString& Target,
                                    int TimeoutMs = 10000);

private:
    friend class TmyAccessQuery;
    // Prepares Query's statement (Jet translated); false with LastError.
    bool Prepare(TmyAccessQuery& Query, QString& IntoTable, QString& AlterTable);
    int Fail(TmyAccessQuery& Query, const QString& Message);
    int RunSelectInto(TmyAccessQuery& Query, const QString& Table);
    void DropPlaceholder(const QString& Table);
    // A statement of our own, not translated; true on success.
    bool ExecRaw(const QString& SQL);
    // One step of Stmt within the budget of a statement that has had Used
    // so far (Used grows by the step's time).
    int Step(sqlite3_stmt* Stmt, std::chrono::steady_clock::duration& Used);
    // The engine's error, or the time-out's when the budget ran out.
    QString EngineError() const;
    static int Progress(void* Self);

    class Budget;
    sqlite3* FConnection = nullptr;
    int FStatementTimeout = DefaultStatementTimeout;
    // The running statement's budget (kept by Budget, read by Progress).
    mutable int FTimeOuts = 0;
    mutable bool FArmed = false;     // a statement is running under its budget
    mutable bool FTimedOut = false;  // ... and ran out of it
    mutable std::chrono::steady_clock::time_point FDeadline;
    bool FLinking = false;  // LinkTextTable is making a linked table
    QString FOpenPath;      // canonical path registered while open
    QString FLastError;
};

// 'Text' with every "'" doubled: an SQL text literal.
QString QuotedSQL(const QString& Text);
inline QString QuoteSQLText(const QString& Text) {
    return QuotedSQL(Text);
}
QString EscapeSQLQuotes(const QString& Text);
QString BoolText(bool Value);
// Error + ":" CR LF + Text to the application log, unless it is the report
// of an index that exists already.
void ReportDBError(const QString& Error, const QString& Text);
