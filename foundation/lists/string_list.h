#pragma once
// TStringList: lines of text with an object per line, optionally kept sorted
// (case-insensitive by default), with name=value access, CR LF text,
// comma/delimited text, change events and counted update brackets.
#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/objects/qz_classes.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

using TStringListSortCompare = std::function<int(class TStringList* List, int Index1, int Index2)>;

class TStringList : public TPersistent {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines);
    ~TStringList() override;

    // Lines and objects. Index errors raise EStringListError.
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QString& Strings(int Index) const;
    const QString& operator[](int Index) const { return Strings(Index); }
    // Not allowed on a sorted list.
    virtual void SetStrings(int Index, const QString& S);
    TObject* Objects(int Index) const;
    virtual void SetObjects(int Index, TObject* Object);
    void SetCapacity(int Capacity);

    virtual int Add(const QString& S);
    // A sorted list puts the line at its sorted place and applies Duplicates.
    virtual int AddObject(const QString& S, TObject* Object);
    void AddStrings(const TStringList& Other);
    void AddStrings(const QStringList& Lines);
    // Not allowed on a sorted list.
    virtual void Insert(int Index, const QString& S);
    virtual void InsertObject(int Index, const QString& S, TObject* Object);
    virtual void Delete(int Index);
    virtual void Clear();
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);

    // Sorted: binary search; unsorted: linear, both through CompareStrings.
    virtual int IndexOf(const QString& S) const;
    int IndexOfObject(TObject* Object) const;
    // Index of the first line "Name=..." whose name matches.
    int IndexOfName(const QString& Name) const;
    // Binary search of a sorted list: found flag; Index is the match or the
    // insert position (leftmost match when duplicates are accepted).
    virtual bool Find(const QString& S, int& Index) const;

    virtual void Sort();
    void CustomSort(const TStringListSortCompare& Compare);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    // Name=value access.
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }
    // The part before the first separator; "" when the line has none.
    QString Names(int Index) const;
    // The part after the first separator; "" when the line has none.
    QString ValueFromIndex(int Index) const;
    QString Values(const QString& Name) const;
    // An empty value deletes the line.
    void SetValues(const QString& Name, const QString& Value);

    // Every line followed by CR LF.
    QString Text() const;
    // Splits at CR LF, CR or LF; a final line break adds no empty line.
    void SetText(const QString& Value);
    QString CommaText() const;
    void SetCommaText(const QString& Value);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& Value);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

    // Files: read as UTF-8 when valid, else Windows-1252; written as UTF-8
    // with CR LF through a temporary file. EFOpenError / EFCreateError.
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;

    QStringList ToStringList() const;
    bool Equals(const TStringList& Other) const;
    void Assign(TPersistent* Source) override;
    void Assign(const TStringList& Source);

    // Counted brackets: the outermost BeginUpdate raises OnChanging, the
    // outermost EndUpdate raises OnChange (whether or not anything changed).
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    const TNotifyEvent& OnChanging() const { return FOnChanging; }
    void SetOnChanging(TNotifyEvent Handler) { FOnChanging = std::move(Handler); }

protected:
    virtual void Changed();
    virtual void Changing();
    virtual int CompareStrings(const QString& S1, const QString& S2) const;
    void CheckIndex(int Index) const;
    // Inserts without any sorted-list check (the sorted Add path).
    void InsertItem(int Index, const QString& S, TObject* Object);
    [[noreturn]] static void Error(const QString& Message, int Data);

private:
    struct Item {
        QString String;
        TObject* Object = nullptr;
    };
    void QuickSort(int L, int R, const TStringListSortCompare& Compare);

    std::vector<Item> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    QChar FNameValueSeparator = '=';
    QChar FDelimiter = ',';
    QChar FQuoteChar = '"';
    bool FStrictDelimiter = false;
    int FUpdateCount = 0;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};

// The quoted form of S: quote characters doubled, enclosed in Quote.
QString AnsiQuotedStr(const QString& S, QChar Quote);
// Reads a quoted string starting at Pos (which must hold Quote); doubled
// quotes give one; Pos ends after the closing quote (or at the end).
QString AnsiExtractQuotedStr(const QString& Text, qsizetype& Pos, QChar Quote);
