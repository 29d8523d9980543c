/*
 * Serves delimited text files to SQLite through the virtual-table module hm_csv, and reads a
 * file's header and builds the statement that links it. Connect turns the module arguments into a
 * CsvTable and declares one nocase column per name. The first Filter on a cursor reads the whole
 * file into a CsvData (UTF-8 bytes plus line spans, header dropped), and later Filter calls on
 * that cursor reuse it. Column parses the current row lazily through ParseRow and SplitFields,
 * caching by row number. Equality constraints use a per-cursor hash index on one column, built on
 * first use and rebuilt when another column is asked for.
 */
#include "foundation/database/csv_virtual_table.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/formats/my_csv.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/text_encoding.h"

namespace {

constexpr int kMaxColumns = 2000;  // SQLite's own column limit
// ReadCsvHeader reads at most this many bytes (1,048,576).
constexpr qint64 kMaxHeaderBytes = 1 << 20;

// Doubles each single quote inside the value: O'Brien becomes 'O''Brien'.
QString SqlString(const QString& Value) {
    QString r = Value;
    r.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// Doubles each double quote, so any header text can serve as a column name.
QString SqlIdentifier(const QString& Name) {
    QString r = Name;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// A module argument as written in the create statement: a single-quoted
// string loses its quotes.
QString ModuleArgument(const char* Arg) {
    // Trimmed first, so blanks around the quotes do not keep them; a doubled quote inside is made
    // single again, undoing SqlString.
    QString s = QString::fromUtf8(Arg).trimmed();
    if (s.size() >= 2 && s.front() == u'\'' && s.back() == u'\'') {
        s = s.mid(1, s.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
    }
    return s;
}

// A decimal integer exactly as SQLite would print it (no sign "+", no
// leading zeros, at most 18 digits).
bool PlainInteger(const char* s, qsizetype n, qint64& Value) {
    // Example: "-12" gives -12, while "007", "-0" and "+5" are refused and stay text; "0" itself
    // is accepted. With at most 18 digits, v stays below 10^18 and cannot overflow a qint64. An
    // empty field (n 0) is refused.
    qsizetype i = 0;
    const bool negative = n > 0 && s[0] == '-';
    if (negative) i = 1;
    const qsizetype digits = n - i;
    if (digits < 1 || digits > 18) return false;
    if (s[i] == '0' && (digits > 1 || negative)) return false;
    qint64 v = 0;
    for (qsizetype k = i; k < n; ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        v = v * 10 + (s[k] - '0');
    }
    Value = negative ? -v : v;
    return true;
}

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// The file's first Limit bytes as UTF-8: as they are when they are valid
// UTF-8, else read as Windows-1252; a leading byte-order mark (two when the
// text is UTF-8) left out. A file above TcsvFile::MaxFileSize is refused.
bool ReadUtf8(const QString& FileName, qint64 Limit, QByteArray& Bytes, QString& Error) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Error =
            QStringLiteral("Cannot open the linked file \"%1\": %2").arg(FileName, f.errorString());
        return false;
    }
    // Only a full read (Limit equal to MaxFileSize) refuses a large file; a header read with a
    // smaller Limit just takes the first bytes.
    if (Limit == TcsvFile::MaxFileSize && f.size() > Limit) {
        Error = QStringLiteral("The linked file \"%1\" is too large").arg(FileName);
        return false;
    }
    Bytes = f.read(std::min(Limit, f.size()));
    if (Bytes.startsWith(kByteOrderMark)) Bytes.remove(0, kByteOrderMark.size());
    if (IsValidUtf8(Bytes)) {
        if (Bytes.startsWith(kByteOrderMark)) Bytes.remove(0, kByteOrderMark.size());
    } else {
        // Converted through QString so that Bytes holds UTF-8, which the row parser and
        // sqlite3_result_text expect.
        Bytes = DecodeWindows1252(Bytes.constData(), Bytes.size()).toUtf8();
    }
    return true;
}

// The file's text, as ReadUtf8 reads it.
bool ReadText(const QString& FileName, qint64 Limit, QString& Text, QString& Error) {
    QByteArray bytes;
    if (!ReadUtf8(FileName, Limit, bytes, Error)) return false;
    Text = QString::fromUtf8(bytes);
    return true;
}

struct Span {
    qsizetype Start, Length;
};

// The non-empty lines of Text (a QString or a QByteArray).
template <class Text>
std::vector<Span> SplitLines(const Text& T) {
    // Each of \n, \r and \r\n ends a line, and an empty line yields no span, so a blank line never
    // becomes a data row. Example: "a\r\n\r\nb" gives the spans (0,1) and (5,1).
    std::vector<Span> lines;
    const qsizetype n = T.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || T[i] == '\n' || T[i] == '\r') {
            if (i > start) lines.push_back({start, i - start});
            if (i + 1 < n && T[i] == '\r' && T[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

// Base stays the first member: SQLite hands back a pointer to Base, which TableOf casts to the
// whole struct.
struct CsvTable {
    sqlite3_vtab Base{};
    QString FileName;
    QChar Delimiter = u',';
    QByteArray DelimiterBytes;  // UTF-8; empty for a lone surrogate, which no text holds
    int Columns = 0;
};

struct CsvData {
    QByteArray Bytes;        // the file's text in UTF-8
    std::vector<Span> Rows;  // data lines (header left out)
    // -1 while no index has been built.
    int IndexColumn = -1;
    QHash<QString, std::vector<int>> Index;  // case-folded value -> rows
};

// A field of the parsed row: bytes of the file, or of the cursor's scratch
// text when doubled quotes were made single.
struct Field {
    qsizetype Start = 0, Length = 0;
    bool InScratch = false;
};

// Base stays first for the same cast as in CsvTable (CursorOf).
struct CsvCursor {
    sqlite3_vtab_cursor Base{};
    std::unique_ptr<CsvData> Data;
    // Null for a full scan, where Position is the row number itself; otherwise Position indexes
    // this list. It points into Index or at a static empty list.
    const std::vector<int>* Matches = nullptr;  // rows of an equality lookup
    size_t Position = 0;
    // Number of the row now held in Fields, or -1; reset whenever Data is replaced, so a parse of
    // old data is not reused.
    int ParsedRow = -1;
    std::vector<Field> Fields;
    // Unquoted copies of fields that held doubled quotes. It is cleared at each new parse, so
    // fields taken from it belong to the current row only.
    QByteArray Scratch;

    // Past the end of the matches this is -1; ParseRow then leaves no fields, and Column reads
    // NULL.
    int CurrentRow() const {
        return Matches ? (Position < Matches->size() ? (*Matches)[Position] : -1) : int(Position);
    }
    bool AtEnd() const {
        return Matches ? Position >= Matches->size() : Position >= Data->Rows.size();
    }
    const char* FieldData(const Field& F) const {
        return (F.InScratch ? Scratch.constData() : Data->Bytes.constData()) + F.Start;
    }
};

CsvTable* TableOf(sqlite3_vtab* V) {
    return reinterpret_cast<CsvTable*>(V);
}
CsvCursor* CursorOf(sqlite3_vtab_cursor* C) {
    return reinterpret_cast<CsvCursor*>(C);
}

// Any earlier message is freed first, since only one message is kept in zErrMsg.
void SetError(sqlite3_vtab* V, const QString& Text) {
    sqlite3_free(V->zErrMsg);
    V->zErrMsg = sqlite3_mprintf("%s", Text.toUtf8().constData());
}

// The next Delimiter in Text[From, N), or -1.
qsizetype FindDelimiter(const char* Text, qsizetype From, qsizetype N, const QByteArray& Delimiter) {
    // An empty Delimiter (from a lone surrogate) finds nothing, so the whole line becomes one
    // field. A multi-byte UTF-8 delimiter is searched as a byte sequence, which cannot match in
    // the middle of another character.
    if (Delimiter.isEmpty() || From >= N) return -1;
    if (Delimiter.size() == 1) {
        const void* p = memchr(Text + From, Delimiter[0], size_t(N - From));
        return p ? static_cast<const char*>(p) - Text : -1;
    }
    const qsizetype i = QByteArrayView(Text + From, N - From).indexOf(Delimiter);
    return i < 0 ? -1 : From + i;
}

// The fields of a line by the rules of SplitDelimitedText, on UTF-8 bytes:
// a quoted field runs to its closing quote ("" inside is a quote) and loses
// its quotes, text after it up to the delimiter is dropped; an unquoted
// field runs to the delimiter and is trimmed of blanks and control
// characters, its doubled quotes made single; a delimiter at the very end
// after an unquoted field adds an empty field. Delimiters, quotes and blanks
// are ASCII, so no byte of a multi-byte character is taken for one.
void SplitFields(CsvCursor& C, const CsvTable& T, const Span& Line) {
    C.Fields.clear();
    C.Scratch.clear();
    const char* text = C.Data->Bytes.constData();
    const qsizetype begin = Line.Start, n = Line.Start + Line.Length;
    // add turns a span into a field. When both ends are quotes, the quotes are removed, and a lone
    // quote gives an empty field. Otherwise bytes up to a blank are cut from both ends. Bytes of
    // 0x80 and above compare as unsigned, so characters outside ASCII are never trimmed. Example:
    // the span "  a b " becomes "a b".
    const auto add = [&](qsizetype Start, qsizetype End) {
        if (Start == End) {
            C.Fields.push_back({});
            return;
        }
        if (text[Start] == '"' && text[End - 1] == '"') {
            if (End - Start >= 2) {
                ++Start;
                --End;
            } else {
                Start = End;
            }
        } else {
            while (Start < End && static_cast<unsigned char>(text[Start]) <= ' ') ++Start;
            while (End > Start && static_cast<unsigned char>(text[End - 1]) <= ' ') --End;
        }
        // A field without a quote points straight into the file's bytes; only fields that hold a
        // quote are copied.
        if (!memchr(text + Start, '"', size_t(End - Start))) {
            C.Fields.push_back({Start, End - Start, false});
            return;
        }
        // Example: the span a""b is copied into Scratch as a"b, a field of length 3 with InScratch
        // set.
        const qsizetype from = C.Scratch.size();
        for (qsizetype i = Start; i < End; ++i) {
            C.Scratch.append(text[i]);
            if (text[i] == '"' && i + 1 < End && text[i + 1] == '"') ++i;
        }
        C.Fields.push_back({from, C.Scratch.size() - from, true});
    };
    qsizetype pos = begin;
    while (pos < n) {
        if (text[pos] == '"') {
            // Scans for the closing quote, stepping over each doubled quote; an unclosed quote
            // runs to the end of the line.
            qsizetype i = pos + 1;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            const qsizetype end = i < n ? i + 1 : n;  // closing quote included
            add(pos, end);
            // Text between the closing quote and the next delimiter is dropped. Example with ',':
            // "a"x,b gives the fields a and b.
            const qsizetype d = FindDelimiter(text, end, n, T.DelimiterBytes);
            pos = d < 0 ? n : d + T.DelimiterBytes.size();
        } else {
            const qsizetype d = FindDelimiter(text, pos, n, T.DelimiterBytes);
            if (d < 0) {
                add(pos, n);
                pos = n;
            } else {
                add(pos, d);
                pos = d + T.DelimiterBytes.size();
                // Example: a,b, gives a, b and an empty third field, which Column reads as NULL.
                if (pos == n) add(n, n);
            }
        }
    }
}

// Column is called once per column of the same row, so this cache keeps the cost to one split per
// row. A row outside Rows leaves Fields empty.
void ParseRow(CsvCursor& C, const CsvTable& T, int Row) {
    if (C.ParsedRow == Row) return;
    C.ParsedRow = Row;
    if (Row < 0 || size_t(Row) >= C.Data->Rows.size()) {
        C.Fields.clear();
        return;
    }
    SplitFields(C, T, C.Data->Rows[size_t(Row)]);
}

int Connect(sqlite3* Db, void*, int Argc, const char* const* Argv, sqlite3_vtab** Out, char** Err) {
    // Argv: module, database, table, 'file', 'delimiter', 'column'...
    if (Argc < 6 || Argc - 5 > kMaxColumns) {
        *Err = sqlite3_mprintf("hm_csv: expected a file, a delimiter and the column names");
        return SQLITE_ERROR;
    }
    // Held in a unique_ptr so that each early return frees it; SQLite owns it only after success,
    // and Disconnect deletes it.
    auto table = std::make_unique<CsvTable>();
    table->FileName = ModuleArgument(Argv[3]);
    const QString delimiter = ModuleArgument(Argv[4]);
    // Only the first character of the delimiter argument counts; an empty argument means a comma.
    table->Delimiter = delimiter.isEmpty() ? QChar(u',') : delimiter[0];
    if (!table->Delimiter.isSurrogate()) table->DelimiterBytes = QString(table->Delimiter).toUtf8();
    // Every column collates nocase, so SQLite's comparisons and the case-folded equality index
    // agree. Example: columns a and b give create table x("a" collate nocase,"b" collate nocase).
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

// Aux is the flag that RegisterCsvModule was given, read at each create, so the program can turn
// linking on only around its own statements. Connect, used for tables that already exist, does not
// check it.
int Create(sqlite3* Db, void* Aux, int Argc, const char* const* Argv, sqlite3_vtab** Out,
           char** Err) {
    const auto* allowed = static_cast<const bool*>(Aux);
    if (!allowed || !*allowed) {
        *Err = sqlite3_mprintf("Text files are linked as tables by the program only");
        return SQLITE_ERROR;
    }
    return Connect(Db, Aux, Argc, Argv, Out, Err);
}

// Also used as xDestroy: dropping a linked table frees the struct and leaves the file as it is.
int Disconnect(sqlite3_vtab* V) {
    sqlite3_free(V->zErrMsg);
    V->zErrMsg = nullptr;
    delete TableOf(V);
    return SQLITE_OK;
}

// Takes the first usable equality constraint on a real column and has SQLite pass its value as
// Filter's first argument. idxNum carries that column plus one, and 0 means a full scan. The low
// cost makes SQLite prefer the lookup.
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

// A new cursor has no data; its first Filter reads the file.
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
        if (!ReadUtf8(t.FileName, TcsvFile::MaxFileSize, data->Bytes, error)) {
            SetError(Cur->pVtab, error);
            return SQLITE_ERROR;
        }
        data->Rows = SplitLines(data->Bytes);
        // The first line is the header, whose names were fixed when the table was linked, so it is
        // not a data row.
        if (!data->Rows.empty()) data->Rows.erase(data->Rows.begin());
        c.Data = std::move(data);
        c.ParsedRow = -1;
    }
    // Each Filter restarts the scan; Matches stays null, meaning a full scan, unless an index
    // lookup is asked for below.
    c.Position = 0;
    c.Matches = nullptr;
    if (IdxNum > 0 && Argc > 0) {
        const int column = IdxNum - 1;
        CsvData& d = *c.Data;
        // Built by parsing every row once. Rows too short for the column, or with an empty field
        // there, are left out, so an empty field never matches. Keys are case-folded to agree with
        // the nocase columns.
        if (d.IndexColumn != column) {
            d.Index.clear();
            d.IndexColumn = column;
            for (int row = 0; row < int(d.Rows.size()); ++row) {
                ParseRow(c, t, row);
                if (size_t(column) >= c.Fields.size()) continue;
                const Field& f = c.Fields[size_t(column)];
                if (f.Length > 0)
                    d.Index[QString::fromUtf8(c.FieldData(f), f.Length).toCaseFolded()].push_back(
                        row);
            }
        }
        // A shared empty list stands for no match, so AtEnd is true at once.
        static const std::vector<int> none;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(Argv[0]));
        // A NULL argument matches no row, as equality with NULL is never true.
        if (!p) {
            c.Matches = &none;
        } else {
            // Folded like the keys, so 'ABBA' finds a field abba; an integer argument 7 is looked
            // up by its text "7".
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

// Parses the row under the cursor only when it changed; a column beyond the row's fields reads as
// NULL.
int Column(sqlite3_vtab_cursor* Cur, sqlite3_context* Ctx, int Col) {
    CsvCursor& c = *CursorOf(Cur);
    ParseRow(c, *TableOf(Cur->pVtab), c.CurrentRow());
    if (Col < 0 || size_t(Col) >= c.Fields.size()) {
        sqlite3_result_null(Ctx);
        return SQLITE_OK;
    }
    const Field& field = c.Fields[size_t(Col)];
    const char* p = c.FieldData(field);
    qint64 number;
    if (field.Length == 0) {
        sqlite3_result_null(Ctx);
    } else if (PlainInteger(p, field.Length, number)) {
        sqlite3_result_int64(Ctx, number);
    } else {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as Scratch is overwritten by the next
        // parse.
        sqlite3_result_text(Ctx, p, int(field.Length), SQLITE_TRANSIENT);
    }
    return SQLITE_OK;
}

// Rowids are data-row numbers from 1 in file order, the header not counted, also for index
// lookups.
int Rowid(sqlite3_vtab_cursor* C, sqlite3_int64* Out) {
    *Out = CursorOf(C)->CurrentRow() + 1;
    return SQLITE_OK;
}

// xUpdate and the other optional entries are null, so linked tables can only be read.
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

// The flag is stored by address as the module's client data. The bool it points to must outlive
// the connection's use of the module, and Create reads its current value each time.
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
    // Split by SplitDelimitedText, the rules that SplitFields follows for data rows, so header
    // positions line up with field positions.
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
        // Made unique ignoring case, as the columns compare: a header split into a, A, an empty
        // field and a gives the columns a, A_1, F3 and a_2.
        for (int n = 1; seen.contains(unique.toCaseFolded()); ++n)
            unique = name + QStringLiteral("_%1").arg(n);
        seen.insert(unique.toCaseFolded());
        Columns << unique;
    }
    return true;
}

// Each argument is written as a single-quoted string, which ModuleArgument unquotes in Connect.
// Example: table T, file a.csv, delimiter ';' and column n give create virtual table "T" using
// hm_csv('a.csv',';','n').
QString CsvLinkStatement(const QString& TableName, const QString& FileName, QChar Delimiter,
                         const QStringList& Columns) {
    QString s = QStringLiteral("create virtual table ") + SqlIdentifier(TableName) +
                QStringLiteral(" using hm_csv(") + SqlString(FileName) + u',' +
                SqlString(QString(Delimiter));
    for (const QString& c : Columns) s += u',' + SqlString(c);
    return s + u')';
}
