#pragma once
// Name=value lines, the Boolean text rule shared by settings and XML, and a
// sorted list of named values with its one-line-per-entry file.
#include <QString>
#include <cstdint>

#include "foundation/lists/my_object_list.h"
#include "foundation/runtime/variant.h"

// Name + "=" + Value.
QString MakeNameValue(const QString& Name, const QString& Value);
QString MakeNameValueInt(const QString& Name, int32_t Value);
QString MakeNameValueInt64(const QString& Name, int64_t Value);
// "1" for true, "0" for false.
QString MakeNameValueBool(const QString& Name, bool Value);
QString BoolToText(bool Value);
// Splits at the first "="; a line without one is all name.
void SplitNameValue(const QString& Line, QString& Name, QString& Value);
// True for "1", "T" or "Y" (upper case only); otherwise, up to three
// characters: a non-zero decimal integer; longer: "true" in any case.
bool TextToBool(const QString& Text);

// A named value.
class TcustomNameValue : public TObject {
  public:
    explicit TcustomNameValue(const QString& Name = QString()) : FName(Name) {}

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

    // Empty in the base.
    virtual Variant GetValue() const { return Variant(); }
    // The value as text (Null gives "").
    virtual QString GetAsString() const { return VarToStr(GetValue()); }
    virtual void SetValue(const Variant& Value) = 0;
    virtual void SetAsString(const QString& Text) { SetValue(Variant(Text)); }
    // Sets the integer 0.
    virtual void Clear() { SetValue(Variant(0)); }

    // The text with every line break (CR LF, CR or LF) written as "\n".
    QString GetAsEscapedText() const;
    // Every "\n" or "\N" becomes CR LF. Not the exact inverse of
    // GetAsEscapedText: a literal backslash-n in a value reads as a break.
    void SetAsEscapedText(const QString& Text);

  private:
    QString FName;
};

class TstringNameValue : public TcustomNameValue {
  public:
    using TcustomNameValue::TcustomNameValue;

    const QString& Value() const { return FValue; }

    Variant GetValue() const override { return Variant(FValue); }
    QString GetAsString() const override { return FValue; }
    // Stores the value as text; Null or a value that has no text gives "".
    void SetValue(const Variant& Value) override;
    void SetAsString(const QString& Text) override { FValue = Text; }
    void Clear() override { FValue.clear(); }

  private:
    QString FValue;
};

// The kind of item GetOrAdd creates for a name that is not in the list.
using TnameValueClass = TcustomNameValue* (*)();
template <class T>
TcustomNameValue* CreateNameValue() {
    return new T();
}

// Named values kept in case-insensitive name order; owns its items.
class TnameValueList : public TnewStringObjectList {
  public:
    TnameValueList();

    QString GetItemName(TObject* Item) override;

    // The item of that name (ignoring case), nullptr when none.
    TcustomNameValue* FindValue(const QString& Name);
    // nullptr outside 0..Count-1.
    TcustomNameValue* GetItem(int Index);
    // The named item, created from ItemClass at its sorted place when absent;
    // given Value when SetIt.
    TcustomNameValue* GetOrAdd(const QString& Name, TnameValueClass ItemClass, const Variant& Value,
                               bool SetIt);
    TcustomNameValue* GetOrAddText(const QString& Name,
                                   TnameValueClass ItemClass = &CreateNameValue<TstringNameValue>);

    // Merges the file's entries into the list: entries present are
    // overwritten, others stay. A missing or unreadable file changes nothing
    // (false). Files above MaxFileSize are refused.
    bool LoadFromFile(const QString& FileName);
    // One line Name=escaped value per item, in name order, CR LF, through a
    // temporary file. False (and logged) when the file cannot be written.
    bool SaveToFile(const QString& FileName);

    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
};
