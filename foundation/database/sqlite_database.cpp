/*
 * Wraps an SQLite connection so callers can issue Jet-dialect SQL as if against an Access
 * database: TmyAccessDB owns the connection, and TmyAccessQuery holds one compiled statement with
 * its parameters and a row cursor. Each query's text passes through Prepare, which translates it
 * with TranslateJetSQL, compiles it under a time budget and binds the parameters; Open and Next
 * then step it for rows, while ExecQuery steps it to completion and returns the change count. Each
 * step runs under a Budget whose deadline the progress handler checks, and a query's FUsed adds up
 * its time, so the limit covers all the steps of one query. A process-wide registry counts the
 * connections on each canonical file path, so ReplaceDatabaseFile can wait for a file to go idle
 * and hold new connections off while it swaps the file in.
 */
#include "foundation/database/sqlite_database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "foundation/services/app_log.h"
#include "foundation/database/csv_virtual_table.h"
#include "foundation/database/jet_sql.h"
#include "foundation/lists/string_list.h"

namespace {

// How long a connection waits for another connection's lock before a statement fails as busy.
constexpr int kBusyTimeoutMs = 5000;
// The engine looks at the time budget every so many instructions.
constexpr int kProgressInstructions = 1000;
// SQLite's own bound on a statement's UTF-8 bytes: room for three bytes a
// character and for what the Jet translation adds.
constexpr int kEngineSQLLength = 4 * MaxSQLLength;
// How much of a failed statement the application log shows.
constexpr int kReportedSQLLength = 2000;

// A function-local static, so every caller shares one string and it is built only on first use.
const QString& TooLongText() {
    static const QString text = QStringLiteral("The SQL statement is too long.");
    return text;
}

// The statement as an error report shows it: a long one is cut; its length
// follows.
QString ReportedSQL(const QString& SQL) {
    // Example: a 2500-character statement shows its first 2000 characters, then "...", then " -
    // 2500"; a 40-character one shows in full, then " - 40".
    QString r = SQL.size() > kReportedSQLLength
                    ? SQL.left(kReportedSQLLength) + QStringLiteral("...")
                    : SQL;
    return r + QStringLiteral(" - ") + QString::number(SQL.size());
}

// Files this process has open, with the number of connections on each, and
// the files waiting to be replaced (new connections wait until that is done,
// so a stream of short-lived connections cannot hold a replacement off).
struct OpenFiles {
    std::mutex Lock;
    std::condition_variable Changed;
    // Canonical path to the number of open connections on it; RegisterClose erases the entry at
    // zero, so contains() means the file is in use.
    QHash<QString, int> Count;
    // Canonical path to the number of replacements waiting on it; RegisterOpen blocks while the
    // path is present here.
    QHash<QString, int> Replacing;
};

OpenFiles& Registry() {
    static OpenFiles files;
    return files;
}

// Called before the file is opened, so a replacement that has already started is not raced by a
// new connection.
void RegisterOpen(const QString& Path) {
    OpenFiles& r = Registry();
    std::unique_lock<std::mutex> lock(r.Lock);
    // A replacement gives up after its own time-out, so this wait ends.
    r.Changed.wait(lock, [&] { return !r.Replacing.contains(Path); });
    ++r.Count[Path];
}

// Each RegisterOpen must be balanced by one call here with the same canonical path; the notify
// wakes both waiting replacements and waiting openers.
void RegisterClose(const QString& Path) {
    {
        std::lock_guard<std::mutex> g(Registry().Lock);
        auto it = Registry().Count.find(Path);
        if (it != Registry().Count.end() && --it.value() <= 0) Registry().Count.erase(it);
    }
    Registry().Changed.notify_all();
}

// A file that exists resolves through symbolic links, so two spellings of one file share a
// registry entry; a missing file falls back to its absolute path.
QString CanonicalPath(const QString& Path) {
    const QFileInfo info(Path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString ErrorText(sqlite3* Db) {
    return QString::fromUtf8(sqlite3_errmsg(Db));
}

// Only blanks and ";" may follow a statement.
bool OnlyBlanks(const char* Tail) {
    // A null tail counts as nothing left. Each byte is read as a Latin-1 character, so any byte
    // other than white space or ";" rejects the statement.
    for (; Tail && *Tail; ++Tail)
        if (*Tail != ';' && !QChar(QLatin1Char(*Tail)).isSpace()) return false;
    return true;
}

bool Bind(sqlite3_stmt* Stmt, const QVariantList& Params, QString& Error) {
    // Parameters beyond the statement's placeholders are ignored; placeholders with no parameter
    // stay unbound, which SQLite treats as Null.
    const int wanted = sqlite3_bind_parameter_count(Stmt);
    for (int i = 0; i < Params.size() && i < wanted; ++i) {
        const QVariant& v = Params[i];
        int rc;
        switch (v.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                rc = sqlite3_bind_null(Stmt, i + 1);
                break;
            case QMetaType::Bool:
                // A true value is stored as -1, the way Jet stores True, and false as 0.
                rc = sqlite3_bind_int(Stmt, i + 1, v.toBool() ? -1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::Short:
            case QMetaType::Char:
                rc = sqlite3_bind_int64(Stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(Stmt, i + 1, v.toDouble());
                break;
            default: {
                // Any other type binds as its string form, unless the variant is null.
                if (v.isNull()) {
                    rc = sqlite3_bind_null(Stmt, i + 1);
                    break;
                }
                const QByteArray b = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because b is
                // destroyed at the end of this block.
                rc = sqlite3_bind_text(Stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK) {
            Error = QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
    }
    return true;
}

// A column's type for a table made by "select ... into": text columns
// compare ignoring case; an expression without a declared type gets the
// collation alone.
QString IntoColumnType(const char* DeclType) {
    // Examples: "VARCHAR(50)" becomes "VARCHAR(50) collate nocase", "INTEGER" stays "INTEGER", and
    // a computed column with no declared type becomes just "collate nocase".
    const QString t = QString::fromUtf8(DeclType ? DeclType : "").trimmed();
    const QString upper = t.toUpper();
    if (t.isEmpty()) return QStringLiteral("collate nocase");
    if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB")) ||
        upper.contains(QLatin1String("TEXT")))
        return t + QStringLiteral(" collate nocase");
    return t;
}

// Jet has no ATTACH: statements from outside must not reach other files. No
// function may load code or show the engine's addresses.
int Authorize(void*, int Action, const char*, const char* Function, const char*, const char*) {
    // Returning SQLITE_DENY makes compiling the statement fail with an authorization error;
    // SQLITE_OK lets every other action through.
    if (Action == SQLITE_ATTACH || Action == SQLITE_DETACH) return SQLITE_DENY;
    if (Action == SQLITE_FUNCTION && Function &&
        (sqlite3_stricmp(Function, "load_extension") == 0 ||
         sqlite3_stricmp(Function, "fts3_tokenizer") == 0))
        return SQLITE_DENY;
    return SQLITE_OK;
}

// Quotes a name for SQLite, doubling any inner double quote: a"b becomes "a""b".
QString Identifier(const QString& Name) {
    QString r = Name;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

}  // namespace

// One statement's run under the connection's time budget: the deadline is
// the budget less what the statement has had already. Budgets do not nest;
// an inner one gives the outer one back.
class TmyAccessDB::Budget {
public:
    explicit Budget(const TmyAccessDB& Db, std::chrono::steady_clock::duration Used = {})
        : FDb(Db),
          FStart(std::chrono::steady_clock::now()),
          FWasArmed(Db.FArmed),
          FWasDeadline(Db.FDeadline) {
        // Example: with a 30000 ms timeout and 12 s already used by earlier steps of the query,
        // the deadline is 18 s from now. Arming here and clearing FTimedOut gives each run a fresh
        // chance.
        Db.FDeadline = FStart + std::chrono::milliseconds(Db.FStatementTimeout) - Used;
        Db.FArmed = true;
        Db.FTimedOut = false;
    }
    // Restoring the saved state puts an enclosing Budget's deadline back in force once an inner
    // one ends.
    ~Budget() {
        FDb.FArmed = FWasArmed;
        FDb.FDeadline = FWasDeadline;
    }
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;
    // The time since construction, which callers add to the query's FUsed.
    std::chrono::steady_clock::duration Elapsed() const {
        return std::chrono::steady_clock::now() - FStart;
    }

private:
    const TmyAccessDB& FDb;
    const std::chrono::steady_clock::time_point FStart;
    const bool FWasArmed;
    const std::chrono::steady_clock::time_point FWasDeadline;
};

// ---- TmyAccessQuery ---------------------------------------------------------

TmyAccessQuery::TmyAccessQuery(TmyAccessDB* Database) : FDatabase(Database) {}

TmyAccessQuery::~TmyAccessQuery() {
    Close();
}

// Changing the text discards any compiled statement, so the next Open or ExecSQL compiles the new
// text.
void TmyAccessQuery::SetSQL(const QString& Value) {
    Close();
    FSQL = Value;
}

void TmyAccessQuery::Close() {
    // Close may run any number of times; it leaves the query at end of data with no statement.
    if (FStmt) sqlite3_finalize(FStmt);
    FStmt = nullptr;
    FEof = true;
}

int TmyAccessQuery::ExecSQL() {
    return FDatabase->ExecQuery(*this);
}

// Succeeds with the cursor on the first row, or with Eof true when there are no rows. A
// select-into runs in full here and then leaves no statement to read.
bool TmyAccessQuery::Open() {
    Close();
    if (!FDatabase->GetConnected()) return false;
    FDatabase->FLastError.clear();
    QString into, alter;
    if (!FDatabase->Prepare(*this, into, alter)) return false;
    if (!into.isEmpty()) {
        // A select-into makes its table; it has no rows to show.
        Close();
        return FDatabase->RunSelectInto(*this, into) >= 0;
    }
    // Stepping passes the FUsed that Prepare started, so compile time and every later step share
    // one budget.
    const int rc = FDatabase->Step(FStmt, FUsed);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        FDatabase->Fail(*this, FDatabase->EngineError());
        return false;
    }
    FEof = rc == SQLITE_DONE;
    return true;
}

// Returns true only when a new row is current; at the end, or after an error reported through
// Fail, Eof is true and the statement is gone.
bool TmyAccessQuery::Next() {
    if (!FStmt || FEof) return false;
    const int rc = FDatabase->Step(FStmt, FUsed);
    if (rc == SQLITE_ROW) return true;
    FEof = true;
    if (rc != SQLITE_DONE) {
        FDatabase->Fail(*this, FDatabase->EngineError());
        return false;
    }
    return false;
}

int TmyAccessQuery::FieldCount() const {
    return FStmt ? sqlite3_column_count(FStmt) : 0;
}

// Returns the column text as the Jet statement wrote it, when the translation changed it;
// otherwise SQLite's own column name.
QString TmyAccessQuery::FieldName(int Index) const {
    if (Index < 0 || Index >= FieldCount()) return QString();
    const QString name = QString::fromUtf8(sqlite3_column_name(FStmt, Index));
    return FColumnNames.value(name, name);
}

bool TmyAccessQuery::FieldIsNull(int Index) const {
    // Out-of-range indexes and a cursor at end of data read as Null, so callers need not check Eof
    // first.
    if (Eof() || Index < 0 || Index >= FieldCount()) return true;
    return sqlite3_column_type(FStmt, Index) == SQLITE_NULL;
}

QString TmyAccessQuery::FieldAsString(int Index) const {
    if (FieldIsNull(Index)) return QString();
    // Floats use 15 significant digits: 0.1 comes back as "0.1", not as the 17 digits needed to
    // round-trip the double.
    if (sqlite3_column_type(FStmt, Index) == SQLITE_FLOAT)
        return QString::number(sqlite3_column_double(FStmt, Index), 'g', 15);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, Index));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(FStmt, Index)) : QString();
}

QVariant TmyAccessQuery::FieldValue(int Index) const {
    if (FieldIsNull(Index)) return QVariant();
    // Integers come back as qint64 and floats as double; text and any other storage class come
    // back as a QString.
    switch (sqlite3_column_type(FStmt, Index)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(FStmt, Index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(FStmt, Index));
        default:
            return QVariant(FieldAsString(Index));
    }
}

// ---- TmyAccessDB ------------------------------------------------------------

TmyAccessDB::TmyAccessDB()
    : Provider(QStringLiteral("Microsoft.Jet.OLEDB.4.0")),
      UserID(QStringLiteral("Admin")),
      Mode(QStringLiteral("Share Deny None")) {}

TmyAccessDB::~TmyAccessDB() {
    Close();
}

// Builds a Jet OLE DB style connection string from the public properties, one "key=value;" pair
// per CRLF-terminated line; string values are wrapped in double quotes. The result is text only;
// Connect does not use it.
void TmyAccessDB::BuildConnectionString(QString& Text) const {
    const QString crlf = QStringLiteral("\r\n");
    const auto quoted = [](const QString& v) {
        return QLatin1Char('"') + v + QStringLiteral("\";");
    };
    Text = QStringLiteral("Provider=") + Provider + u';' + crlf;
    Text += QStringLiteral("User ID=") + UserID + u';' + crlf;
    Text += QStringLiteral("Data Source=") + quoted(DataSource) + crlf;
    Text += QStringLiteral("Mode=") + Mode + u';' + crlf;
    Text += QStringLiteral("Extended Properties=") + quoted(ExtendedProperties) + crlf;
    Text += QStringLiteral("Jet OLEDB:System database=") + quoted(SystemDatabase) + crlf;
    Text += QStringLiteral("Jet OLEDB:Registry Path=") + quoted(RegistryPath) + crlf;
    Text += QStringLiteral("Jet OLEDB:Database Password=") + quoted(DatabasePassword) + crlf;
    Text += QStringLiteral("Jet OLEDB:Engine Type=%1;").arg(EngineType) + crlf;
    Text += QStringLiteral("Jet OLEDB:Database Locking Mode=%1;").arg(DatabaseLockingMode) + crlf;
    Text +=
        QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=%1;").arg(GlobalPartialBulkOps) + crlf;
    Text +=
        QStringLiteral("Jet OLEDB:Global Bulk Transactions=%1;").arg(GlobalBulkTransactions) + crlf;
    Text += QStringLiteral("Jet OLEDB:New Database Password=") + quoted(NewDatabasePassword) + crlf;
    const auto flag = [](bool v) { return v ? QStringLiteral("True;") : QStringLiteral("False;"); };
    Text += QStringLiteral("Jet OLEDB:Create System Database=") + flag(CreateSystemDatabase) + crlf;
    Text += QStringLiteral("Jet OLEDB:Encrypt Database=") + flag(EncryptDatabase) + crlf;
    Text += QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact=") +
            flag(DontCopyLocaleOnCompact) + crlf;
    Text += QStringLiteral("Jet OLEDB:Compact Without Replica Repair=") +
            flag(CompactWithoutReplicaRepair) + crlf;
    Text += QStringLiteral("Jet OLEDB:SFP=") + flag(SFP);
}

QString TmyAccessDB::BuildConnectionString() const {
    QString text;
    BuildConnectionString(text);
    return text;
}

bool TmyAccessDB::Connect() {
    Close();
    // When the file is missing, the OnDatabaseMissing handler may set create to true to have the
    // file made before the connection is tried.
    if (!DataSource.isEmpty() && !QFileInfo::exists(DataSource) && OnDatabaseMissing) {
        bool create = false;
        OnDatabaseMissing(this, create);
        if (create) CreateDatabase(DataSource);
    }
    if (DataSource.isEmpty() || !QFileInfo::exists(DataSource)) return false;
    // The canonical path is opened and registered, so the registry and ReplaceDatabaseFile agree
    // on the key.
    const QString path = CanonicalPath(DataSource);
    RegisterOpen(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Armed after the open so the setup statements below run under the statement time limit.
    const Budget budget(*this);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_progress_handler(db, kProgressInstructions, Progress, this);
        sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kEngineSQLLength);
        // Nothing loads code; the schema is no table to write.
        rc = sqlite3_enable_load_extension(db, 0);
    }
    // Each setup step runs only if all the earlier ones succeeded, so rc keeps the first failure.
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Reading the schema tells a database from any other file.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = RegisterJetFunctions(db);
    // The CSV module keeps FLinking's address, so LinkTextTable can change the flag around its
    // link statement.
    if (rc == SQLITE_OK) rc = RegisterCsvModule(db, &FLinking);
    if (rc == SQLITE_OK) rc = sqlite3_set_authorizer(db, Authorize, nullptr);
    if (rc != SQLITE_OK) {
        // The handle is closed and the registration undone on any failure, so a failed Connect
        // leaves no connection and no count behind.
        FLastError = db ? ErrorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        RegisterClose(path);
        return false;
    }
    // WAL: a reader on another connection never blocks the writer. A file
    // that cannot switch (read-only) stays as it is.
    sqlite3_exec(db, "pragma journal_mode=WAL", nullptr, nullptr, nullptr);
    // In WAL mode this keeps the file sound; a power cut may lose the last
    // commits only.
    sqlite3_exec(db, "pragma synchronous=normal", nullptr, nullptr, nullptr);
    // The handle and path are stored only after every step has succeeded.
    FConnection = db;
    FOpenPath = path;
    return true;
}

void TmyAccessDB::Close() {
    if (!FConnection) return;
    // The registry count drops only after the handle is closed, so a waiting ReplaceDatabaseFile
    // cannot rename a file that is still open.
    sqlite3_close_v2(FConnection);
    FConnection = nullptr;
    RegisterClose(FOpenPath);
    FOpenPath.clear();
}

// Makes an empty database file and points DataSource at it, without connecting; an empty path or
// an existing file is refused and FLastError says why.
bool TmyAccessDB::CreateDatabase(const QString& Path) {
    if (Path.isEmpty() || QFileInfo::exists(Path)) {
        FLastError = Path.isEmpty() ? QStringLiteral("No database file named")
                                    : QStringLiteral("Database already exists.");
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(Path.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Writing the header makes the file a database for every reader.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "create table HmEmpty(x); drop table HmEmpty", nullptr, nullptr,
                          nullptr);
    if (rc != SQLITE_OK) {
        FLastError = db ? ErrorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        // A half-made file is removed so a later Connect does not find a file that is no database.
        QFile::remove(Path);
        return false;
    }
    sqlite3_close_v2(db);
    DataSource = Path;
    return true;
}

void TmyAccessDB::SetStatementTimeout(int Milliseconds) {
    // Zero or a negative value restores DefaultStatementTimeout.
    FStatementTimeout = Milliseconds > 0 ? Milliseconds : DefaultStatementTimeout;
}

// Registered as SQLite's progress handler; a nonzero return interrupts the running statement. Once
// the deadline passes, FTimedOut stays set, so every later check interrupts at once until a new
// Budget clears it.
int TmyAccessDB::Progress(void* Self) {
    const auto* db = static_cast<const TmyAccessDB*>(Self);
    if (!db->FArmed) return 0;
    if (db->FTimedOut) return 1;
    if (std::chrono::steady_clock::now() < db->FDeadline) return 0;
    db->FTimedOut = true;
    // FTimeOuts counts the statements stopped for time over the connection's life.
    ++db->FTimeOuts;
    return 1;
}

// Used is the query's running total: the step's deadline is reduced by it, and the step's own time
// is added to it.
int TmyAccessDB::Step(sqlite3_stmt* Stmt, std::chrono::steady_clock::duration& Used) {
    const Budget budget(*this, Used);
    const int rc = sqlite3_step(Stmt);
    Used += budget.Elapsed();
    return rc;
}

QString TmyAccessDB::EngineError() const {
    if (FTimedOut)
        return QStringLiteral("The statement ran longer than %1 s and was stopped.")
            .arg(QString::number(FStatementTimeout / 1000.0));
    return FConnection ? ErrorText(FConnection) : QString();
}

// Runs the text as given, with no Jet translation and no parameters; sqlite3_exec runs every
// statement in it, one after another.
bool TmyAccessDB::ExecRaw(const QString& SQL) {
    if (!FConnection) return false;
    if (SQL.size() > MaxSQLLength) {
        FLastError = TooLongText();
        return false;
    }
    char* error = nullptr;
    int rc;
    {
        const Budget budget(*this);
        rc = sqlite3_exec(FConnection, SQL.toUtf8().constData(), nullptr, nullptr, &error);
    }
    if (rc != SQLITE_OK) {
        FLastError =
            FTimedOut ? EngineError() : QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool TmyAccessDB::LinkTextTable(const QString& Folder, const QString& FileName,
                                const QString& TableName, QChar Delimiter) {
    if (!FConnection) return false;
    const QDir dir(Folder);
    QString path = dir.filePath(FileName);
    // A name with "#" in it also matches a file with "." in its place: "data#csv" finds "data.csv"
    // when only that exists.
    if (!QFileInfo::exists(path) && FileName.contains(u'#')) {
        QString dotted = FileName;
        dotted.replace(u'#', u'.');
        if (QFileInfo::exists(dir.filePath(dotted))) path = dir.filePath(dotted);
    }
    QStringList columns;
    QString error;
    // The header is read first; its column names become the linked table's columns.
    if (!ReadCsvHeader(QFileInfo(path).absoluteFilePath(), Delimiter, columns, error)) {
        FLastError = error;
        return false;
    }
    // FLinking is true only while the link statement runs, and is set back whether it succeeds or
    // not.
    FLinking = true;
    const bool ok = ExecRaw(
        CsvLinkStatement(TableName, QFileInfo(path).absoluteFilePath(), Delimiter, columns));
    FLinking = false;
    return ok;
}

std::unique_ptr<TmyAccessQuery> TmyAccessDB::CreateQuery() {
    return std::make_unique<TmyAccessQuery>(this);
}

// Records the message, logs it with the statement text, finalizes the statement and returns -1.
// Callers that return bool use "Fail(...) >= 0", which is always false.
int TmyAccessDB::Fail(TmyAccessQuery& Query, const QString& Message) {
    FLastError = Message;
    ReportDBError(Message, ReportedSQL(Query.SQL()));
    Query.Close();
    return -1;
}

bool TmyAccessDB::Prepare(TmyAccessQuery& Query, QString& IntoTable, QString& AlterTable) {
    Query.Close();
    // Each compile starts the query's time use and column-name map from zero.
    Query.FUsed = {};
    Query.FColumnNames.clear();
    // Checked first: translating and parsing a huge text cost time and memory.
    if (Query.SQL().size() > MaxSQLLength) return Fail(Query, TooLongText()) >= 0;
    // Only the translated text is compiled; the select-into target and the alter-table name go
    // back to the caller for the steps that follow.
    TjetStatement st = TranslateJetSQL(Query.SQL());
    IntoTable = st.IntoTable;
    AlterTable = st.AlterTable;
    Query.FColumnNames = std::move(st.ColumnNames);
    const QByteArray sql = st.Sql.toUtf8();
    const char* tail = nullptr;
    int rc;
    {
        const Budget budget(*this);
        rc = sqlite3_prepare_v2(FConnection, sql.constData(), int(sql.size()), &Query.FStmt, &tail);
        Query.FUsed += budget.Elapsed();
    }
    if (rc != SQLITE_OK) return Fail(Query, EngineError()) >= 0;
    // A text that is empty or only a comment compiles to no statement, without an error.
    if (!Query.FStmt)
        return Fail(Query, QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', "
                                          "'PROCEDURE', 'SELECT', or 'UPDATE'.")) >= 0;
    // sqlite3_prepare_v2 compiles only the first statement; any second one would otherwise be
    // silently skipped.
    if (!OnlyBlanks(tail))
        return Fail(Query, QStringLiteral("Characters found after end of SQL statement.")) >= 0;
    QString error;
    if (!Bind(Query.FStmt, Query.FParams, error)) return Fail(Query, error) >= 0;
    return true;
}

int TmyAccessDB::RunSelectInto(TmyAccessQuery& Query, const QString& Table) {
    // Prepared already: the select without "into". Its columns make the
    // table, then its rows fill it.
    QString create = QStringLiteral("create table ") + Table + QStringLiteral(" (");
    QStringList names;
    // Example: result columns "Name" and "name" become "Name" and "name_1"; a third "NAME" becomes
    // "NAME_2", because k counts on until the name is new, ignoring case.
    const int n = sqlite3_column_count(Query.FStmt);
    for (int i = 0; i < n; ++i) {
        const QString written = Query.FieldName(i);
        QString name = written;
        for (int k = 1; names.contains(name, Qt::CaseInsensitive); ++k)
            name = written + QStringLiteral("_%1").arg(k);
        names << name;
        if (i) create += u',';
        create += Identifier(name) + u' ' + IntoColumnType(sqlite3_column_decltype(Query.FStmt, i));
    }
    create += u')';
    // The declared types and the select text are read before Close, which finalizes the statement
    // that owns them.
    const QString select = QString::fromUtf8(sqlite3_sql(Query.FStmt));
    Query.Close();
    if (n == 0) return Fail(Query, QStringLiteral("The query has no columns to store."));
    // The table is made first; the insert below then fills it with the same select.
    if (!ExecRaw(create)) return Fail(Query, FLastError);
    // A select that fails leaves no table behind.
    const auto failed = [&](const QString& Message) {
        const int result = Fail(Query, Message);
        const QString keep = FLastError;
        ExecRaw(QStringLiteral("drop table ") + Table);
        FLastError = keep;
        return result;
    };
    sqlite3_stmt* insert = nullptr;
    const QByteArray sql = (QStringLiteral("insert into ") + Table + u' ' + select).toUtf8();
    int rc;
    {
        // The insert's compile and run continue the time budget of the original select.
        const Budget budget(*this, Query.FUsed);
        rc = sqlite3_prepare_v2(FConnection, sql.constData(), int(sql.size()), &insert, nullptr);
        Query.FUsed += budget.Elapsed();
    }
    if (rc != SQLITE_OK) {
        sqlite3_finalize(insert);
        return failed(EngineError());
    }
    QString error;
    if (!Bind(insert, Query.FParams, error)) {
        sqlite3_finalize(insert);
        return failed(error);
    }
    rc = Step(insert, Query.FUsed);
    sqlite3_finalize(insert);
    if (rc != SQLITE_DONE) return failed(EngineError());
    // The number of rows inserted is the select-into's result.
    return sqlite3_changes(FConnection);
}

// Removes the placeholder column from a table created without columns, once an "alter table add"
// has given it a real column.
void TmyAccessDB::DropPlaceholder(const QString& Table) {
    sqlite3_stmt* stmt = nullptr;
    // "limit 0" returns no rows, but compiling it lists the table's columns.
    const QByteArray sql =
        (QStringLiteral("select * from ") + Table + QStringLiteral(" limit 0")).toUtf8();
    const Budget budget(*this);
    if (sqlite3_prepare_v2(FConnection, sql.constData(), int(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    bool placeholder = false;
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i)
        if (JetPlaceholderColumn().compare(QString::fromUtf8(sqlite3_column_name(stmt, i)),
                                           Qt::CaseInsensitive) == 0)
            placeholder = true;
    sqlite3_finalize(stmt);
    // Only dropped when another column exists, since a table cannot lose its last column; a
    // failure here leaves FLastError as it was.
    if (placeholder && n > 1) {
        const QString keep = FLastError;
        ExecRaw(QStringLiteral("alter table ") + Table + QStringLiteral(" drop column ") +
                JetPlaceholderColumn());
        FLastError = keep;
    }
}

// Returns the number of rows changed, 0 for a read-only statement, or -1 on failure; a select-into
// returns the rows it inserted.
int TmyAccessDB::ExecQuery(TmyAccessQuery& Query) {
    if (!FConnection) return -1;
    FLastError.clear();
    QString into, alter;
    if (!Prepare(Query, into, alter)) return -1;
    if (!into.isEmpty()) return RunSelectInto(Query, into);
    const bool readOnly = sqlite3_stmt_readonly(Query.FStmt) != 0;
    int rc;
    // A read-only statement stops at its first row; a writing statement is stepped until done, so
    // all its changes are made even when it returns rows.
    do {
        rc = Step(Query.FStmt, Query.FUsed);
    } while (rc == SQLITE_ROW && !readOnly);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(Query, EngineError());
    const int changes = readOnly ? 0 : sqlite3_changes(FConnection);
    Query.Close();
    // The placeholder check runs only after the statement is finalized.
    if (!alter.isEmpty()) DropPlaceholder(alter);
    return changes;
}

int TmyAccessDB::ExecQuerySQL(TmyAccessQuery& Query, const QString& SQL) {
    Query.SetSQL(SQL);
    return ExecQuery(Query);
}

int TmyAccessDB::ExecSQL(const QString& SQL) {
    if (!FConnection) return -1;
    TmyAccessQuery query(this);
    return ExecQuerySQL(query, SQL);
}

// Text gets the first column of the first row; it is empty when not connected, when the query
// fails, or when there are no rows.
void TmyAccessDB::QueryValue(const QString& SQL, QString& Text) {
    Text.clear();
    if (!FConnection) return;
    TmyAccessQuery query(this);
    query.SetSQL(SQL);
    if (query.Open() && !query.Eof()) Text = query.FieldAsString(0);
}

QString TmyAccessDB::QueryValue(const QString& SQL) {
    QString text;
    QueryValue(SQL, text);
    return text;
}

int TmyAccessDB::InsertRecord(const QString& Table, const TStringList& Fields,
                              const TStringList& Values) {
    QStringList names;
    for (int i = 0; i < Fields.Count(); ++i) {
        const QString& f = Fields[i];
        // A name with a space or comma is wrapped in brackets: "First Name" becomes "[First
        // Name]". Values are joined as given, so each must already be an SQL literal, as QuotedSQL
        // makes.
        names << ((f.contains(u' ') || f.contains(u',')) ? u'[' + f + u']' : f);
    }
    QStringList values;
    for (int i = 0; i < Values.Count(); ++i) values << Values[i];
    return ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(Table, names.join(u','), values.join(u',')));
}

int TmyAccessDB::UpdateRecord(const QString& Table, const QString& KeyField,
                              const TStringList& Values, const TStringList& Fields,
                              const QString& KeyValue) {
    QStringList pairs;
    for (int i = 0; i < Fields.Count(); ++i)
        pairs << Fields[i] + u'=' + (i < Values.Count() ? Values[i] : QStringLiteral("null"));
    return ExecSQL(QStringLiteral("update %1 set %2 where %3=%4")
                       .arg(Table, pairs.join(u','), KeyField, KeyValue));
}

void TmyAccessDB::InsertOrUpdate(const QString& Table, const QString& KeyField,
                                 const TStringList& Values, const TStringList& Fields,
                                 const QString& KeyValue) {
    QString text;
    QueryValue(QStringLiteral("select count(*) from %1 where %2=%3").arg(Table, KeyField, KeyValue),
               text);
    bool ok = false;
    const int count = text.toInt(&ok);
    // A failed count query gives empty text, which does not parse, so nothing is written.
    if (!ok || count < 0) return;
    if (count == 0)
        InsertRecord(Table, Fields, Values);
    else
        UpdateRecord(Table, KeyField, Values, Fields, KeyValue);
}

QStringList TmyAccessDB::TableNames() const {
    QStringList names;
    if (!FConnection) return names;
    const Budget budget(*this);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(FConnection,
                           "select name from sqlite_master where type in ('table','view') and "
                           "name not like 'sqlite!_%' escape '!' order by name",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        // Names stop at the first error or at the end of the rows.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return names;
}

bool TmyAccessDB::ReplaceDatabaseFile(const QString& NewFile, const QString& Target,
                                      int TimeoutMs) {
    const QString path = CanonicalPath(Target);
    OpenFiles& r = Registry();
    std::unique_lock<std::mutex> lock(r.Lock);
    // Marking the path first makes new RegisterOpen calls wait, so the open count can only fall
    // while this waits.
    ++r.Replacing[path];
    const bool idle = r.Changed.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                                         [&] { return !r.Count.contains(path); });
    bool replaced = false;
    if (!idle) {
        LogMessage(
            QStringLiteral("Database \"%1\" is still in use; it was not replaced").arg(Target));
    } else {
        // A WAL file left by another life of Target must not be applied to
        // the new file.
        QFile::remove(Target + QStringLiteral("-wal"));
        QFile::remove(Target + QStringLiteral("-shm"));
        // rename(2) replaces Target in one step.
        replaced = std::rename(QFile::encodeName(NewFile).constData(),
                               QFile::encodeName(Target).constData()) == 0;
        if (!replaced)
            LogMessage(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(NewFile, Target));
    }
    // The mark is removed whether or not the file was replaced, and the notify lets blocked
    // openers go on.
    if (--r.Replacing[path] <= 0) r.Replacing.remove(path);
    lock.unlock();
    r.Changed.notify_all();
    return replaced;
}

// ---- Routines -----------------------------------------------------------------

QString EscapeSQLQuotes(const QString& Text) {
    // Doubles each single quote: O'Brien becomes O''Brien; QuotedSQL then gives 'O''Brien'.
    QString r = Text;
    r.replace(QLatin1String("'"), QLatin1String("''"));
    return r;
}

QString QuotedSQL(const QString& Text) {
    return QLatin1Char('\'') + EscapeSQLQuotes(Text) + QLatin1Char('\'');
}

QString BoolText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

void ReportDBError(const QString& Error, const QString& Text) {
    // The report is the error, a CRLF, then the statement text as ReportedSQL shaped it.
    const QString report = Error + QStringLiteral(":\r\n") + Text;
    // Creating an index that exists is expected (Jet's and SQLite's words).
    static const QRegularExpression exists(QStringLiteral("index \\S+ already exists"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (report.contains(QLatin1String("already has an index")) || exists.match(Error).hasMatch())
        return;
    AppLogWrite(report);
}
