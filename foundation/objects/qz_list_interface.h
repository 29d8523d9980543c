#pragma once
// Capability interfaces of the object model. An interface is a view of an
// object whose lifetime its owner controls; ask for one with Supports<I>().
// Each carries the identifier under which remote callers know it.
#include <QString>

class TObject;

struct IInterface {
    virtual ~IInterface() = default;
};

struct Inamed : virtual IInterface {
    static constexpr const char* IID = "{E972B531-7D4C-43FC-9B2B-64D2CD16AB44}";
    virtual QString GetName() = 0;
    virtual void SetName(const QString& Value) = 0;
};

struct IbaseList : virtual IInterface {
    static constexpr const char* IID = "{3344B01D-2222-43F2-AC61-BA6655D66FC0}";
    virtual int GetCount() = 0;
};

struct IobjectList : virtual IbaseList {
    static constexpr const char* IID = "{59428319-372B-4878-8823-3955B3F7A6D5}";
    virtual TObject* GetItem(int Index) = 0;
};

struct ItypedList : virtual IbaseList {
    static constexpr const char* IID = "{F65C247D-2F7A-421E-A00E-396034D29ED5}";
    virtual QString GetName() = 0;
    virtual void SetName(const QString& Value) = 0;
    virtual QString GetTypeName() = 0;
    virtual void SetTypeName(const QString& Value) = 0;
};

// An item that can describe itself for display.
struct IdisplayItem : virtual IInterface {
    static constexpr const char* IID = "{0C52C6FD-A39E-4AF6-9F1A-CC06022CF7F1}";
    virtual QString GetDisplayText() = 0;
    virtual QString GetFormattedText(const QString& Format) = 0;
};

// A list whose items can be shown as text.
struct IdisplayList : virtual IInterface {
    static constexpr const char* IID = "{9FAB0D39-933B-422C-AD59-3356B0A9DFF9}";
    virtual int GetCount() = 0;
    virtual QString GetItemDisplayText(int Index) = 0;
    virtual QString GetItemFormattedText(int Index, const QString& Format) = 0;
};
