#pragma once
// The binary component record ("TPF0"): an object's stored published
// properties as typed values, as the component streams of the tag-list
// files hold them.
#include <QByteArray>
#include <QString>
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

// The value type a text is written with (short, long, wide or UTF-8).
TvalueType TextValueType(const QString& Text, bool AllowWide);

// An integer value in the smallest of the Int8, Int16, Int32 and Int64 types.
void WriteIntegerValue(TbinaryWriter& Out, int64_t Value);
