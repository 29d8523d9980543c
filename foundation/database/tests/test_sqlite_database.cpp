// The database layer on SQLite: connection, statements, linked text tables,
// error reports, the Jet dialect and use from two threads.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/services/app_log.h"
#include "foundation/database/csv_virtual_table.h"
#include "foundation/database/jet_sql.h"
#include "foundation/database/sqlite_database.h"
#include "foundation/lists/string_list.h"
#include "testsupport/test_support.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Builds a TStringList from UTF-8 literals, kept in the given order. It returns a unique_ptr so a
// call site can pass *List({...}) straight to a const TStringList& parameter. The temporary lives
// until the end of that full expression, which covers the call.
std::unique_ptr<TStringList> List(std::initializer_list<const char*> Items) {
    auto list = std::make_unique<TStringList>();
    for (const char* s : Items) list->Add(QString::fromUtf8(s));
    return list;
}

// Each test gets its own temporary folder holding a new, already connected database test.mdb, and
// an application log redirected to app.log in that folder. Members are destroyed in reverse order,
// so Db closes its connection before Dir deletes the folder.
class AccessDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateDatabase also sets DataSource to FileName, which is why Connect needs no path. The
        // log is installed only after connecting, so reports from creating the database go to the
        // previous log and LogText covers the test body only.
        ASSERT_TRUE(Dir.isValid());
        FileName = Dir.filePath("test.mdb");
        ASSERT_TRUE(Db.CreateDatabase(FileName)) << Db.LastError().toStdString();
        ASSERT_TRUE(Db.Connect()) << Db.LastError().toStdString();
        LogFile = Dir.filePath("app.log");
        // InstallAppLog hands back the logger it replaces. TearDown puts that logger back, so
        // later tests log where they did before.
        Previous = InstallAppLog(std::make_shared<TappLog>(LogFile));
    }
    void TearDown() override { InstallAppLog(Previous); }

    // Reads the whole log file anew on each call, so a check sees every report made so far in the
    // test.
    QString LogText() const { return QString::fromUtf8(ReadFileBytes(LogFile)); }

    QTemporaryDir Dir;
    QString FileName;
    QString LogFile;
    TmyAccessDB Db;
    std::shared_ptr<TappLog> Previous;
};

}  // namespace

// The defaults give user Admin, engine type 5 and an empty quoted data source, with items joined
// by CR LF. Checking endsWith on the final SFP item proves both the separator and the absence of a
// trailing CR LF.
TEST(AccessDbSettings, DefaultConnectionString) {
    TmyAccessDB db;
    const QString text = db.BuildConnectionString();
    EXPECT_TRUE(text.startsWith("Provider=Microsoft.Jet.OLEDB.4.0;\r\nUser ID=Admin;\r\n"));
    EXPECT_TRUE(text.contains("\r\nMode=Share Deny None;\r\n"));
    EXPECT_TRUE(text.contains("\r\nJet OLEDB:Engine Type=5;\r\n"));
    EXPECT_TRUE(text.contains("\r\nData Source=\"\";\r\n"));
    EXPECT_TRUE(
        text.endsWith("Jet OLEDB:Compact Without Replica Repair=False;\r\nJet OLEDB:SFP=False;"));
    // Nothing is cached: every call reads the current fields, so each of the three changed
    // settings shows up in the next text.
    db.DataSource = "/x/y.mdb";
    db.SFP = true;
    db.EngineType = 4;
    EXPECT_TRUE(db.BuildConnectionString().contains("\r\nData Source=\"/x/y.mdb\";\r\n"));
    EXPECT_TRUE(db.BuildConnectionString().contains("\r\nJet OLEDB:Engine Type=4;\r\n"));
    EXPECT_TRUE(db.BuildConnectionString().endsWith("\r\nJet OLEDB:SFP=True;"));
}

// Connect asks OnDatabaseMissing on each attempt at a missing file, and makes the file only when
// the handler sets Create.
TEST(AccessDbSettings, ConnectNeedsAFileOrTheMissingHandler) {
    QTemporaryDir dir;
    TmyAccessDB db;
    EXPECT_FALSE(db.Connect());  // empty data source
    EXPECT_FALSE(db.GetConnected());

    db.DataSource = dir.filePath("none.mdb");
    int asked = 0;
    db.OnDatabaseMissing = [&](TObject* Sender, bool& Create) {
        EXPECT_EQ(Sender, &db);
        ++asked;
        // First Connect: asked becomes 1 and Create stays false, so no file is made and Connect
        // fails. Second Connect: asked becomes 2 and Create is true, so the empty database is made
        // and opened.
        Create = asked > 1;
    };
    EXPECT_FALSE(db.Connect());
    EXPECT_FALSE(QFileInfo::exists(db.DataSource));
    EXPECT_TRUE(db.Connect());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(db.GetConnected());
    EXPECT_EQ(db.QueryValue("pragma journal_mode"), "wal");

    // A file that is no database does not open.
    const QString other = dir.filePath("old.mdb");
    // These are 1500 bytes of readable text that are not an SQLite database. Connect, which first
    // closes the open none.mdb, must fail and say why. CreateDatabase must then refuse this
    // existing path.
    ASSERT_TRUE(WriteFileBytes(other, QByteArray("Standard Jet DB").repeated(100)));
    db.DataSource = other;
    EXPECT_FALSE(db.Connect());
    EXPECT_FALSE(db.LastError().isEmpty());
    // Creating over an existing file fails.
    EXPECT_FALSE(db.CreateDatabase(other));
    EXPECT_FALSE(db.LastError().isEmpty());
}

// A closed database answers every entry point without raising. ExecSQL gives -1, QueryValue
// overwrites the caller's text with "", and InsertOrUpdate gets no count and so writes nothing.
TEST_F(AccessDbTest, ClosedDatabaseRunsNothing) {
    ASSERT_EQ(Db.ExecSQL("create table People (Name varchar, Age int)"), 0);
    Db.Close();
    EXPECT_EQ(Db.ExecSQL("insert into People values ('a', 1)"), -1);
    QString text = "before";
    Db.QueryValue("select 'x'", text);
    EXPECT_EQ(text, "");
    Db.InsertOrUpdate("People", "Name", *List({"'b'", "2"}), *List({"Name", "Age"}), "'b'");
    auto query = Db.CreateQuery();
    query->SetSQL("select 1");
    EXPECT_FALSE(query->Open());
    // Eof is true whenever no statement is held, so a failed Open also ends any !Eof() loop.
    EXPECT_TRUE(query->Eof());
    ASSERT_TRUE(Db.Connect());
    // After reconnecting, a count of 0 shows that neither the insert nor InsertOrUpdate reached
    // the file while it was closed.
    EXPECT_EQ(Db.QueryValue("select count(*) from People"), "0");
}

// "create table" with no columns is Jet syntax. The translation gives the table a HmJetNoColumns
// placeholder column (see JetTranslation.Forms) so SQLite accepts it, and the real columns arrive
// through alter table.
TEST_F(AccessDbTest, InsertOrUpdateKeepsOneRowPerKey) {
    ASSERT_EQ(Db.ExecSQL("create table RuntimeValues"), 0);
    ASSERT_EQ(Db.ExecSQL("alter table RuntimeValues add fName varchar"), 0);
    ASSERT_EQ(Db.ExecSQL("alter table RuntimeValues add fValue varchar"), 0);
    const auto fields = List({"fName", "fValue"});
    // Values come before Fields in the argument list, and the key value is an SQL literal with its
    // quotes. The second call finds one row with fName='Cover' and updates it instead of
    // inserting.
    Db.InsertOrUpdate("RuntimeValues", "fName", *List({"'Cover'", "'one.jpg'"}), *fields,
                      "'Cover'");
    Db.InsertOrUpdate("RuntimeValues", "fName", *List({"'Cover'", "'two.jpg'"}), *fields,
                      "'Cover'");
    EXPECT_EQ(Db.QueryValue("select count(*) from RuntimeValues"), "1");
    // Lower-case 'cover' matches because varchar columns are created as text collate nocase.
    EXPECT_EQ(Db.QueryValue("select fValue from RuntimeValues where fName='cover'"), "two.jpg");
    // The placeholder column of the column-less table is gone.
    auto query = Db.CreateQuery();
    query->SetSQL("select * from RuntimeValues");
    ASSERT_TRUE(query->Open());
    // Two fields, not three: the placeholder column is gone once real columns exist.
    EXPECT_EQ(query->FieldCount(), 2);
    EXPECT_EQ(query->FieldName(0), "fName");
}

// The second create index fails with -1 and an "already exists" message but does not raise.
// ReportDBError leaves this kind of report out of the log, so the log stays empty.
TEST_F(AccessDbTest, FailingStatementsAreKeptAndLoggedButExistingIndexesAreNot) {
    ASSERT_EQ(Db.ExecSQL("create table T (A varchar)"), 0);
    EXPECT_EQ(Db.ExecSQL("create index AIndex on T (A)"), 0);
    EXPECT_TRUE(Db.LastError().isEmpty());
    int result = 0;
    EXPECT_NO_THROW(result = Db.ExecSQL("create index AIndex on T (A)"));
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Db.LastError().contains("already exists")) << Db.LastError().toStdString();
    EXPECT_EQ(LogText(), "");

    const QString bad = "select nonsense from T";
    EXPECT_EQ(Db.ExecSQL(bad), -1);
    EXPECT_TRUE(Db.LastError().contains("nonsense"));
    const QString log = LogText();
    // A log entry is the error, ":" CR LF, the statement, then " - " and the statement's length.
    // For "select nonsense from T" that length is 22.
    EXPECT_TRUE(log.contains(Db.LastError() + ":\r\n" + bad + " - " + QString::number(bad.size())))
        << log.toStdString();
    // A second statement after the first is refused and not run.
    EXPECT_EQ(Db.ExecSQL("select 1; drop table T"), -1);
    EXPECT_EQ(Db.LastError(), "Characters found after end of SQL statement.");
    // A count of "0" shows T still exists, so the drop after the semicolon never ran.
    EXPECT_EQ(Db.QueryValue("select count(*) from T"), "0");
    // A success clears the error.
    EXPECT_EQ(Db.ExecSQL("select * from T"), 0);
    EXPECT_TRUE(Db.LastError().isEmpty());
}

// A statement may neither attach another file (the attach fails and creates nothing) nor make a
// hm_csv table itself, even when the named file exists.
TEST_F(AccessDbTest, StatementsCannotReachOtherFiles) {
    const QString other = Dir.filePath("other.db");
    EXPECT_EQ(Db.ExecSQL(QString("attach database '%1' as o").arg(other)), -1);
    EXPECT_FALSE(QFileInfo::exists(other));
    ASSERT_TRUE(WriteFileBytes(other, "a,b\r\n1,2\r\n"));
    EXPECT_EQ(
        Db.ExecSQL(
            QString("create virtual table Sneak using hm_csv('%1', ',', 'a', 'b')").arg(other)),
        -1);
    EXPECT_FALSE(Db.TableNames().contains("Sneak"));
    // Linking through the program still works.
    EXPECT_TRUE(Db.LinkTextTable(Dir.path(), "other.db", "Linked"));
    EXPECT_EQ(Db.QueryValue("select b from Linked"), "2");
    EXPECT_EQ(
        Db.ExecSQL(
            QString("create virtual table Sneak using hm_csv('%1', ',', 'a', 'b')").arg(other)),
        -1);
}

TEST_F(AccessDbTest, LongAndDeepStatementsEndInTime) {
    // Many "(...)+" terms and many TOP subqueries are translated in one pass
    // each; SQLite's own limits then refuse what is too deep.
    QString sum = "select 0";
    for (int i = 0; i < 900; ++i) sum += "+(1)";
    EXPECT_EQ(Db.QueryValue(sum), "900") << Db.LastError().toStdString();
    for (int i = 0; i < 50000; ++i) sum += "+(1)";
    EXPECT_EQ(Db.ExecSQL(sum), -1);
    EXPECT_TRUE(Db.LastError().contains("too large")) << Db.LastError().toStdString();
    // 401 counts of a TOP subquery joined by union all form one read-only statement, so ExecSQL
    // gives 0.
    QString nested = "select count(*) from (select top 1 1 as a)";
    for (int i = 0; i < 400; ++i) nested += " union all select count(*) from (select top 1 1 as a)";
    EXPECT_EQ(Db.ExecSQL(nested), 0) << Db.LastError().toStdString();
    // Each appended term is 53 characters. After 20,000 more, the text is 42 + 20,400 × 53 =
    // 1,081,242 characters, which is above MaxSQLLength (1,048,576).
    for (int i = 0; i < 20000; ++i)
        nested += " union all select count(*) from (select top 1 1 as a)";
    EXPECT_EQ(Db.ExecSQL(nested), -1);
    // MaxSQLLength + 1 blanks alone exceed the limit, so the length refusal and its exact message
    // apply.
    EXPECT_EQ(Db.ExecSQL(QString(MaxSQLLength + 1, u' ') + "select 1"), -1);
    EXPECT_EQ(Db.LastError(), "The SQL statement is too long.");
}

// T starts as {1}. The first insert-select copies 1 row (giving 2), and the second copies 2 rows
// (giving 3 and 4). The select changes nothing, the update hits 2, 3 and 4, and the delete removes
// all 4.
TEST_F(AccessDbTest, RowsAffectedAndReadOnlyStatements) {
    ASSERT_EQ(Db.ExecSQL("create table T (A int)"), 0);
    EXPECT_EQ(Db.ExecSQL("insert into T values (1)"), 1);
    EXPECT_EQ(Db.ExecSQL("insert into T select A+1 from T"), 1);
    EXPECT_EQ(Db.ExecSQL("insert into T select A+2 from T"), 2);
    EXPECT_EQ(Db.ExecSQL("select * from T"), 0);
    EXPECT_EQ(Db.ExecSQL("update T set A=A*10 where A>1"), 3);
    EXPECT_EQ(Db.ExecSQL("delete from T"), 4);
}

// QuotedSQL wraps the text and doubles each quote, so the two quotes in it''s become four and
// empty text gives ''. EscapeSQLQuotes doubles without wrapping.
TEST(AccessDbRoutines, Quoting) {
    EXPECT_EQ(QuotedSQL("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuoteSQLText("it''s"), "'it''''s'");
    EXPECT_EQ(QuotedSQL(""), "''");
    EXPECT_EQ(EscapeSQLQuotes("a'b'c"), "a''b''c");
    EXPECT_EQ(BoolText(true), "True");
    EXPECT_EQ(BoolText(false), "False");
}

// The table name is passed already bracketed, and InsertRecord brackets "First Name" because of
// its blank. UpdateRecord takes values before fields; it gets its field already bracketed here and
// changes the row whose Age is 30.
TEST_F(AccessDbTest, InsertRecordBracketsNamesAndUpdateRecordPairsFields) {
    ASSERT_EQ(Db.ExecSQL("create table [My Table] ([First Name] varchar, Age int)"), 0);
    EXPECT_EQ(Db.InsertRecord("[My Table]", *List({"First Name", "Age"}), *List({"'Ann'", "30"})),
              1);
    EXPECT_EQ(Db.UpdateRecord("[My Table]", "Age", *List({"'Bea'"}), *List({"[First Name]"}), "30"),
              1);
    EXPECT_EQ(Db.QueryValue("select [First Name] from [My Table]"), "Bea");
}

// The quote, semicolon and comment mark travel as a bound value, not as SQL text, and come back
// unchanged. The integer 7 comes back as qint64.
TEST_F(AccessDbTest, BoundParametersCarryAnyText) {
    ASSERT_EQ(Db.ExecSQL("create table T (A varchar, B int)"), 0);
    auto query = Db.CreateQuery();
    query->SetSQL("insert into T values (?, ?)");
    query->Params() << QString("x'); drop table T; --") << 7;
    EXPECT_EQ(query->ExecSQL(), 1);
    // SetSQL closes the previous statement. The list is emptied so that only 7 binds to the single
    // placeholder.
    query->SetSQL("select A, B from T where B=?");
    query->Params().clear();
    query->Params() << 7;
    ASSERT_TRUE(query->Open());
    ASSERT_FALSE(query->Eof());
    EXPECT_EQ(query->FieldAsString(0), "x'); drop table T; --");
    EXPECT_EQ(query->FieldValue(1), QVariant(qint64(7)));
    // Open already stood on the only row, so the first Next reaches the end.
    EXPECT_FALSE(query->Next());
    EXPECT_TRUE(query->Eof());
}

TEST_F(AccessDbTest, LinkedTextTableReadsTheCurrentFile) {
    const QString csv = Dir.filePath("people.csv");
    ASSERT_TRUE(WriteFileBytes(
        csv, "Name,Age,Note\r\nAnn,30,\r\n\"Smith, Bob\",007,\"say \"\"hi\"\"\"\r\n"));
    // "people#csv" names no file, so its "#" is read as "." and people.csv is linked.
    ASSERT_TRUE(Db.LinkTextTable(Dir.path(), "people#csv", "PeopleImport"))
        << Db.LastError().toStdString();
    // The file has two data rows under its header. Ann has an empty Note, and Smith's quoted name
    // holds the delimiter and doubled quotes.
    EXPECT_EQ(Db.QueryValue("select count(*) from PeopleImport"), "2");
    // Empty fields are null, plain integers numbers, text compares ignoring case.
    EXPECT_EQ(Db.QueryValue("select count(*) from PeopleImport where Note is null"), "1");
    // Ann's 30 is read as an integer, so the numeric range finds her. Smith's 007 stays text with
    // its zeros, and 'SMITH, BOB' matches regardless of case.
    EXPECT_EQ(Db.QueryValue("select Name from PeopleImport where Age > 29 and Age < 31"), "Ann");
    EXPECT_EQ(Db.QueryValue("select Age from PeopleImport where Name='SMITH, BOB'"), "007");
    EXPECT_EQ(Db.QueryValue("select Note from PeopleImport where Name like 'smith%'"),
              "say \"hi\"");

    // The file is rewritten with LF endings and three rows, and the same table counts 3 without
    // being linked again.
    ASSERT_TRUE(WriteFileBytes(csv, "Name,Age,Note\nAnn,30,\nBob,7,\nCid,8,x\n"));
    EXPECT_EQ(Db.QueryValue("select count(*) from PeopleImport"), "3");
    // Another connection (as a worker thread would open) sees the table too.
    TmyAccessDB other;
    other.DataSource = FileName;
    ASSERT_TRUE(other.Connect());
    EXPECT_EQ(other.QueryValue("select Name from PeopleImport where Note='X'"), "Cid");

    // A file that goes away fails the query, not the program.
    ASSERT_TRUE(QFile::remove(csv));
    EXPECT_EQ(Db.ExecSQL("select * from PeopleImport"), -1);
    // LastError names the missing file. Linking a file that does not exist fails as well.
    EXPECT_TRUE(Db.LastError().contains("people.csv"));
    EXPECT_FALSE(Db.LinkTextTable(Dir.path(), "none.csv", "NoneImport"));
}

// Field rules of linked files under every delimiter and encoding: each
// case is one file; the rows come back as typed values joined with "|".
TEST_F(AccessDbTest, LinkedTextTableFieldsByDelimiterAndEncoding) {
    // One file's bytes, its delimiter, and the rows it must give back.
    struct Case {
        const char* Name;
        QChar Delimiter;
        QByteArray Bytes;
        // Each column reads as typeof() and the value joined by ":", so "null:" is a null field
        // and "text:007" is text.
        QStringList Rows;  // type:value per column, "|" between columns
    };
    // The three bytes of the UTF-8 byte order mark; one case writes it twice.
    const QByteArray bom = "\xEF\xBB\xBF";
    // These cases cover the field rules. Blanks and control characters around unquoted fields go,
    // and text after a closing quote is dropped. Empty fields are null, and only plain integers
    // such as -7, 1 and 3 become integers; 007, -0, +2 and a number past 64 bits stay text. Short
    // rows get nulls and extra fields are dropped. Non-UTF-8 bytes read as Windows-1252, §
    // delimits in both encodings, and a newline inside an open quote still ends the row.
    const std::vector<Case> cases = {
        {"semicolon", u';', "a;b;c\n x ;\"1;2\";-7\n\"q\"\"q\"tail;007;\n;;\n",
         {"text:x|text:1;2|integer:-7", "text:q\"q|text:007|null:", "null:|null:|null:"}},
        {"utf-8 with two marks", u',', bom + bom + "a,b\r\n\xC3\xA9t\xC3\xA9,12345678901234567890\r\n",
         {"text:\u00e9t\u00e9|text:12345678901234567890"}},
        {"windows-1252", u',', "a,b\n\xE9t\xE9,\x80 \x93x\x94\n",
         {"text:\u00e9t\u00e9|text:\u20ac \u201cx\u201d"}},
        {"section sign in utf-8", QChar(0xA7), "a\xC2\xA7" "b\n1\xC2\xA7\xC3\xA9\xC2\xA7\n",
         {"integer:1|text:\u00e9"}},
        {"section sign in windows-1252", QChar(0xA7), "a\xA7" "b\n-0\xA7\xE9\xA7z\n",
         {"text:-0|text:\u00e9"}},
        {"tab, short and long rows", u'\t', "a\tb\tc\n1\n\t\t\t\"x\n+2\t\"\"\t3\t4\n",
         {"integer:1|null:|null:", "null:|null:|null:", "text:+2|null:|integer:3"}},
        {"control characters and blank lines", u',', "a,b\r\r\n\x01 v \x02,\" w \"\r\r\n",
         {"text:v|text: w "}},
    };
    // Each case gets its own file fN.csv and table FN, with columns from ReadCsvHeader. For
    // columns a and b the select is
    // typeof(a)||':'||coalesce(a,'')||'|'||typeof(b)||':'||coalesce(b,''), and rowid order keeps
    // file order.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString file = QStringLiteral("f%1.csv").arg(i), table = QStringLiteral("F%1").arg(i);
        ASSERT_TRUE(WriteFileBytes(Dir.filePath(file), c.Bytes)) << c.Name;
        ASSERT_TRUE(Db.LinkTextTable(Dir.path(), file, table, c.Delimiter))
            << c.Name << ": " << Db.LastError().toStdString();
        QStringList columns;
        QString error;
        ASSERT_TRUE(ReadCsvHeader(Dir.filePath(file), c.Delimiter, columns, error)) << c.Name;
        QStringList parts;
        for (const QString& column : columns)
            parts << QStringLiteral("typeof(%1)||':'||coalesce(%1,'')").arg(column);
        auto query = Db.CreateQuery();
        query->SetSQL(QStringLiteral("select %1 from %2 order by rowid")
                          .arg(parts.join(QStringLiteral("||'|'||")), table));
        ASSERT_TRUE(query->Open()) << c.Name << ": " << Db.LastError().toStdString();
        QStringList rows;
        // Open already stands on the first row, so each row is read before Next moves on.
        for (; !query->Eof(); query->Next()) rows << query->FieldAsString(0);
        EXPECT_EQ(rows, c.Rows) << c.Name;
    }
}

// stats.csv writes 2000 paths in lower case and titles.csv the same paths in upper case, so the
// join matches only because text compares regardless of case.
TEST_F(AccessDbTest, LinkedTextTableJoinsByLookup) {
    QByteArray a = "Filename,Rating\r\n", b = "Filename,Title\r\n";
    for (int i = 0; i < 2000; ++i) {
        a += QByteArray("/m/") + QByteArray::number(i) + ".mp3," + QByteArray::number(i % 6) +
             "\r\n";
        b += QByteArray("/M/") + QByteArray::number(i) + ".MP3,t" + QByteArray::number(i) + "\r\n";
    }
    ASSERT_TRUE(WriteFileBytes(Dir.filePath("stats.csv"), a));
    ASSERT_TRUE(WriteFileBytes(Dir.filePath("titles.csv"), b));
    ASSERT_TRUE(Db.LinkTextTable(Dir.path(), "stats.csv", "S"));
    ASSERT_TRUE(Db.LinkTextTable(Dir.path(), "titles.csv", "T"));
    // Rating is i % 6, which is 5 for i = 5, 11, …, 1997: 333 rows.
    EXPECT_EQ(Db.QueryValue("select count(*) from T, S where T.Filename=S.Filename and S.Rating=5"),
              "333");
    EXPECT_EQ(Db.QueryValue(
                  "select Title from T, S where T.Filename=S.Filename and S.Filename='/m/42.mp3'"),
              "t42");
}

// The table is built the Jet way, column-less and then column by column. The inserts use
// double-quoted strings, an m/d/y date, an ISO date with a time, and a date as plain text.
TEST_F(AccessDbTest, JetStatementsGiveTheirResults) {
    ASSERT_EQ(Db.ExecSQL("create table People"), 0);
    for (const char* column : {"Name varchar(50)", "Born datetime", "Score int", "Notes memo"})
        ASSERT_EQ(Db.ExecSQL(QString("alter table People add %1").arg(column)), 0) << column;
    ASSERT_EQ(Db.ExecSQL("insert into People values (\"Alpha\", #12/31/1999#, 3, \"it's\")"), 1);
    ASSERT_EQ(Db.ExecSQL("insert into People values ('beta', #2004-02-29 13:45#, 5, null)"), 1);
    ASSERT_EQ(Db.ExecSQL("insert into People values ('The Gamma', '2010-06-01', 4, 'x')"), 1);

    // mid and instr count from 1, so mid('Hello',2,3) is "ell", and instr(4,'Hello','l') starts at
    // the fourth letter and finds 4. instr without a compare mode ignores case, but with mode 0 it
    // finds no 'L'. val skips blanks and stops at x, giving 12.5. + with a text operand
    // concatenates, giving "a1".
    struct Case {
        const char* Jet;
        const char* Result;
    } cases[] = {
        {"select mid('Hello',2,3)", "ell"},
        {"select mid('Hello',2)", "ello"},
        {"select mid('The Beatles',5,4096) + \", The\"", "Beatles, The"},
        {"select left('Hello',2) & right(\"Hello\",2)", "Helo"},
        {"select ucase('abc') + lcase('DEF')", "ABCdef"},
        {"select len('abc')", "3"},
        {"select iif(Score>4,'high','low') from People where Name='BETA'", "high"},
        {"select nz(Notes,'none') from People where Name='beta'", "none"},
        {"select nz(Notes) from People where Name='beta'", ""},
        {"select val(' 1 2.5x')", "12.5"},
        {"select val('&H1F')", "31"},
        {"select val('abc')", "0"},
        {"select cstr(12) & 'a'", "12a"},
        {"select instr('Hello','L')", "3"},
        {"select instr(4,'Hello','l')", "4"},
        {"select instr(1,'Hello','L',0)", "0"},
        {"select year(Born) from People where Name='alpha'", "1999"},
        {"select month(Born) & '-' & day(Born) from People where Score=5", "2-29"},
        {"select year(36526)", "2000"},
        {"select count(*) from People where Born > #1/1/2000#", "2"},
        {"select Born from People where Score=5", "2004-02-29 13:45:00"},
        {"select top 2 Name from People order by Score desc", "beta"},
        {"select count(*) from (select top 2 Name from People order by Name)", "2"},
        {"select distinctrow count(*) from People where Name like 'the %'", "1"},
        {"select count(*) from People where Name='ALPHA'", "1"},
        {"select Notes from People where Score=3", "it's"},
        {"select 1 + 2", "3"},
        {"select 'a' + 1", "a1"},
    };
    // LastError printed beside a mismatch tells a failed statement from a wrong result.
    for (const Case& c : cases) {
        QString text = "unset";
        Db.QueryValue(c.Jet, text);
        EXPECT_EQ(text, QString::fromUtf8(c.Result))
            << c.Jet << " -> " << Db.LastError().toStdString();
    }
    // now() is checked by shape only: date and time in the text form that stored dates come back
    // in.
    QString now = Db.QueryValue("select now()");
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(now).hasMatch())
        << now.toStdString();

    // select ... into keeps case-blind comparison; multi-table update.
    EXPECT_EQ(Db.ExecSQL("select distinct Name, Name as Real into Copies from People"), 3);
    EXPECT_EQ(Db.ExecSQL("insert into Copies select Name, mid(Name,5,4096)+\", The\" from People "
                         "where Name like 'The %'"),
              1);
    EXPECT_EQ(Db.QueryValue("select Real from Copies where Name='THE GAMMA' and Real<>Name"),
              "Gamma, The");
    // The update touches the Copies rows of beta (Score 5) and both 'The Gamma' rows (Score 4), so
    // 3 rows now hold a score in Real.
    EXPECT_EQ(Db.ExecSQL("update Copies, People set Copies.Real=People.Score where "
                         "Copies.Name=People.Name and People.Score>3"),
              3);
    EXPECT_EQ(Db.QueryValue("select count(*) from Copies where Real='5' or Real='4'"), "3");
}

// This is translation alone, with no database. Both sides pass through simplified(), so runs of
// blanks do not count.
TEST(JetTranslation, Forms) {
    // Double quotes become single with inner quotes doubled, & becomes hm_concat, and + beside a
    // text literal becomes ||. #date# becomes ISO text, with PM hours moved past noon. top n
    // becomes a trailing limit, and a two-table update becomes update ... from. varchar and memo
    // become text collate nocase, and datetime becomes text. left and right become hm_left and
    // hm_right, while left join stays.
    struct Case {
        const char* Jet;
        const char* Sql;
    } cases[] = {
        {"select \"it's\" & Name from T", "select hm_concat('it''s' , Name) from T"},
        {"select a + b, a + 'x' from T", "select a + b, a || 'x' from T"},
        {"select * from T where D=#1/2/2003#", "select * from T where D='2003-01-02'"},
        {"select * from T where D<#2003-01-02 1:02:03 PM#",
         "select * from T where D<'2003-01-02 13:02:03'"},
        {"select top 5 * from T order by A", "select * from T order by A limit 5"},
        {"select distinct top 1 A from (select top 3 A from T) ",
         "select distinct A from (select A from T limit 3)  limit 1"},
        {"select A, B into N from T where A=1", "select A, B  from T where A=1"},
        {"update A, B set A.x=B.y, A.z = 1 where A.k=B.k",
         "update A set x=B.y, z = 1  from B where A.k=B.k"},
        {"update Albums set Albums.Artist='x'", "update Albums set Artist='x'"},
        {"create table Queue", "create table Queue (HmJetNoColumns integer)"},
        {"alter table Q add Filename varchar",
         "alter table Q add column Filename text collate nocase"},
        {"alter table Q add column D datetime", "alter table Q add column D text"},
        {"create table T (A varchar(20), B int, C memo)",
         "create table T (A text collate nocase, B integer, C text collate nocase)"},
        {"select '#1/1/2000#', \"a\"\"b\"", "select '#1/1/2000#', 'a\"b'"},
        {"select left(A,1), Right (A,2) from T left join U on T.k=U.k",
         "select hm_left(A,1), hm_right (A,2) from T left join U on T.k=U.k"},
        {"select * from T where A = #not a date#", "select * from T where A = #not a date#"},
        // "&" reaches as far as arithmetic binds, no farther than comparison and logic.
        {"select x from T where a & b = 'c' and not d & e",
         "select x from T where hm_concat(a , b) = 'c' and not hm_concat(d , e)"},
        {"select -a * b & T.c & f(x, y) & (1) - 2 as z from T",
         "select hm_concat(-a * b , T.c , f(x, y) , (1) - 2) as z from T"},
        {"update T set A = B & 'x', C = 1 where D = 2",
         "update T set A = hm_concat(B , 'x'), C = 1 where D = 2"},
        {"select iif(a, b & c, d) & e", "select hm_concat(iif(a, hm_concat(b , c), d) , e)"},
        // Operands it cannot tell keep SQLite's "||".
        {"select case when a then 'x' end & 'y'", "select case when a then 'x' end || 'y'"},
        {"select a & from T", "select a || from T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateJetSQL(c.Jet).Sql.simplified(), QString(c.Sql).simplified()) << c.Jet;
    // IntoTable keeps the brackets as written, insert into gives "", and AlterTable names the
    // table an alter table changes.
    EXPECT_EQ(TranslateJetSQL("select A into [New T] from T").IntoTable, "[New T]");
    EXPECT_EQ(TranslateJetSQL("insert into N select A from T").IntoTable, "");
    EXPECT_EQ(TranslateJetSQL("alter table Q add X int").AlterTable, "Q");
    // Result columns changed by the rewriting keep their written text as names.
    const TjetStatement named =
        TranslateJetSQL("select distinct top 3 left(A,1), A & B as C, A & B , D from T");
    EXPECT_EQ(named.ColumnNames.value("hm_left(A,1)"), "left(A,1)");
    EXPECT_EQ(named.ColumnNames.value("hm_concat(A , B)"), "A & B");
    EXPECT_FALSE(named.ColumnNames.contains("D"));
    // Unterminated quotes and brackets end the text without harm.
    EXPECT_EQ(TranslateJetSQL("select 'abc").Sql, "select 'abc");
    // An unclosed double-quoted string comes back closed as a single-quoted one.
    EXPECT_EQ(TranslateJetSQL("select \"abc").Sql, "select 'abc'");
    EXPECT_EQ(TranslateJetSQL("select [abc").Sql, "select [abc");
}

// The worker makes its own TmyAccessDB on the same file and reads counts while this thread inserts
// 300 rows, one statement each. WAL mode lets the reads go on beside the writes, so no read may
// fail.
TEST_F(AccessDbTest, GuiThreadAndWorkerWithItsOwnConnection) {
    ASSERT_EQ(Db.ExecSQL("create table T (A int)"), 0);
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0, failures = 0;
    std::thread worker([&] {
        TmyAccessDB own;
        own.DataSource = FileName;
        if (!own.Connect()) {
            ++failures;
            return;
        }
        while (!stop) {
            bool ok = false;
            // QueryValue gives "" on failure, and toInt of "" sets ok to false, so a failed read
            // counts as a failure.
            own.QueryValue("select count(*) from T").toInt(&ok);
            ok ? ++reads : ++failures;
        }
    });
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(Db.ExecSQL(QString("insert into T values (%1)").arg(i)), 1);
    while (reads < 10 && failures == 0) std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GE(reads, 10);
    EXPECT_EQ(Db.QueryValue("select count(*) from T"), "300");
}

// next.mdb gets a table Fresh and is closed, so only Db still holds a file open.
TEST_F(AccessDbTest, ReplacingWaitsForOpenConnections) {
    TmyAccessDB fresh;
    const QString next = Dir.filePath("next.mdb");
    ASSERT_TRUE(fresh.CreateDatabase(next));
    ASSERT_TRUE(fresh.Connect());
    ASSERT_EQ(fresh.ExecSQL("create table Fresh (A int)"), 0);
    fresh.Close();

    // With Db open on the target, the 50 ms wait runs out; the call fails and leaves next.mdb in
    // place.
    EXPECT_FALSE(TmyAccessDB::ReplaceDatabaseFile(next, FileName, 50));  // Db still open
    EXPECT_TRUE(QFileInfo::exists(next));
    Db.Close();
    // Once Db is closed, the rename goes through and next.mdb is gone. Reconnecting to the same
    // path lists only Fresh, the new file's one table.
    EXPECT_TRUE(TmyAccessDB::ReplaceDatabaseFile(next, FileName, 50));
    EXPECT_FALSE(QFileInfo::exists(next));
    ASSERT_TRUE(Db.Connect());
    EXPECT_EQ(Db.TableNames(), QStringList{"Fresh"});
}

TEST_F(AccessDbTest, AnyStatementTextIsSafe) {
    // Token soup from the forms the Jet layer rewrites: never a crash or a hang.
    const char* const words[] = {
        "select",  "top",        "3",   "distinct", "into", "T",      "from",  "(",     ")",
        ",",       "update",     "set", "a.x",      "=",    "where",  "+",     "&",     "'s'",
        "\"d\"",   "#1/2/2003#", "#",   "[",        "]",    "create", "table", "alter", "add",
        "varchar", "(",          "10",  ")",        ";",    "left",   "right", "mid",   "iif",
        "instr",   "val",        "'&H", "percent",  "all",  "union",  "limit", "'"};
    uint32_t seed = 12345;
    // A fixed linear congruential generator: seed wraps modulo 2^32 as uint32_t, and the low 8
    // bits are dropped. The same seed gives the same 3000 statements on every run.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 3000; ++i) {
        QString sql;
        // Each statement has 1 to 14 tokens, each followed by a blank. Results and errors are
        // ignored on purpose.
        const int n = 1 + int(next() % 14);
        for (int k = 0; k < n; ++k)
            sql += QString::fromUtf8(words[next() % std::size(words)]) + " ";
        TranslateJetSQL(sql);
        Db.ExecSQL(sql);
    }
    // "1" shows the connection still answers after every statement before it.
    EXPECT_EQ(Db.QueryValue("select 1"), "1");
}

namespace {

// The recursive CTE has no end condition, so count(*) never gets a row and only the time budget
// ends it.
const char* const kEndless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c";

}  // namespace

TEST(AccessDbSettings, StatementsHaveAFewSecondsByDefault) {
    TmyAccessDB db;
    EXPECT_EQ(db.StatementTimeout(), DefaultStatementTimeout);
    EXPECT_GE(DefaultStatementTimeout, 1000);
    EXPECT_LE(DefaultStatementTimeout, 10000);
    // Since 0 or less restores the default, no setting turns the budget off.
    db.SetStatementTimeout(0);  // no "no limit"
    EXPECT_GT(db.StatementTimeout(), 0);
}

TEST_F(AccessDbTest, EndlessStatementsRunOutOfTimeOnEveryPath) {
    // A 200 ms budget is reported as "0.2 s" in the message.
    Db.SetStatementTimeout(200);
    ASSERT_EQ(Db.ExecSQL("create table T (A int)"), 0);
    const QString endless = kEndless;
    const QString rows =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c";
    // Checks after each path that the last error is the time-out; the path's name appears in any
    // failure message.
    const auto stopped = [&](const char* Path) {
        EXPECT_TRUE(Db.LastError().contains("longer than 0.2 s"))
            << Path << ": " << Db.LastError().toStdString();
    };
    EXPECT_EQ(Db.ExecSQL(endless), -1);
    stopped("ExecSQL");
    QString text = "unset";
    Db.QueryValue(endless, text);
    EXPECT_EQ(text, "");
    stopped("QueryValue");
    auto query = Db.CreateQuery();
    query->SetSQL(endless);
    EXPECT_FALSE(query->Open());
    stopped("Open");
    // Walking an endless result: its rows come, then the time runs out.
    query->SetSQL(rows);
    ASSERT_TRUE(query->Open()) << Db.LastError().toStdString();
    int walked = 0;
    while (query->Next()) ++walked;
    EXPECT_GT(walked, 0);
    EXPECT_TRUE(query->Eof());
    stopped("Next");
    // Writing statements stop too and leave nothing behind.
    EXPECT_EQ(Db.ExecSQL("insert into T " + rows), -1);
    stopped("insert");
    EXPECT_EQ(Db.ExecSQL("select x into Endless from (" + rows + ")"), -1);
    stopped("select into");
    // T still counts 0, and the table select ... into was making is not left behind.
    EXPECT_EQ(Db.QueryValue("select count(*) from T"), "0");
    EXPECT_FALSE(Db.TableNames().contains("Endless"));
    // Each stop is in the application log with its statement.
    EXPECT_TRUE(LogText().contains("longer than 0.2 s and was stopped.:\r\n" + endless))
        << LogText().left(2000).toStdString();
    // The connection works on.
    EXPECT_EQ(Db.QueryValue("select 6*7"), "42");
}

TEST_F(AccessDbTest, TheTimeBudgetIsEachStatementsOwn) {
    // The caller's time between rows and between statements is not the
    // statement's: each of these runs long after the budget of the first
    // would have ended.
    Db.SetStatementTimeout(200);
    ASSERT_EQ(Db.ExecSQL("create table T (A int)"), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Db.ExecSQL(QString("insert into T values (%1)").arg(i)), 1);
    auto query = Db.CreateQuery();
    query->SetSQL("select A from T order by A");
    ASSERT_TRUE(query->Open());
    // Open stands on row 1, so rows starts at 1; two successful Next calls make it 3, and the
    // third Next ends the walk. The 300 ms slept between rows is the caller's time and does not
    // count against the 200 ms.
    int rows = 1;
    for (; query->Next(); ++rows) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(Db.LastError().isEmpty()) << Db.LastError().toStdString();
    // Each QueryValue comes 150 ms after the last, 450 ms in all, yet each has a fresh 200 ms
    // budget.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(Db.QueryValue("select count(*) from T"), "3") << Db.LastError().toStdString();
    }
}

TEST_F(AccessDbTest, NoStatementLoadsCodeShowsAddressesOrWritesTheSchema) {
    const char* const refused[] = {
        "select fts3_tokenizer('simple')",
        "select hex(fts3_tokenizer('porter'))",
        "select fts3_tokenizer('mine', x'0000000000000000')",
        "select load_extension('libm.so.6')",
        "select load_extension('libm.so.6', 'sqrt')",
        "select FTS3_TOKENIZER('simple')",
    };
    // Each refused call, whatever the case of its function name, leaves the caller's text "" with
    // LastError set, and ExecSQL gives -1.
    for (const char* sql : refused) {
        QString text = "unset";
        Db.QueryValue(sql, text);
        EXPECT_EQ(text, "") << sql;
        EXPECT_FALSE(Db.LastError().isEmpty()) << sql;
        EXPECT_EQ(Db.ExecSQL(sql), -1) << sql;
    }
    // Defensive mode: the schema cannot be written as a table.
    ASSERT_EQ(Db.ExecSQL("create table T (A int)"), 0);
    Db.ExecSQL("pragma writable_schema=1");
    EXPECT_EQ(Db.ExecSQL("update sqlite_master set sql='create table T (B int)' where name='T'"),
              -1);
    // Reconnecting reads the schema from the file again. An insert into column A works, so T's
    // stored definition was not changed.
    Db.Close();
    ASSERT_TRUE(Db.Connect());
    EXPECT_EQ(Db.ExecSQL("insert into T (A) values (1)"), 1) << Db.LastError().toStdString();
    // Ordinary functions stay callable.
    EXPECT_EQ(Db.QueryValue("select upper('a') || length('abc') || mid('xyz', 2, 1)"), "A3y");
}

TEST_F(AccessDbTest, HugeStatementsAreRefusedAtOnce) {
    // Ten megabytes of text: refused before translation and parsing, on
    // every path, and the report in the log stays short.
    QString huge = "select 1";
    huge.reserve(10 << 20);
    while (huge.size() < (10 << 20)) huge += "+1";
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Db.ExecSQL(huge), -1);
    EXPECT_EQ(Db.LastError(), "The SQL statement is too long.");
    QString text = "unset";
    Db.QueryValue(huge, text);
    EXPECT_EQ(text, "");
    auto query = Db.CreateQuery();
    query->SetSQL(huge);
    EXPECT_FALSE(query->Open());
    EXPECT_EQ(Db.LastError(), "The SQL statement is too long.");
    // The 60 seconds only catch a hang. A log under 100,000 bytes shows the report keeps just the
    // start of the statement.
    EXPECT_LT(timer.elapsed(), 60000);  // a hang only
    EXPECT_LT(QFileInfo(LogFile).size(), 100000);
    EXPECT_TRUE(LogText().contains("The SQL statement is too long.:\r\nselect 1+1"));
    // Just below the limit the statement runs (SQLite's own limit is not lower).
    QString big = "select length('" + QString(MaxSQLLength - 40, u'x') + "')";
    ASSERT_LE(big.size(), MaxSQLLength);
    EXPECT_EQ(Db.QueryValue(big), QString::number(MaxSQLLength - 40))
        << Db.LastError().toStdString();
}

TEST_F(AccessDbTest, JetConcatenationTakesNullAsEmptyText) {
    ASSERT_EQ(Db.ExecSQL("create table People (Name varchar, Nick varchar, Age int)"), 0);
    ASSERT_EQ(Db.ExecSQL("insert into People values ('Ann', null, 30)"), 1);
    ASSERT_EQ(Db.ExecSQL("insert into People values (null, 'Bo', null)"), 1);
    ASSERT_EQ(Db.ExecSQL("insert into People values (null, null, 7)"), 1);
    // & takes Null as empty text unless both sides are Null. 'a' & 1 + 2 & 'b' adds first, giving
    // a3b, and (1 & 2) * 2 is "12" × 2 = 24. 'a' + Null is Null, so & 'b' then gives "b". Name &
    // '' & Nick is never Null, so all 3 rows count.
    struct Case {
        const char* Jet;
        const char* Result;
    } cases[] = {
        {"select '[' & Null & ']'", "[]"},
        {"select 'a' & 1 + 2 & 'b'", "a3b"},
        {"select (1 & 2) * 2", "24"},
        {"select 'x' & -1", "x-1"},
        {"select iif(Null & Null is null, 'null', 'text')", "null"},
        {"select mid('abc' & Null, 2) & left(Null & 'de', 1)", "bcd"},
        {"select 'a' + Null & 'b'", "b"},
        {"select count(*) from People where Name & Nick = 'Ann'", "1"},
        {"select count(*) from People where Name & '' & Nick is not null", "3"},
        {"select Name & '/' & Nick from People where Age=30", "Ann/"},
        {"select group_concat(Name & ':' & Nick & ':' & Age, ';') from People", "Ann::30;:Bo:;::7"},
    };
    for (const Case& c : cases) {
        QString text = "unset";
        Db.QueryValue(c.Jet, text);
        EXPECT_EQ(text, QString::fromUtf8(c.Result))
            << c.Jet << " -> " << TranslateJetSQL(c.Jet).Sql.toStdString() << " "
            << Db.LastError().toStdString();
    }
    // Long chains (more operands than a function call takes).
    for (const int n : {99, 100, 101, 199, 200, 1000}) {
        QStringList terms;
        for (int i = 0; i < n; ++i) terms << (i % 7 == 3 ? "Null" : "'a'");
        const QString sql = "select " + terms.join(" & ");
        EXPECT_EQ(Db.QueryValue(sql).size(), n - n / 7 - (n % 7 > 3 ? 1 : 0))
            << n << " " << Db.LastError().toStdString();
    }
    // No row of a table with Null columns is lost from a result.
    auto query = Db.CreateQuery();
    // Ascending order puts nulls first, so Bo (Age null) comes before Age 7 and then Ann. A Null
    // part adds nothing, not even for the row where both names are Null.
    query->SetSQL("select Name & ' (' & Nick & ')' as Who from People order by Age");
    ASSERT_TRUE(query->Open()) << Db.LastError().toStdString();
    QStringList who;
    for (; !query->Eof(); query->Next()) who << query->FieldAsString(0);
    EXPECT_EQ(who, QStringList({" (Bo)", " ()", "Ann ()"}));
    // The row with both Name and Nick Null concatenates to Null, so 2 of 3 rows count.
    EXPECT_EQ(Db.QueryValue("select count(*) from (select Name & Nick as N from People) where N "
                            "is not null"),
              "2");
}

TEST_F(AccessDbTest, UnaliasedColumnsAreNamedAsWritten) {
    ASSERT_EQ(Db.ExecSQL("create table T (A varchar, B int)"), 0);
    ASSERT_EQ(Db.ExecSQL("insert into T values ('abc', 1)"), 1);
    auto query = Db.CreateQuery();
    // Unaliased columns are named as written, not as rewritten: left(A,2) rather than hm_left, and
    // the & expression with its double quotes. B + 1 keeps its blanks, * expands to A and B, and
    // T.A is named A.
    query->SetSQL(
        "select top 1 A, left(A,2), A & \"x\", B + 1, right( A , 1 ) as R, *, T.A, "
        "mid(A, 2) & '!' from T where B=1");
    ASSERT_TRUE(query->Open()) << Db.LastError().toStdString();
    QStringList names;
    for (int i = 0; i < query->FieldCount(); ++i) names << query->FieldName(i);
    EXPECT_EQ(names, QStringList({"A", "left(A,2)", "A & \"x\"", "B + 1", "R", "A", "B", "A",
                                  "mid(A, 2) & '!'"}));
    EXPECT_EQ(query->FieldAsString(2), "abcx");
    // In a union, the first column is named by the written #date# literal.
    query->SetSQL("select #1/2/2003# union select 'x'");
    ASSERT_TRUE(query->Open()) << Db.LastError().toStdString();
    EXPECT_EQ(query->FieldName(0), "#1/2/2003#");
    // A table made by select ... into takes the same names.
    ASSERT_EQ(Db.ExecSQL("select left(A,2), A & 'x' into Made from T"), 1);
    query->SetSQL("select * from Made");
    ASSERT_TRUE(query->Open()) << Db.LastError().toStdString();
    EXPECT_EQ(query->FieldName(0), "left(A,2)");
    EXPECT_EQ(query->FieldName(1), "A & 'x'");
    EXPECT_EQ(Db.QueryValue("select [left(A,2)] from Made"), "ab");
}
