#include "foundation/database/csv_virtual_table.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/formats/my_csv.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/text_encoding.h"

namespace {

constexpr int kMaxColumns = 2000;  // SQLite's own column limit
constexpr qint64 kMaxHeaderBytes = 1 << 20;

QString SqlString(const QString& Value) {
    QString r = Value;
    r.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString SqlIdentifier(const QString& Name) {
    QString r = Name;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// A module argument as written in the create statement: a single-quoted
// string loses its quotes.
QString ModuleArgument(const char* Arg) {
    QString s = QString::fromUtf8(Arg).trimmed();
    if (s.size() >= 2 && s.front() == u'\'' && s.back() == u'\'') {
        s = s.mid(1, s.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
    }
    return s;
}

// A decimal integer exactly as SQLite would print it (no sign "+", no
// leading zeros, at most 18 digits).
bool PlainInteger(const QString& s, qint64& Value) {
    qsizetype i = 0;
    if (s.startsWith(u'-')) i = 1;
    const qsizetype digits = s.size() - i;
    if (digits < 1 || digits > 18) return false;
    if (s[i] == u'0' && (digits > 1 || i == 1)) return false;
    for (qsizetype k = i; k < s.size(); ++k)
        if (s[k] < u'0' || s[k] > u'9') return false;
    bool ok = false;
    Value = s.toLongLong(&ok);
    return ok;
}

// The file's text, bounded by TcsvFile::MaxFileSize.
bool ReadText(const QString& FileName, qint64 Limit, QString& Text, QString& Error) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Error =
            QStringLiteral("Cannot open the linked file \"%1\": %2").arg(FileName, f.errorString());
        return false;
    }
    if (Limit == TcsvFile::MaxFileSize && f.size() > Limit) {
        Error = QStringLiteral("The linked file \"%1\" is too large").arg(FileName);
        return false;
    }
    const QByteArray bytes = f.read(std::min(Limit, f.size()));
    Text = DecodeAnsiText(bytes);
    if (Text.startsWith(QChar(0xFEFF))) Text.remove(0, 1);
    return true;
}

struct Span {
    qsizetype Start, Length;
};

// The non-empty lines of Text.
std::vector<Span> SplitLines(const QString& Text) {
    std::vector<Span> lines;
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || Text[i] == u'\n' || Text[i] == u'\r') {
            if (i > start) lines.push_back({start, i - start});
            if (i + 1 < n && Text[i] == u'\r' && Text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

struct CsvTable {
    sqlite3_vtab Base{};
    QString FileName;
    QChar Delimiter = u',';
    int Columns = 0;
};

struct CsvData {
    QString Text;
    std::vector<Span> Rows;  // data lines (header left out)
    int IndexColumn = -1;
    QHash<QString, std::vector<int>> Index;  // case-folded value -> rows
};

struct CsvCursor {
    sqlite3_vtab_cursor Base{};
    std::unique_ptr<CsvData> Data;
    const std::vector<int>* Matches = nullptr;  // rows of an equality lookup
    size_t Position = 0;
    int ParsedRow = -1;
    TStringList Fields;

    int CurrentRow() const {
        return Matches ? (Position < Matches->size() ? (*Matches)[Position] : -1) : int(Position);
    }
    bool AtEnd() const {
        return Matches ? Position >= Matches->size() : Position >= Data->Rows.size();
    }
};

CsvTable* TableOf(sqlite3_vtab* V) {
    return reinterpret_cast<CsvTable*>(V);
}
CsvCursor* CursorOf(sqlite3_vtab_cursor* C) {
    return reinterpret_cast<CsvCursor*>(C);
}

void SetError(sqlite3_vtab* V, const QString& Text) {
    sqlite3_free(V->zErrMsg);
    V->zErrMsg = sqlite3_mprintf("%s", Text.toUtf8().constData());
}

void ParseRow(CsvCursor& C, const CsvTable& T, int Row) {
    if (C.ParsedRow == Row) return;
    C.ParsedRow = Row;
    if (Row < 0 || size_t(Row) >= C.Data->Rows.size()) {
        C.Fields.Clear();
        return;
    }
    const Span& s = C.Data->Rows[size_t(Row)];
    SplitDelimitedText(T.Delimiter, C.Data->Text.mid(s.Start, s.Length), C.Fields);
}

int Connect(sqlite3* Db, void*, int Argc, const char* const* Argv, sqlite3_vtab** Out, char** Err) {
    // Argv: module, database, table, 'file', 'delimiter', 'column'...
    if (Argc < 6 || Argc - 5 > kMaxColumns) {
        *Err = sqlite3_mprintf("hm_csv: expected a file, a delimiter and the column names");
        return SQLITE_ERROR;
    }
    auto table = std::make_unique<CsvTable>();
    table->FileName = ModuleArgument(Argv[3]);
    const QString delimiter = ModuleArgument(Argv[4]);
    table->Delimiter = delimiter.isEmpty() ? QChar(u',') : delimiter[0];
    QString schema = QStringLiteral("create table x(");
    for (int i = 5; i < Argc; ++i) {
        if (i > 5) schema += u',';
        schema += SqlIdentifier(ModuleArgument(Argv[i])) + QStringLiteral(" collate nocase");
    }
    schema += u')';
    table->Columns = Argc - 5;
    const int rc = sqlite3_declare_vtab(Db, schema.toUtf8().constData());
    if (rc != SQLITE_OK) {
        *Err = sqlite3_mprintf("hm_csv: %s", sqlite3_errmsg(Db));
        return rc;
    }
    *Out = &table.release()->Base;
    return SQLITE_OK;
}

int Create(sqlite3* Db, void* Aux, int Argc, const char* const* Argv, sqlite3_vtab** Out,
           char** Err) {
    const auto* allowed = static_cast<const bool*>(Aux);
    if (!allowed || !*allowed) {
        *Err = sqlite3_mprintf("Text files are linked as tables by the program only");
        return SQLITE_ERROR;
    }
    return Connect(Db, Aux, Argc, Argv, Out, Err);
}

int Disconnect(sqlite3_vtab* V) {
    sqlite3_free(V->zErrMsg);
    V->zErrMsg = nullptr;
    delete TableOf(V);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab*, sqlite3_index_info* Info) {
    for (int i = 0; i < Info->nConstraint; ++i) {
        const auto& c = Info->aConstraint[i];
        if (c.usable && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.iColumn >= 0) {
            Info->aConstraintUsage[i].argvIndex = 1;
            Info->aConstraintUsage[i].omit = 0;  // SQLite checks the match again
            Info->idxNum = c.iColumn + 1;
            Info->estimatedCost = 10;
            Info->estimatedRows = 10;
            return SQLITE_OK;
        }
    }
    Info->idxNum = 0;
    Info->estimatedCost = 1e6;
    Info->estimatedRows = 100000;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** Out) {
    *Out = &(new CsvCursor)->Base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* C) {
    delete CursorOf(C);
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* Cur, int IdxNum, const char*, int Argc, sqlite3_value** Argv) {
    CsvCursor& c = *CursorOf(Cur);
    CsvTable& t = *TableOf(Cur->pVtab);
    if (!c.Data) {
        // The file as it is now, once per statement.
        auto data = std::make_unique<CsvData>();
        QString error;
        if (!ReadText(t.FileName, TcsvFile::MaxFileSize, data->Text, error)) {
            SetError(Cur->pVtab, error);
            return SQLITE_ERROR;
        }
        data->Rows = SplitLines(data->Text);
        if (!data->Rows.empty()) data->Rows.erase(data->Rows.begin());
        c.Data = std::move(data);
        c.ParsedRow = -1;
    }
    c.Position = 0;
    c.Matches = nullptr;
    if (IdxNum > 0 && Argc > 0) {
        const int column = IdxNum - 1;
        CsvData& d = *c.Data;
        if (d.IndexColumn != column) {
            d.Index.clear();
            d.IndexColumn = column;
            for (int row = 0; row < int(d.Rows.size()); ++row) {
                ParseRow(c, t, row);
                if (column < c.Fields.Count() && !c.Fields[column].isEmpty())
                    d.Index[c.Fields[column].toCaseFolded()].push_back(row);
            }
        }
        static const std::vector<int> none;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(Argv[0]));
        if (!p) {
            c.Matches = &none;
        } else {
            const auto it = d.Index.constFind(
                QString::fromUtf8(p, sqlite3_value_bytes(Argv[0])).toCaseFolded());
            c.Matches = it == d.Index.constEnd() ? &none : &it.value();
        }
    }
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* C) {
    ++CursorOf(C)->Position;
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* C) {
    return CursorOf(C)->AtEnd() ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* Cur, sqlite3_context* Ctx, int Col) {
    CsvCursor& c = *CursorOf(Cur);
    ParseRow(c, *TableOf(Cur->pVtab), c.CurrentRow());
    if (Col < 0 || Col >= c.Fields.Count()) {
        sqlite3_result_null(Ctx);
        return SQLITE_OK;
    }
    const QString& field = c.Fields[Col];
    qint64 number;
    if (field.isEmpty()) {
        sqlite3_result_null(Ctx);
    } else if (PlainInteger(field, number)) {
        sqlite3_result_int64(Ctx, number);
    } else {
        const QByteArray b = field.toUtf8();
        sqlite3_result_text(Ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* C, sqlite3_int64* Out) {
    *Out = CursorOf(C)->CurrentRow() + 1;
    return SQLITE_OK;
}

const sqlite3_module kModule = {
    /* iVersion */ 0,
    /* xCreate */ Create,
    /* xConnect */ Connect,
    BestIndex,
    Disconnect,
    /* xDestroy */ Disconnect,
    Open,
    Close,
    Filter,
    Next,
    Eof,
    Column,
    Rowid,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

}  // namespace

int RegisterCsvModule(sqlite3* Db, const bool* AllowCreate) {
    return sqlite3_create_module_v2(Db, "hm_csv", &kModule, const_cast<bool*>(AllowCreate),
                                    nullptr);
}

bool ReadCsvHeader(const QString& FileName, QChar Delimiter, QStringList& Columns, QString& Error) {
    Columns.clear();
    QString text;
    if (!ReadText(FileName, kMaxHeaderBytes, text, Error)) return false;
    const std::vector<Span> lines = SplitLines(text);
    if (lines.empty()) {
        Error = QStringLiteral("The linked file \"%1\" has no header line").arg(FileName);
        return false;
    }
    TStringList fields;
    SplitDelimitedText(Delimiter, text.mid(lines[0].Start, lines[0].Length), fields);
    if (fields.Count() > kMaxColumns) {
        Error = QStringLiteral("The linked file \"%1\" has too many columns").arg(FileName);
        return false;
    }
    QSet<QString> seen;
    for (int i = 0; i < fields.Count(); ++i) {
        QString name = fields[i].trimmed();
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(i + 1);
        QString unique = name;
        for (int n = 1; seen.contains(unique.toCaseFolded()); ++n)
            unique = name + QStringLiteral("_%1").arg(n);
        seen.insert(unique.toCaseFolded());
        Columns << unique;
    }
    return true;
}

QString CsvLinkStatement(const QString& TableName, const QString& FileName, QChar Delimiter,
                         const QStringList& Columns) {
    QString s = QStringLiteral("create virtual table ") + SqlIdentifier(TableName) +
                QStringLiteral(" using hm_csv(") + SqlString(FileName) + u',' +
                SqlString(QString(Delimiter));
    for (const QString& c : Columns) s += u',' + SqlString(c);
    return s + u')';
}
