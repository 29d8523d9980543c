/*
 * Five fuzz harnesses, each taking one byte buffer: the bytes become text, or a file in a
 * per-process scratch folder, and go through the CSV, INI, formula and Jet SQL code. Each harness
 * checks the promises it can test, such as a join-then-split or a write-then-read round trip, and
 * calls Finding, which prints and aborts, when one breaks. Library Exceptions are caught inside
 * the harness as expected answers to bad input, except around the formula scanner and evaluator,
 * which must never raise. Each harness opens with a TquietLog that mutes logging until it returns.
 * Most harnesses fold what they read into a `total` that the return value tests against
 * size_t(-1), so the reads count as used.
 */
#include "foundation/fuzz/foundation_harnesses.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/database/jet_sql.h"
#include "foundation/formats/ini_files.h"
#include "foundation/formats/my_csv.h"
#include "foundation/formula/expression_evaluator.h"
#include "foundation/formula/qz_table_interface_helpers.h"
#include "foundation/formula/variant_expressions.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/runtime/text_encoding.h"

namespace {

// A broken promise of the code under test: reported as a crash (control
// characters shown as \uXXXX).
[[noreturn]] void Finding(const char* What, const QString& Detail = QString()) {
    QString shown;
    for (QChar c : Detail)
        shown += (c.unicode() < 0x20 && c != u'\n') || c.isSurrogate()
                     ? QString("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'))
                     : QString(c);
    std::fprintf(stderr, "fuzz finding: %s\n%s\n", What, shown.toUtf8().constData());
    std::abort();
}

// Logging is silenced while a harness runs (bad input logs a lot).
class TquietLog {
public:
    // SetLogSink hands back the sink it replaces; it is kept here and restored by the destructor,
    // so logging comes back even when an exception leaves the harness.
    TquietLog() : FPrevious(SetLogSink([](const QString&) {})) {}
    ~TquietLog() { SetLogSink(FPrevious); }

private:
    TlogSink FPrevious;
};

// A folder of the process for the harnesses that go through files: in
// memory (/dev/shm) where there is one, as file syncs would dominate.
const QString& ScratchDir() {
    // Being static, the folder is made once, at the first call, and every later harness run shares
    // it.
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/hmfuzz-XXXXXX")
                                                       : QDir::tempPath() + "/hmfuzz-XXXXXX");
    // The path is copied once, so the returned reference stays valid for the whole process.
    static const QString path = dir.path();
    return path;
}

bool WriteBytes(const QString& FileName, const char* Data, qsizetype Size) {
    QFile f(FileName);
    // Truncate matters because the same file names are reused: without it, the tail of a longer
    // earlier input would remain. True only if the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Data, Size) == Size;
}

QString Utf8Text(const uint8_t* data, size_t size) {
    // Invalid UTF-8 sequences become replacement characters, so any byte string gives some text.
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Reads every value of a Variant so that a bad one shows up.
size_t Touch(const Variant& V) {
    try {
        // Turning the value into text forces every value to be read; a library Exception from that
        // conversion counts as 0, not as a finding.
        return size_t(VarToStr(V).size()) + size_t(V.VarType());
    } catch (const Exception&) {
        return 0;
    }
}

// ------------------------------------------------------------------ CSV

const QChar kDelimiters[] = {u',', u';', u'\t', u'|', u' '};

// Joining Fields and splitting the result must give exactly the same fields back, whatever quotes,
// delimiters or line breaks they hold.
void CheckJoinSplit(QChar Delimiter, const TStringList& Fields) {
    TStringList again;
    const QString joined = JoinDelimitedText(Delimiter, Fields);
    SplitDelimitedText(Delimiter, joined, again);
    if (!again.Equals(Fields))
        Finding("splitting a joined list does not give the list back",
                Fields.ToStringList().join(u'\x1f') + "\n-> " + joined + "\n-> " +
                    again.ToStringList().join(u'\x1f'));
}

}  // namespace

int FuzzCsv(const uint8_t* data, size_t size) {
    TquietLog quiet;
    if (size == 0) return 0;
    // The first byte picks the delimiter and the rest is the body: byte 7 gives 7 % 5 = 2, a tab.
    // The empty input returned above, since data[0] would not exist.
    const QChar delimiter = kDelimiters[data[0] % std::size(kDelimiters)];
    const char* body = reinterpret_cast<const char*>(data + 1);
    const qsizetype bodySize = qsizetype(size - 1);
    try {
        TStringList lines;
        lines.SetText(QString::fromUtf8(body, bodySize));
        TStringList fields, parsed;
        for (int i = 0; i < lines.Count(); ++i) {
            SplitDelimitedText(delimiter, lines[i], fields);
            CheckJoinSplit(delimiter, fields);
            ParseCSVLine(lines[i], parsed);
            // The result is not used; the call is made only for what it might do wrong on the raw
            // line.
            UnquoteCSVField(lines[i]);
        }
        // The lines themselves as the fields of one line: any text at all.
        CheckJoinSplit(delimiter, lines);

        // A CSV table from the lines and from the file of the same bytes.
        TcsvFile table;
        table.SetDelimiter(delimiter);
        table.LoadFromStrings(lines);
        const QString file = ScratchDir() + "/fuzz.csv";
        if (WriteBytes(file, body, bodySize)) {
            TcsvFile loaded;
            loaded.SetDelimiter(delimiter);
            loaded.LoadFromFile(file);
            // The two ways of loading may differ by one row at most, e.g. at a trailing line
            // break: counts 3 and 4 pass, 3 and 5 are a finding.
            if (loaded.Count() > table.Count() + 1 || table.Count() > loaded.Count() + 1)
                Finding("the file and its lines give different row counts");
        }
        // Every row is read by each header name, by index and by position, for at most 16 columns,
        // which bounds the work on wide input.
        TstringTableRow* header = table.HeaderRow();
        size_t total = 0;
        for (int r = 0; r < table.Count(); ++r) {
            TstringTableRow* row = table.Row(r);
            for (int f = 0; f < header->Count() && f < 16; ++f) {
                Variant v;
                row->GetValueByName(header->Strings(f), v);
                total += Touch(v) + size_t(row->FieldIndex(header->Strings(f)) + 1);
                total += size_t(row->FieldName(f).size()) + row->FieldType(f);
                total += Touch(row->GetFieldValue(f));
            }
        }
        // Never true in practice; it keeps the folded reads in use.
        if (total == size_t(-1)) return 1;
    } catch (const Exception&) {
    }
    return 0;
}

// ------------------------------------------------------------------ INI

namespace {

// Every section (with an empty key) and every value, in file order.
using TiniSnapshot = std::vector<std::array<QString, 3>>;

// The default "\x01" for ReadString lets a missing value differ from an empty one, so a key listed
// by ReadSection but unreadable changes the snapshot.
TiniSnapshot Snapshot(const TMemIniFile& Ini) {
    TiniSnapshot out;
    TStringList sections, keys;
    Ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        const QString& section = sections[s];
        out.push_back({section, QString(), QString()});
        Ini.ReadSection(section, keys);
        for (int k = 0; k < keys.Count(); ++k) {
            if (!Ini.ValueExists(section, keys[k])) Finding("a listed key does not exist", keys[k]);
            out.push_back({section, keys[k], Ini.ReadString(section, keys[k], QStringLiteral("\x01"))});
        }
    }
    return out;
}

// One line per entry, for the detail of a finding.
QString Shown(const TiniSnapshot& S) {
    QString r;
    for (const auto& e : S) r += '[' + e[0] + "] " + e[1] + " = " + e[2] + '\n';
    return r;
}

// Both ways an INI file is written and read back keep every value (the
// file only when FileName is set).
void CheckRoundTrips(TMemIniFile& Ini, const QString& FileName) {
    // The snapshot from before any rewrite is what each reread object must match; the text itself
    // must also come back unchanged.
    const TiniSnapshot before = Snapshot(Ini);
    TStringList lines;
    Ini.GetStrings(lines);
    TMemIniFile copy;
    copy.SetStrings(lines);
    if (Snapshot(copy) != before)
        Finding("GetStrings/SetStrings lost a value", Shown(before) + "--\n" + Shown(Snapshot(copy)));
    if (copy.Text() != Ini.Text()) Finding("GetStrings/SetStrings changed the text", Ini.Text());

    if (FileName.isEmpty()) return;
    // The object is pointed at FileName and written out, and a fresh object then loads that file.
    Ini.Rename(FileName, false);
    Ini.UpdateFile();
    TMemIniFile reread(FileName);
    if (Snapshot(reread) != before)
        Finding("UpdateFile and reading the file back lost a value",
                Shown(before) + "--\n" + Shown(Snapshot(reread)));
}

// The first Count characters, a surrogate pair never cut (the program
// writes no half characters, which UTF-8 cannot store).
QString Left(const QString& Text, qsizetype Count) {
    // For a text whose characters 79 and 80 form a pair, a count of 80 finds a high surrogate at
    // index 79 and drops to 79, so the pair is dropped whole.
    if (Count < Text.size() && Count > 0 && Text[Count - 1].isHighSurrogate()) --Count;
    return Text.left(Count);
}

// A value as WriteString stores it: one line.
QString OneLine(QString Value) {
    // "\r\n" is replaced first so it becomes one space, not two.
    Value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Value.replace(u'\r', u' ');
    Value.replace(u'\n', u' ');
    return Value;
}

// A value written must read back equal to OneLine(Value); a write that raises EIniFileException is
// skipped, not a finding.
void WriteAndCheck(TMemIniFile& Ini, const QString& Section, const QString& Key, const QString& Value) {
    try {
        Ini.WriteString(Section, Key, Value);
    } catch (const EIniFileException&) {
        return;  // a name that cannot be stored
    }
    const QString back = Ini.ReadString(Section, Key, QStringLiteral("\x01"));
    if (back != OneLine(Value))
        Finding("a written value reads back otherwise", Section + " / " + Key + " = " + Value + "\n-> " + back);
}

}  // namespace

int FuzzIni(const uint8_t* data, size_t size) {
    TquietLog quiet;
    const char* bytes = reinterpret_cast<const char*>(data);
    const QString input = ScratchDir() + "/fuzz.ini";
    const QString output = ScratchDir() + "/fuzz-out.ini";
    // If the scratch file cannot be written, the input is skipped.
    if (!WriteBytes(input, bytes, qsizetype(size))) return 0;
    try {
        TMemIniFile ini(input);
        const TiniSnapshot read = Snapshot(ini);
        // Every value as every type.
        size_t total = 0;
        // At most 64 entries; section entries have an empty key and are read that way too. The
        // defaults 7, true, 0.5 and 1.0 are returned where no value parses.
        for (size_t i = 0; i < read.size() && i < 64; ++i) {
            const QString& s = read[i][0];
            const QString& k = read[i][1];
            total += size_t(ini.ReadInteger(s, k, 7)) + ini.ReadBool(s, k, true);
            total += size_t(ini.ReadFloat(s, k, 0.5) != 0) + size_t(ini.ReadDateTime(s, k, 1.0) != 0);
        }
        TStringList values;
        if (!read.empty()) ini.ReadSectionValues(read.front()[0], values);
        // An empty name keeps this first check to the in-memory round trip, before any write.
        CheckRoundTrips(ini, QString());

        // Writes: existing keys get new values, new keys and a new section
        // come from the input's own lines.
        const QString text = DecodeAnsiText(bytes, qsizetype(size));
        // The input's own lines supply new values, keys and a section name. Split always gives at
        // least one part, so parts.size() is never zero below.
        const QStringList parts = text.split(u'\n');
        // The first line, at most 80 characters, is put in front of existing values.
        const QString extra = Left(parts.value(0), 80);
        int n = 0;
        for (const auto& e : read) {
            // Section entries (empty key and value) are skipped; at most 8 keys are rewritten.
            if (e[1].isEmpty() && e[2].isEmpty()) continue;
            if (++n > 8) break;
            WriteAndCheck(ini, e[0], e[1], extra + e[2]);
            WriteAndCheck(ini, e[0], "fz" + QString::number(n), parts.value(n % parts.size()));
        }
        // Section and key come from the second and third lines (cut at 40), the value from the
        // first 200 characters, which may hold line breaks that OneLine turns into spaces.
        WriteAndCheck(ini, Left(parts.value(1), 40), Left(parts.value(2), 40), Left(text, 200));
        // Leading and trailing blanks of a value must survive.
        WriteAndCheck(ini, QStringLiteral("Fuzz"), QStringLiteral("Spaced"), QStringLiteral("  blanks  "));
        // The product keeps its low 32 bits: size 1 gives 2654435761, stored as -1640531535, so
        // negative numbers are tested as well.
        const int32_t number = int32_t(size * 2654435761u);
        ini.WriteInteger(QStringLiteral("Fuzz"), QStringLiteral("Number"), number);
        if (ini.ReadInteger(QStringLiteral("Fuzz"), QStringLiteral("Number"), 0) != number)
            Finding("an integer reads back otherwise");
        // Now the file round trip runs too, on the changed object.
        CheckRoundTrips(ini, output);

        // Removals (the first named key, the last section), then the text
        // round trip once more.
        for (const auto& e : read) {
            if (e[1].isEmpty()) continue;
            ini.DeleteKey(e[0], e[1]);
            if (ini.ValueExists(e[0], e[1])) Finding("a deleted key still exists", e[1]);
            break;
        }
        if (!read.empty()) {
            // The last snapshot entry belongs to the last section, which is erased whole.
            ini.EraseSection(read.back()[0]);
            if (ini.SectionExists(read.back()[0])) Finding("an erased section still exists", read.back()[0]);
        }
        CheckRoundTrips(ini, QString());
        if (total == size_t(-1)) return 1;
    } catch (const Exception&) {
    }
    return 0;
}

// ------------------------------------------------------------------ formulas

namespace {

// A small table: a header and rows of texts, numbers and gaps.
void FillTable(TcsvFile& Table) {
    // The rows mix a quoted field holding a comma, empty fields, a non-numeric year, a negative
    // duration and values differing only in case.
    TStringList lines;
    lines.SetText(QStringLiteral(
        "Title,Artist,Year,Duration,Path,Genre\n"
        "One,Alpha,1991,215,/m/a/1.mp3,Rock\n"
        "\"Two, too\",Beta,2003,,/m/b/2.ogg,\n"
        "Three,,x,-5,,Pop\n"
        "four,alpha,1991,3600,/m/a/4.mp3,rock"));
    Table.LoadFromStrings(lines);
}

}  // namespace

int FuzzFormula(const uint8_t* data, size_t size) {
    TquietLog quiet;
    const QString text = Utf8Text(data, size);
    size_t total = 0;
    TcsvFile table;
    FillTable(table);

    // Scanning and evaluating never raise: an exception out of them is a
    // finding (it ends the run).
    Tscanner scanner;
    // Outside any try: an exception from the scanner or the evaluator leaves the harness and ends
    // the run.
    scanner.Scan(text);
    for (TveToken* t : scanner.Tokens()) total += size_t(t->Text().size()) + t->Kind();
    TveEvaluator e;
    e.SetExpression(text);
    // Evaluated once with no row, then once per table row through the row callbacks.
    total += Touch(e.Evaluate(nullptr));
    TlistEvaluateDetails details;
    details.SetVariableProc(ResolveRowVariable);
    details.SetFunctionProc(ResolveRowFunction);
    for (int i = 0; i < table.Count(); ++i) {
        details.SetRow(table.Row(i));
        details.SetItemIndex(i);
        total += Touch(e.Evaluate(&details));
    }
    TveEvaluatorList columns;
    TveEvaluatorList arguments;
    const QStringList lines = text.split(u'\n');
    // Each input line becomes a column expression; the whole text is also parsed as an argument
    // list, and both are evaluated against the first row.
    columns.AddColumns(lines);
    arguments.ParseArguments(text);
    details.SetRow(table.Row(0));
    for (int i = 0; i < columns.Count(); ++i) total += Touch(columns.EvaluateItem(i, &details));
    for (int i = 0; i < arguments.Count(); ++i) total += Touch(arguments.EvaluateItem(i, &details));

    // Filters, queries and row texts may raise library errors.
    try {
        TqzObjectList results(false);
        // The same text serves as filter and query; results is cleared between them so that the
        // count is SelectRows' alone.
        FilterRows(&table, &results, text, {}, lines);
        results.Clear();
        SelectRows(&table, &results, text);
        total += size_t(results.Count());
        QString shown;
        EvaluateRowText(table.Row(1), text, shown);
        total += size_t(shown.size());
    } catch (const Exception&) {
    }
    return total == size_t(-1) ? 1 : 0;
}

namespace {

// Reads a tree of the slot-table evaluator from bytes: a kind byte per
// node, then its literal or its children by the slot's class.
class TtreeReader {
public:
    // The kind list holds each filled slot index plus 0 and 150; a node's first byte picks from it
    // modulo its size.
    TtreeReader(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {
        for (int k = 0; k < kEvaluatorSlotCount; ++k)
            if (EvaluatorSlot(k)) FKinds.push_back(k);
        FKinds.push_back(0);    // empty slots
        FKinds.push_back(150);
    }

    std::unique_ptr<TevaluatorNode> Node(int Depth) {
        const uint8_t b = Next();
        // With 40 kinds, for example, byte 85 picks index 85 % 40 = 5.
        int kind = FKinds[b % FKinds.size()];
        // Deeper than the evaluator's limit, so that the limit is reached.
        if (AtEnd() || Depth > kMaxNodeDepth + 50) kind = 3;
        auto node = std::make_unique<TevaluatorNode>(kind);
        const Tevaluator* slot = EvaluatorSlot(kind);
        // A kind with no slot is read as a leaf and gets a literal.
        switch (slot ? slot->SlotClass() : scLeaf) {
            case scInfix:
                node->Left = Node(Depth + 1);
                node->Right = Node(Depth + 1);
                break;
            case scPrefix:
            case scGrouping:
                node->Left = Node(Depth + 1);
                // The high bit of the kind byte adds an optional second child.
                if (b & 0x80) node->Right = Node(Depth + 1);
                break;
            case scFunction: {
                // Zero to four arguments, each wrapped in its own expression.
                const int count = Next() % 5;
                for (int i = 0; i < count; ++i)
                    node->Arguments.push_back(std::make_unique<TevaluatorExpression>(Node(Depth + 1)));
                if (b & 0x80) node->Left = Node(Depth + 1);
                break;
            }
            default:
                node->Value = Value();
                // Only the first 12 literals are kept, so the pairwise check below does at most
                // 144 pairs.
                if (FValues.size() < 12) FValues.push_back(node->Value);
                break;
        }
        return node;
    }

    const std::vector<Variant>& Values() const { return FValues; }
    bool AtEnd() const { return FPos >= FSize; }

private:
    // Past the end each byte reads as 0, so a short input still builds a whole tree.
    uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }
    template <class T>
    T Raw() {
        T v{};
        // At most the remaining bytes are copied and the rest of v stays zero: with 2 bytes left,
        // an int32 gets only those two. FPos never passes FSize.
        const size_t n = std::min(sizeof(T), FSize - std::min(FPos, FSize));
        if (n) std::memcpy(&v, FData + FPos, n);
        FPos += n;
        return v;
    }

    Variant Value() {
        switch (Next() % 10) {
            case 0: return Variant(Raw<int32_t>());
            case 1: return Variant(Raw<double>());
            case 2: {
                // A string of up to 47 bytes, cut at what remains.
                const size_t n = std::min<size_t>(Next() % 48, FSize - std::min(FPos, FSize));
                const QString s = QString::fromUtf8(reinterpret_cast<const char*>(FData + FPos), qsizetype(n));
                FPos += n;
                return Variant(s);
            }
            case 3: return Variant(bool(Next() & 1));
            case 4: return Variant::FromDate(Raw<double>());
            case 5: return Variant::Null();
            case 6: return Variant();
            case 7: return Variant(static_cast<long long>(Raw<int64_t>()));
            case 8: return Variant(static_cast<unsigned char>(Next()));
            default: return Variant(Raw<float>());
        }
    }

    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
    std::vector<int> FKinds;
    std::vector<Variant> FValues;
};

// Gives -1, 0 or 1 by the sign of V.
int Sign(int V) { return (V > 0) - (V < 0); }

}  // namespace

int FuzzFormulaTree(const uint8_t* data, size_t size) {
    TquietLog quiet;
    size_t total = 0;
    // Nothing of the evaluator raises: no try here.
    TtreeReader reader(data, size);
    TevaluatorExpression expression(reader.Node(0));
    // Even and odd input sizes run with the two settings.
    expression.SetNumericDefault(size % 2 == 0);
    // The lookup event answers "postlookup" and "customfunc" nodes with their
    // own literal, or leaves them unhandled.
    const TevaluateNodeEvent event = MethodOf<TevaluatorExpression*, TevaluatorNode*, Variant&, bool&>(
        &expression, "lookup", [](TevaluatorExpression*, TevaluatorNode* node, Variant& r, bool& handled) {
            handled = !node->Value.IsEmpty();
            if (handled) r = node->Value;
        });
    Variant result;
    // The same tree is evaluated with the lookup event and then without it, into the same result.
    EvaluateExpressionRoot(&expression, result, event);
    total += Touch(result);
    EvaluateExpressionRoot(&expression, result);
    total += Touch(result);

    // The comparison sorts rely on: antisymmetric.
    const std::vector<Variant>& values = reader.Values();
    for (const Variant& a : values) {
        for (const Variant& b : values) {
            const int ab = CompareVariantValues(a, b, false);
            const int ba = CompareVariantValues(b, a, false);
            // Only signs count: ab = 5 with ba = -2 passes, ab = 1 with ba = 1 is a finding. The
            // case-flagged compare below is folded into the total but not checked.
            if (Sign(ab) != -Sign(ba))
                Finding("CompareVariantValues is not antisymmetric",
                        VarToStr(a) + " | " + VarToStr(b) +
                            QString(" types %1 %2 -> %3 %4").arg(a.VarType()).arg(b.VarType()).arg(ab).arg(ba));
            total += size_t(Sign(CompareVariantValues(a, b, true)) + 1);
        }
    }
    return total == size_t(-1) ? 1 : 0;
}

// ------------------------------------------------------------------ Jet SQL

namespace {

int StopLongRuns(void* Steps) {
    // Called by SQLite every 1000 virtual machine steps; a nonzero return interrupts the
    // statement.
    return ++*static_cast<int*>(Steps) > 2000;  // about two million instructions
}

}  // namespace

int FuzzJetSql(const uint8_t* data, size_t size) {
    TquietLog quiet;
    const QString text = Utf8Text(data, size);
    size_t total = 0;
    try {
        const TjetStatement statement = TranslateJetSQL(text);
        total += size_t(statement.Sql.size() + statement.IntoTable.size() + statement.AlterTable.size());
        // A translation is plain SQLite: translating it again is harmless.
        total += size_t(TranslateJetSQL(statement.Sql).Sql.size());
        // The type and date helpers get only the first 64 characters.
        total += size_t(JetColumnType(text.left(64)).size());
        QString date;
        if (JetDateToSQLite(text.left(64), date)) total += size_t(date.size());

        sqlite3* db = nullptr;
        // SQLite can return a handle even when opening fails, so it is closed before returning.
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return 0;
        }
        // Bounded: no other database (ATTACH, VACUUM INTO), short texts,
        // a step budget.
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        // Strings and blobs are capped at 1 MiB.
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        int steps = 0;
        sqlite3_progress_handler(db, 1000, StopLongRuns, &steps);
        // The Jet functions are registered before any SQL runs, so the fixture and the statement
        // can use them.
        RegisterJetFunctions(db);
        // The fixture holds a case-blind text column, a quoted apostrophe, a value just past the
        // 32-bit range, a huge negative real, an empty string, a non-ASCII text and dates in two
        // formats. Its result is not checked.
        sqlite3_exec(db,
                     "create table T (A text collate nocase, B integer, C real, D text);"
                     "insert into T values ('Abc', 1, 1.5, '2020-12-31'), ('x''y', -3, 0, null),"
                     " (null, 2147483648, -1e300, '12/31/2020 10:00 PM'), ('', 0, 0.5, 'é');",
                     nullptr, nullptr, nullptr);
        const QByteArray sql = statement.Sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // Only the first statement of the translation is prepared; a failed prepare leaves stmt
        // null.
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK && stmt) {
            // At most 100 rows are read, on top of the step budget.
            for (int row = 0; row < 100 && sqlite3_step(stmt) == SQLITE_ROW; ++row) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    const unsigned char* v = sqlite3_column_text(stmt, c);
                    // sqlite3_column_text gives null for an SQL NULL, which adds nothing.
                    total += v ? size_t(sqlite3_column_bytes(stmt, c)) : 0;
                }
            }
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    } catch (const Exception&) {
    }
    return total == size_t(-1) ? 1 : 0;
}

const TfuzzHarness* FoundationFuzzHarnesses(size_t& count) {
    // Each Name is also the name of that harness's corpus folder.
    static const TfuzzHarness harnesses[] = {{"csv", &FuzzCsv},
                                             {"ini", &FuzzIni},
                                             {"formula", &FuzzFormula},
                                             {"formula_tree", &FuzzFormulaTree},
                                             {"jetsql", &FuzzJetSql}};
    count = std::size(harnesses);
    return harnesses;
}
