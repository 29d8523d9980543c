/*
 * Turns one line of delimited text into fields and back, and loads a whole table into TcsvFile.
 * ScanDelimited finds the field boundaries for both splitters. SplitDelimitedText clears its list
 * and unquotes each field with UnquoteFieldView, while ParseCSVLine appends and uses
 * UnquoteCSVFieldView. TcsvFile splits the first line into its header row and every further line
 * into a row that points at that header.
 */
#include "foundation/formats/my_csv.h"

#include <QFileInfo>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"

namespace {

constexpr QChar kQuote = u'"';

inline bool IsBlank(QChar c) {
    return c.unicode() <= ' ';
}

// Trim of blanks and control characters (everything up to space).
QStringView TrimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// Every doubled quote becomes one.
QString CollapseQuotePairs(QStringView s) {
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        r += s[i];
        // The second quote of a pair is skipped, so a""b gives a"b, while a lone quote stays: a"b
        // is unchanged.
        if (s[i] == kQuote && i + 1 < s.size() && s[i + 1] == kQuote) ++i;
    }
    return r;
}

QString UnquoteFieldView(QStringView s) {
    if (s.isEmpty()) return QString();
    // A quoted field loses only its outer quotes and keeps its inner blanks; a field that is one
    // quote character is both first and last and yields an empty field. An unquoted field is
    // trimmed instead.
    if (s.front() == kQuote && s.back() == kQuote) {
        s = s.size() >= 2 ? s.mid(1, s.size() - 2) : QStringView();
    } else {
        s = TrimBlanks(s);
    }
    return s.contains(kQuote) ? CollapseQuotePairs(s) : s.toString();
}

// Unlike UnquoteFieldView, every quote not directly after a skipped one is dropped, so a"b gives
// ab. The result is trimmed after unquoting, so blanks inside quotes go too: " x " gives x.
QString UnquoteCSVFieldView(QStringView s) {
    if (!s.isEmpty() && s.front() == kQuote && s.back() == kQuote)
        s = s.size() >= 2 ? s.mid(1, s.size() - 2) : QStringView();
    QString r;
    r.reserve(s.size());
    bool skipped = false;  // the previous character was a skipped quote
    for (QChar c : s) {
        if (c == kQuote && !skipped) {
            skipped = true;
            continue;
        }
        skipped = false;
        r += c;
    }
    const QStringView t = TrimBlanks(r);
    return t.size() == r.size() ? r : t.toString();
}

// The scanner shared by both splitters. Each field is handed to Add as a
// view of Line together with whether it was quoted. Every step moves
// forward, so the work is linear in the line's length whatever it holds.
template <class AddField>
void ScanDelimited(QStringView line, QChar delimiter, QChar quoteEnd, QChar quoteStart,
                   AddField&& add) {
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (pos < n) {
        // A field counts as quoted only when quoteStart is its very first character. After the
        // closing quote, any text up to the next delimiter is dropped, so "a"x,b gives the fields
        // "a" and b; an unclosed quote runs to the end of the line.
        if (line[pos] == quoteStart) {
            qsizetype i = pos + 1;
            while (i < n) {
                if (line[i] == quoteEnd) {
                    if (i + 1 < n && line[i + 1] == quoteStart) {
                        i += 2;  // a doubled quote inside the field
                        continue;
                    }
                    break;
                }
                ++i;
            }
            const qsizetype end = i < n ? i + 1 : n;  // closing quote included
            add(line.mid(pos, end - pos));
            // When the delimiter after a quoted field is the line's last character, pos reaches n
            // and no empty field follows, so "a", yields one field.
            const qsizetype d = end < n ? line.indexOf(delimiter, end) : -1;
            pos = d < 0 ? n : d + 1;
        } else {
            const qsizetype d = line.indexOf(delimiter, pos);
            if (d < 0) {
                add(line.mid(pos));
                pos = n;
            } else {
                add(line.mid(pos, d - pos));
                // An unquoted field followed by a final delimiter adds the empty last field here:
                // a, gives a and an empty field. An empty line gives no field at all.
                if (d == n - 1) add(QStringView());
                pos = d + 1;
            }
        }
    }
}

template <class Body>
void InUpdate(TStringList& list, Body&& body) {
    list.BeginUpdate();
    try {
        body();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

}  // namespace

QString QuoteField(QChar Delimiter, const QString& Text) {
    // Unquoted fields are trimmed when read, so text with a blank at either end is enclosed to
    // keep it. A delimiter forces enclosing, and so does any quote, with every quote doubled: a"b
    // becomes "a""b".
    bool enclose = !Text.isEmpty() && (IsBlank(Text.front()) || IsBlank(Text.back()));
    bool hasQuote = false;
    for (QChar c : Text) {
        if (c == kQuote)
            hasQuote = true;
        else if (c == Delimiter)
            enclose = true;
    }
    if (!enclose && !hasQuote) return Text;
    QString r;
    r.reserve(Text.size() + 2);
    r += kQuote;
    for (QChar c : Text) {
        r += c;
        if (c == kQuote) r += kQuote;
    }
    r += kQuote;
    return r;
}

void UnquoteField(QString& Text) {
    Text = UnquoteFieldView(Text);
}

QString UnquoteCSVField(const QString& Text) {
    return UnquoteCSVFieldView(Text);
}

void SplitDelimitedText(QChar Delimiter, const QString& Line, TStringList& Strings, QChar QuoteEnd,
                        QChar QuoteStart) {
    InUpdate(Strings, [&] {
        Strings.Clear();
        ScanDelimited(Line, Delimiter, QuoteEnd, QuoteStart,
                      [&](QStringView field) { Strings.Add(UnquoteFieldView(field)); });
    });
}

void SplitCSVText(const QString& Line, TStringList& Strings) {
    SplitDelimitedText(',', Line, Strings, kQuote, kQuote);
}

QString JoinDelimitedText(QChar Delimiter, const TStringList& Strings) {
    QString r;
    // Decides how an empty last field is written: ["a", ""] gives a, while [" a", ""] gives "
    // a","" because a delimiter after an enclosed field adds no field.
    bool lastEnclosed = false;
    for (int i = 0; i < Strings.Count(); ++i) {
        if (i > 0) r += Delimiter;
        const QString& s = Strings[i];
        // An empty last field is read back only after an unquoted field that
        // ends in a delimiter; elsewhere it has to be written as "".
        if (s.isEmpty() && i == Strings.Count() - 1 && (i == 0 || lastEnclosed)) {
            r += kQuote;
            r += kQuote;
            break;
        }
        const QString q = QuoteField(Delimiter, s);
        lastEnclosed = q.size() != s.size();  // QuoteField returns the text itself or encloses it
        r += q;
    }
    return r;
}

QString JoinCSVText(const TStringList& Strings) {
    return JoinDelimitedText(',', Strings);
}

void ParseCSVLine(const QString& Line, TStringList& Strings) {
    // Strings is not cleared here, so the fields are appended to what it already holds.
    InUpdate(Strings, [&] {
        ScanDelimited(Line, ',', kQuote, kQuote,
                      [&](QStringView field) { Strings.Add(UnquoteCSVFieldView(field)); });
    });
}

TcsvFile::TcsvFile() : TqzObjectList(true), FHeaderRow(std::make_unique<TstringTableRow>()) {}

TcsvFile::~TcsvFile() = default;

TstringTableRow* TcsvFile::Row(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return dynamic_cast<TstringTableRow*>(Items(Index));
}

void TcsvFile::Clear() {
    // The header row is emptied, not replaced, so it stays the object whose pointer AddLine hands
    // to each row.
    FHeaderRow->Clear();
    TqzObjectList::Clear();
}

TstringTableRow* TcsvFile::AddLine(const QString& Line) {
    auto* row = new TstringTableRow();
    row->SetHeaderRow(FHeaderRow.get());
    row->SetCapacity(FHeaderRow->Count());
    Add(row);
    SplitDelimitedText(FDelimiter, Line, *row);
    return row;
}

void TcsvFile::LoadFromStrings(const TStringList& Lines) {
    Clear();
    // With no lines, both the header and the rows stay empty; otherwise the first line is always
    // the header.
    if (Lines.Count() == 0) return;
    SplitDelimitedText(FDelimiter, Lines[0], *FHeaderRow);
    SetCapacity(Lines.Count() - 1);
    for (int i = 1; i < Lines.Count(); ++i) AddLine(Lines[i]);
}

bool TcsvFile::LoadFromFile(const QString& FileName) {
    const QFileInfo info(FileName);
    // A missing or too large file returns false before Clear runs, so the previous table stays.
    if (!info.exists()) return false;
    // Exceptions derived from std::exception, from reading or parsing, are logged and returned as
    // false; others propagate.
    try {
        if (info.size() > MaxFileSize) {
            LogMessage(QString("CSV file \"%1\" is too large to load (%2 bytes)")
                           .arg(FileName)
                           .arg(info.size()));
            return false;
        }
        TStringList lines;
        lines.LoadFromFile(FileName);
        LoadFromStrings(lines);
        return true;
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot load CSV file \"%1\": %2").arg(FileName, ExceptionMessage(e)));
        return false;
    }
}
