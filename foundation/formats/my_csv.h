#pragma once
// Delimited text: one line of values, comma-separated by default, with
// double-quote quoting; and CSV files whose lines are table rows.
//
// A value is enclosed in quotes when it holds the delimiter, a quote, or
// leading or trailing blanks; inside quotes a quote is doubled. Splitting a
// joined list gives the list back. Unquoted fields are trimmed when split.
#include <QString>
#include <memory>

#include "foundation/lists/qz_object_list.h"
#include "foundation/lists/qz_string_list.h"

// Text as one field of a line: enclosed in quotes (inner quotes doubled) when
// it holds Delimiter or a quote or begins or ends with a blank; else as is.
QString QuoteField(QChar Delimiter, const QString& Text);
// A field enclosed in quotes loses them; any other is trimmed of blanks and
// control characters. Then every doubled quote becomes one.
void UnquoteField(QString& Text);
// Clears Strings and fills it with the fields of Line (inside one update).
// A quoted field runs to its closing quote ("" inside it is a quote); text
// after the closing quote up to the next delimiter is dropped. An unquoted
// field runs to the next delimiter; a delimiter at the very end adds an
// empty field when it follows an unquoted field.
void SplitDelimitedText(QChar Delimiter, const QString& Line, TStringList& Strings,
                        QChar QuoteEnd = '"', QChar QuoteStart = '"');
void SplitCSVText(const QString& Line, TStringList& Strings);
// The strings through QuoteField, separated by Delimiter. A final empty
// string that splitting would otherwise lose is written as "".
QString JoinDelimitedText(QChar Delimiter, const TStringList& Strings);
QString JoinCSVText(const TStringList& Strings);
// The comma splitter of list-file imports: appends to Strings, and unquotes
// with UnquoteCSVField (so quoted fields are trimmed too).
void ParseCSVLine(const QString& Line, TStringList& Strings);
// Drops enclosing quotes; a doubled quote gives one, a lone quote vanishes;
// the result is trimmed.
QString UnquoteCSVField(const QString& Text);

// A CSV file as a table: the first line names the columns (the header row),
// every further line is a data row in header mode.
class TcsvFile : public TqzObjectList, public virtual IobjectTable {
  public:
    TcsvFile();
    ~TcsvFile() override;

    TstringTableRow* HeaderRow() const { return FHeaderRow.get(); }
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    // Data row Index, nullptr outside the range.
    TstringTableRow* Row(int Index) const;

    // Nothing happens when the file does not exist. Any error ends the load
    // (logged), keeping what was read. Files above MaxFileSize are refused.
    bool LoadFromFile(const QString& FileName);
    // Clears, then line 0 is the header and every further line a data row.
    void LoadFromStrings(const TStringList& Lines);
    // A new data row split from Line, appended.
    TstringTableRow* AddLine(const QString& Line);
    // Also clears the header row.
    void Clear() override;

    // IobjectTable
    int GetCount() override { return Count(); }
    IobjectTableRow* GetRow(int Index) override { return Row(Index); }
    TObject* GetObject() override { return this; }
    IobjectTableRow* GetFirstRow() override { return FHeaderRow.get(); }

    static constexpr qint64 MaxFileSize = 512LL * 1024 * 1024;

  private:
    std::unique_ptr<TstringTableRow> FHeaderRow;
    QChar FDelimiter = ',';
};
