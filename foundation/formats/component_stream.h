#pragma once
// The binary component record ("TPF0"): an object's stored published
// properties as typed values, as the component streams of the tag-list
// files hold them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/formats/binary_stream.h"
#include "foundation/objects/published_properties.h"

// Value-type bytes of the stream.
enum TvalueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// Writes "TPF0", the class name, an empty component name, every stored
// property of the table that differs from its default, and the two end
// markers.
void WriteComponentRecord(TbinaryWriter& Out, TObject* Object, const QString& ClassName, const TpropTable* Table);

// Reads one record. Create is asked, with the record's class name, for the
// object to fill and its table; it may return nullptr to read and discard
// the record. Unknown properties are skipped. Returns false (the reader is
// then failed) when the record is damaged; values already set stay set.
using TcomponentFactory = std::function<TObject*(const QString& ClassName, const TpropTable*& Table)>;
bool ReadComponentRecord(TbinaryReader& In, const TcomponentFactory& Create);

// What a stored value holds.
enum class TvalueKind : uint8_t { None, Integer, Float, Text, Boolean, List, Set };

// One property value of a record as stored.
struct TcomponentValue {
    TvalueKind Kind = TvalueKind::None;  // null, nil and binary data hold none
    uint8_t Type = vaNull;   // the stored value type
    int64_t Int = 0;         // Integer; Boolean as -1 (true) or 0
    double Float = 0;        // extended, double, single, currency and date
    QString Text;            // short, long, wide and UTF-8 strings, identifiers
    // A list's items as text (texts as they are, numbers and Booleans as
    // Variant prints them, anything else empty); a set's element names.
    QStringList Items;
};

// The decoder of component records, for readers that map the properties
// themselves:
//   TcomponentReader r(In);
//   if (!r.ReadHeader()) return false;
//   while (r.NextProperty()) use(r.PropName(), r.Value());
//   return r.Complete();
// Names are the stored bytes, valid while the reader's bytes are. Every
// length is checked against the bytes left; on damage the reader stops, In
// is failed and its Position() tells how far the record was read.
class TcomponentReader {
public:
    explicit TcomponentReader(TbinaryReader& In) : FIn(In) {}
    // "TPF0", the class name and the component name; false on damage.
    bool ReadHeader();
    QByteArrayView ClassName() const { return FClassName; }
    QByteArrayView ComponentName() const { return FComponentName; }
    // The next property; false at the end of the properties (the end
    // markers are read) or on damage.
    bool NextProperty();
    QByteArrayView PropName() const { return FPropName; }
    const TcomponentValue& Value() const { return FValue; }
    // True once both end markers have been read without damage.
    bool Complete() const { return FComplete; }

private:
    TbinaryReader& FIn;
    QByteArrayView FClassName, FComponentName, FPropName;
    TcomponentValue FValue;
    bool FComplete = false;
};

// The value type a text is written with (short, long, wide or UTF-8).
TvalueType TextValueType(const QString& Text, bool AllowWide);
// A text value of that type.
void WriteTextValue(TbinaryWriter& Out, const QString& Text, bool AllowWide);

// The pieces of a record for writers that store their properties
// themselves: "TPF0", the class name and an empty component name; after the
// properties, the two end markers.
void WriteComponentHeader(TbinaryWriter& Out, const QString& ClassName);
void WriteComponentEnd(TbinaryWriter& Out);

// An integer value in the smallest of the Int8, Int16, Int32 and Int64 types.
void WriteIntegerValue(TbinaryWriter& Out, int64_t Value);
