/*
 * Builds and splits Name=Value lines, reads Boolean text, and keeps a case-insensitively sorted
 * list of named values that round-trips through a one-line-per-entry file. Values cross the file
 * boundary in escaped form. GetAsEscapedText turns line breaks into backslash-n for saving, and
 * SetAsEscapedText turns them back into CR LF on load. TnameValueList relies on
 * TnewStringObjectList's sorted Find and AddItem, with GetItemName supplying each name. As a
 * result, FindValue, GetOrAdd and LoadFromFile all look names up ignoring case.
 */
#include "foundation/lists/name_values.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"

QString MakeNameValue(const QString& Name, const QString& Value) {
    return Name + QLatin1Char('=') + Value;
}

QString MakeNameValueInt(const QString& Name, int32_t Value) {
    return MakeNameValue(Name, QString::number(Value));
}

QString MakeNameValueInt64(const QString& Name, int64_t Value) {
    return MakeNameValue(Name, QString::number(qint64(Value)));
}

QString BoolToText(bool Value) {
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

QString MakeNameValueBool(const QString& Name, bool Value) {
    return MakeNameValue(Name, BoolToText(Value));
}

void SplitNameValue(const QString& Line, QString& Name, QString& Value) {
    // Only the first '=' splits the line, so "a=b=c" gives the name "a" and the value "b=c".
    const qsizetype p = Line.indexOf(QLatin1Char('='));
    if (p < 0) {
        Name = Line;
        Value.clear();
    } else {
        Name = Line.left(p);
        Value = Line.mid(p + 1);
    }
}

namespace {
// An optional sign and at least one decimal digit, nothing else; the
// callers pass at most three characters, so no overflow is possible.
bool ReadSmallDecimal(const QString& Text, int& Value) {
    qsizetype i = 0;
    bool negative = false;
    // A lone sign leaves nothing to read and fails at the next check, so "-" is not a number.
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
    if (i >= Text.size()) return false;
    int v = 0;
    for (; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    Value = negative ? -v : v;
    return true;
}
}  // namespace

bool TextToBool(const QString& Text) {
    if (Text.size() == 1) {
        const char16_t c = Text[0].unicode();
        if (c == '1' || c == 'T' || c == 'Y') return true;
    }
    // Short text must be a whole decimal: "-1" and "007" give true, while "0", "00", "yes" and the
    // empty string give false.
    if (Text.size() < 4) {
        int v = 0;
        return ReadSmallDecimal(Text, v) && v != 0;
    }
    return SameText(Text, QStringLiteral("true"));
}

QString TcustomNameValue::GetAsEscapedText() const {
    QString s = GetAsString();
    // CR LF is replaced first so that a Windows break becomes one backslash-n rather than two.
    s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return s;
}

void TcustomNameValue::SetAsEscapedText(const QString& Text) {
    QString s = Text;
    s.replace(QLatin1String("\\n"), QLatin1String("\r\n"), Qt::CaseInsensitive);
    SetAsString(s);
}

void TstringNameValue::SetValue(const Variant& Value) {
    if (Value.IsNull()) {
        FValue.clear();
        return;
    }
    // If conversion to text throws, the value is left empty instead of passing the exception on.
    try {
        FValue = Value.ToString();
    } catch (const std::exception&) {
        FValue.clear();
    }
}

TnameValueList::TnameValueList() : TnewStringObjectList(true) {
    // Sorting is switched on before any item exists, so every AddItem inserts at its name's place.
    SetSorted(true);
}

QString TnameValueList::GetItemName(TObject* Item) {
    auto* item = dynamic_cast<TcustomNameValue*>(Item);
    // An item that is not a TcustomNameValue gets an empty name.
    return item ? item->Name() : QString();
}

TcustomNameValue* TnameValueList::FindValue(const QString& Name) {
    int index = 0;
    return Find(Name, index) ? GetItem(index) : nullptr;
}

TcustomNameValue* TnameValueList::GetItem(int Index) {
    // The range is checked here because Items throws on a bad index.
    if (Index < 0 || Index >= Count()) return nullptr;
    return dynamic_cast<TcustomNameValue*>(Items(Index));
}

TcustomNameValue* TnameValueList::GetOrAdd(const QString& Name, TnameValueClass ItemClass,
                                           const Variant& Value, bool SetIt) {
    TcustomNameValue* item = FindValue(Name);
    if (!item) {
        if (!ItemClass) ItemClass = &CreateNameValue<TstringNameValue>;
        // The unique_ptr frees the new item if SetName or SetValue throws before the list takes
        // it.
        std::unique_ptr<TcustomNameValue> created(ItemClass());
        created->SetName(Name);
        if (SetIt) created->SetValue(Value);
        item = created.get();
        AddItem(created.release());
    } else if (SetIt) {
        item->SetValue(Value);
    }
    return item;
}

TcustomNameValue* TnameValueList::GetOrAddText(const QString& Name, TnameValueClass ItemClass) {
    return GetOrAdd(Name, ItemClass, Variant(), false);
}

bool TnameValueList::LoadFromFile(const QString& FileName) {
    try {
        const QFileInfo info(FileName);
        if (!info.isFile()) return false;
        // The size is checked before reading, so an oversized file is refused without being
        // loaded.
        if (info.size() > MaxFileSize) {
            LogMessage(QString("Name-value file \"%1\" is too large to load (%2 bytes)")
                           .arg(FileName)
                           .arg(info.size()));
            return false;
        }
        TStringList file;
        file.LoadFromFile(FileName);
        // The lines in case-insensitive order with identical lines once (the
        // first of equal lines is kept, as a sorted list ignoring duplicates
        // would keep it).
        QStringList lines = file.ToStringList();
        auto less = [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        };
        // The stable sort keeps equal lines in file order, so unique then keeps the first of each
        // run. Lines that differ only in value, such as "a=1" and "A=2", both survive and are
        // applied in sorted order, so the later one wins.
        std::stable_sort(lines.begin(), lines.end(), less);
        auto same = [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) == 0;
        };
        lines.erase(std::unique(lines.begin(), lines.end(), same), lines.end());
        QString name, value;
        for (const QString& line : lines) {
            SplitNameValue(line, name, value);
            // GetOrAddText sets no value; the text goes through the item's own SetAsEscapedText,
            // so an existing item of another class keeps its class.
            GetOrAddText(name, &CreateNameValue<TstringNameValue>)->SetAsEscapedText(value);
        }
        return true;
    } catch (const std::exception& e) {
        LogMessage(
            QString("Cannot load name-value file \"%1\": %2").arg(FileName, ExceptionMessage(e)));
        return false;
    }
}

bool TnameValueList::SaveToFile(const QString& FileName) {
    try {
        TStringList lines;
        lines.SetCapacity(Count());
        for (int i = 0; i < Count(); ++i) {
            const TcustomNameValue* item = GetItem(i);
            // Items are visited in list order, which is name order; an item that is not a
            // TcustomNameValue is skipped.
            if (item) lines.Add(MakeNameValue(item->Name(), item->GetAsEscapedText()));
        }
        lines.SaveToFile(FileName);
        return true;
    } catch (const std::exception& e) {
        LogMessage(
            QString("Cannot save name-value file \"%1\": %2").arg(FileName, ExceptionMessage(e)));
        return false;
    }
}
