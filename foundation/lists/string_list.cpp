/*
 * Implements the string list on a vector of line/object pairs. Every mutation passes through
 * Changing and Changed, which fire the handlers only outside an update bracket, and batch
 * operations wrap themselves in a bracket so that one pair of events covers the whole batch. A
 * sorted list keeps its order through Find's insert position, and comparisons go through
 * CompareStrings so that the case setting applies alike to sorting, search and name lookup.
 */
#include "foundation/lists/string_list.h"

#include <QFile>
#include <QSaveFile>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/text_encoding.h"

TStringList::TStringList(const QStringList& lines) { AddStrings(lines); }

TStringList::~TStringList() {
    FOnChange = nullptr;
    FOnChanging = nullptr;
}

void TStringList::Error(const QString& Message, int Data) {
    // Message is formatted only when it holds a %1 placeholder: with Data 7, "List index out of
    // bounds (%1)" becomes "List index out of bounds (7)".
    throw EStringListError(Message.contains("%1") ? Message.arg(Data) : Message);
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) Error("List index out of bounds (%1)", Index);
}

const QString& TStringList::Strings(int Index) const {
    CheckIndex(Index);
    return FItems[size_t(Index)].String;
}

void TStringList::SetStrings(int Index, const QString& S) {
    // The sorted check comes first, so a sorted list raises this error even for an index out of
    // range.
    if (FSorted) Error("Operation not allowed on sorted list", 0);
    CheckIndex(Index);
    Changing();
    FItems[size_t(Index)].String = S;
    Changed();
}

TObject* TStringList::Objects(int Index) const {
    CheckIndex(Index);
    return FItems[size_t(Index)].Object;
}

void TStringList::SetObjects(int Index, TObject* Object) {
    CheckIndex(Index);
    Changing();
    FItems[size_t(Index)].Object = Object;
    Changed();
}

void TStringList::SetCapacity(int Capacity) {
    if (Capacity > 0) FItems.reserve(size_t(Capacity));
}

int TStringList::Add(const QString& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const QString& S, TObject* Object) {
    int index;
    if (!FSorted) {
        index = Count();
    } else if (Find(S, index)) {
        switch (FDuplicates) {
            case dupIgnore: return index;
            case dupError: Error("String list does not allow duplicates", 0);
            case dupAccept: break;
        }
    }
    InsertItem(index, S, Object);
    return index;
}

void TStringList::AddStrings(const TStringList& Other) {
    BeginUpdate();
    // The catch closes the bracket before rethrowing, e.g. on a refused duplicate; otherwise the
    // count would stay raised and no later change would fire events.
    try {
        for (int i = 0; i < Other.Count(); ++i) AddObject(Other.FItems[size_t(i)].String, Other.FItems[size_t(i)].Object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::AddStrings(const QStringList& Lines) {
    BeginUpdate();
    try {
        for (const QString& s : Lines) Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::Insert(int Index, const QString& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const QString& S, TObject* Object) {
    if (FSorted) Error("Operation not allowed on sorted list", 0);
    if (Index < 0 || Index > Count()) Error("List index out of bounds (%1)", Index);
    InsertItem(Index, S, Object);
}

void TStringList::InsertItem(int Index, const QString& S, TObject* Object) {
    Changing();
    FItems.insert(FItems.begin() + Index, Item{S, Object});
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    Changing();
    FItems.clear();
    Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
    Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
    // Equal indices return before any check, so equal indices that are out of range do not raise.
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    BeginUpdate();
    // The item is copied out before erase, and NewIndex then counts in the shortened vector:
    // Move(0, 2) on a, b, c, d gives b, c, a, d.
    Item item = FItems[size_t(CurIndex)];
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(item));
    EndUpdate();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const {
    return S1.compare(S2, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int TStringList::IndexOf(const QString& S) const {
    if (FSorted) {
        int index;
        return Find(S, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FItems[size_t(i)].String, S) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(TObject* Object) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Object == Object) return i;
    return -1;
}

int TStringList::IndexOfName(const QString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[size_t(i)].String;
        const qsizetype p = s.indexOf(FNameValueSeparator);
        // Lines without the separator never match; with "=", "Key=1" has p = 3, and its name "Key"
        // is compared under the case setting.
        if (p >= 0 && CompareStrings(s.left(p), Name) == 0) return i;
    }
    return -1;
}

bool TStringList::Find(const QString& S, int& Index) const {
    bool result = false;
    int L = 0, H = Count() - 1;
    while (L <= H) {
        // Averaging through unsigned keeps L + H from overflowing int.
        const int I = int((unsigned(L) + unsigned(H)) >> 1);
        const int C = CompareStrings(FItems[size_t(I)].String, S);
        if (C < 0) {
            L = I + 1;
        } else {
            H = I - 1;
            if (C == 0) {
                result = true;
                if (FDuplicates != dupAccept) L = I;
            }
        }
    }
    // When nothing matches, L is the insert position: finding "b" in a, c tests a (L becomes 1),
    // then c (H becomes 0), and returns 1.
    Index = L;
    return result;
}

void TStringList::QuickSort(int L, int R, const TStringListSortCompare& Compare) {
    // The classic partition scheme, bounded scans, smaller part first.
    while (L < R) {
        // The pivot is held as an index because Compare works on positions, so P must follow the
        // pivot line wherever a swap moves it.
        int I = L, J = R, P = int((unsigned(L) + unsigned(R)) >> 1);
        do {
            while (I < R && Compare(this, I, P) < 0) ++I;
            while (J > L && Compare(this, J, P) > 0) --J;
            if (I <= J) {
                if (I != J) std::swap(FItems[size_t(I)], FItems[size_t(J)]);
                if (P == I) P = J;
                else if (P == J) P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        // Looping on the larger part bounds the recursion depth to about log2 of the range length.
        if (J - L < R - I) {
            if (L < J) QuickSort(L, J, Compare);
            L = I;
        } else {
            if (I < R) QuickSort(I, R, Compare);
            R = J;
        }
    }
}

void TStringList::Sort() {
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->FItems[size_t(a)].String, list->FItems[size_t(b)].String);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    // Because a sorted list is left alone here, SetSorted sorts before setting the flag, and
    // SetCaseSensitive clears the flag for its re-sort; zero or one line returns without events.
    if (FSorted || Count() <= 1) return;
    Changing();
    QuickSort(0, Count() - 1, Compare);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (FCaseSensitive == Value) return;
    FCaseSensitive = Value;
    if (FSorted) {
        // An order built under the old comparison may not hold under the new one: "B" before "a"
        // is sorted case-sensitively but not when case is ignored.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

QString TStringList::Names(int Index) const {
    const QString& s = Strings(Index);
    // Only the first separator splits: "a=b=c" has the name "a" and the value "b=c".
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int Index) const {
    const QString& s = Strings(Index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

QString TStringList::Values(const QString& Name) const {
    const int i = IndexOfName(Name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValues(const QString& Name, const QString& Value) {
    int i = IndexOfName(Name);
    if (!Value.isEmpty()) {
        const QString line = Name + FNameValueSeparator + Value;
        if (i < 0) {
            Add(line);
        } else if (FSorted) {
            Changing();
            FItems[size_t(i)].String = line;
            Changed();
        } else {
            SetStrings(i, line);
        }
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TStringList::Text() const {
    QString r;
    qsizetype n = 0;
    for (const Item& it : FItems) n += it.String.size() + 2;
    r.reserve(n);
    for (const Item& it : FItems) {
        r += it.String;
        r += QLatin1String("\r\n");
    }
    return r;
}

void TStringList::SetText(const QString& Value) {
    BeginUpdate();
    try {
        Clear();
        const QChar* p = Value.constData();
        const qsizetype n = Value.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype start = i;
            while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
            Add(QString(p + start, i - start));
            // CR followed by LF counts as one break, so "a\r\n\r\nb" gives "a", "", "b"; an empty
            // Value leaves the list empty.
            if (i < n && p[i] == '\r') ++i;
            if (i < n && p[i] == '\n') ++i;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString AnsiQuotedStr(const QString& S, QChar Quote) {
    QString r;
    r.reserve(S.size() + 2);
    r += Quote;
    for (QChar c : S) {
        r += c;
        // Each quote inside is doubled: a"b with the quote " becomes "a""b".
        if (c == Quote) r += c;
    }
    r += Quote;
    return r;
}

QString AnsiExtractQuotedStr(const QString& Text, qsizetype& Pos, QChar Quote) {
    QString r;
    // When Pos does not hold Quote, the result is empty and Pos is unchanged.
    if (Pos >= Text.size() || Text[Pos] != Quote) return r;
    ++Pos;
    while (Pos < Text.size()) {
        if (Text[Pos] == Quote) {
            if (Pos + 1 < Text.size() && Text[Pos + 1] == Quote) {
                r += Quote;
                Pos += 2;
                continue;
            }
            ++Pos;
            return r;
        }
        r += Text[Pos++];
    }
    return r;
}

QString TStringList::DelimitedText() const {
    // A lone empty line is written as two quotes because an empty string reads back as no lines at
    // all.
    if (Count() == 1 && FItems[0].String.isEmpty()) return QString(FQuoteChar) + FQuoteChar;
    QString r;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[size_t(i)].String;
        bool quote = false;
        for (QChar c : s) {
            // A line is quoted when it holds the quote, the delimiter or, outside strict mode, a
            // character from 1 to space; a NUL ends the scan unquoted, and empty lines among
            // others stay bare, as in a,,b.
            if (c.unicode() == 0 || c == FQuoteChar || c == FDelimiter ||
                (!FStrictDelimiter && c.unicode() >= 1 && c.unicode() <= ' ')) {
                quote = c.unicode() != 0;
                break;
            }
        }
        if (i > 0) r += FDelimiter;
        r += quote ? AnsiQuotedStr(s, FQuoteChar) : s;
    }
    return r;
}

void TStringList::SetDelimitedText(const QString& Value) {
    auto isBlank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; };
    BeginUpdate();
    try {
        Clear();
        const qsizetype n = Value.size();
        qsizetype p = 0;
        if (!FStrictDelimiter)
            while (p < n && isBlank(Value[p])) ++p;
        while (p < n && Value[p].unicode() != 0) {
            QString s;
            if (Value[p] == FQuoteChar) {
                s = AnsiExtractQuotedStr(Value, p, FQuoteChar);
            } else {
                const qsizetype p1 = p;
                // Outside strict mode a bare item also ends at any blank or control character, so
                // "a b" yields "a" and "b".
                while (p < n && ((!FStrictDelimiter && Value[p].unicode() > ' ') ||
                                 (FStrictDelimiter && Value[p].unicode() != 0)) &&
                       Value[p] != FDelimiter)
                    ++p;
                s = Value.mid(p1, p - p1);
            }
            Add(s);
            if (!FStrictDelimiter)
                while (p < n && isBlank(Value[p])) ++p;
            if (p < n && Value[p] == FDelimiter) {
                // A delimiter at the very end yields a final empty line: "a," gives "a" and "".
                if (p + 1 >= n) Add(QString());
                do {
                    ++p;
                } while (!FStrictDelimiter && p < n && isBlank(Value[p]));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStringList::CommaText() const {
    TStringList tmp;
    // A temporary list carries the comma, the double quote and a StrictDelimiter of false, leaving
    // this list's own settings untouched.
    tmp.FItems = FItems;
    tmp.FDelimiter = ',';
    tmp.FQuoteChar = '"';
    return tmp.DelimitedText();
}

void TStringList::SetCommaText(const QString& Value) {
    const QChar d = FDelimiter, q = FQuoteChar;
    const bool strict = FStrictDelimiter;
    FDelimiter = ',';
    FQuoteChar = '"';
    FStrictDelimiter = false;
    try {
        SetDelimitedText(Value);
    } catch (...) {
        FDelimiter = d;
        FQuoteChar = q;
        FStrictDelimiter = strict;
        throw;
    }
    FDelimiter = d;
    FQuoteChar = q;
    FStrictDelimiter = strict;
}

void TStringList::LoadFromFile(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QString("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    SetText(DecodeAnsiText(bytes));
}

void TStringList::SaveToFile(const QString& FileName) const {
    QSaveFile f(FileName);
    const QByteArray bytes = Text().toUtf8();
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves the old file in place and raises.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFCreateError(QString("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

QStringList TStringList::ToStringList() const {
    QStringList r;
    r.reserve(Count());
    for (const Item& it : FItems) r.append(it.String);
    return r;
}

bool TStringList::Equals(const TStringList& Other) const {
    if (Count() != Other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].String != Other.FItems[size_t(i)].String) return false;
    return true;
}

void TStringList::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TStringList*>(Source)) {
        Assign(*other);
        return;
    }
    TPersistent::Assign(Source);
}

void TStringList::Assign(const TStringList& Source) {
    // Without this guard, Clear would empty the source before it is copied.
    if (&Source == this) return;
    BeginUpdate();
    try {
        Clear();
        // Separators and quoting are copied but not Sorted, Duplicates or CaseSensitive, so
        // AddStrings applies this list's own sorting and duplicate rules.
        FNameValueSeparator = Source.FNameValueSeparator;
        FDelimiter = Source.FDelimiter;
        FQuoteChar = Source.FQuoteChar;
        FStrictDelimiter = Source.FStrictDelimiter;
        AddStrings(Source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::BeginUpdate() {
    if (FUpdateCount == 0) Changing();
    ++FUpdateCount;
}

void TStringList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes negative.
    if (FUpdateCount <= 0) return;
    if (--FUpdateCount == 0) Changed();
}

void TStringList::Changed() {
    if (FUpdateCount == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
    if (FUpdateCount == 0 && FOnChanging) FOnChanging(this);
}
