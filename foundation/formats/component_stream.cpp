/*
 * Serializes an object's stored properties into a tagged binary record and reads such records back
 * into an object made by a factory. Writing emits the TPF0 signature, the class name and an empty
 * component name. It then writes each stored, non-default property as a short-string name, a type
 * byte and a payload, and ends with two zero bytes. Reading goes through TcomponentReader:
 * ReadHeader comes first, then NextProperty is called until it returns false, each call replacing
 * the single held value. ReadComponentRecord drives that loop, matches names in the property table
 * and passes each value to the object's setters.
 */
#include "foundation/formats/component_stream.h"

#include <cmath>
#include <cstring>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/text_encoding.h"

namespace {

// Limits vaList nesting in ReadValue, so deeply nested input fails instead of recursing further.
constexpr int kMaxListDepth = 16;

bool IsAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Names are cut to 255 Latin-1 bytes so their length fits the one-byte prefix.
void WriteShortString(TbinaryWriter& out, const QString& s) {
    const QByteArray b = s.toLatin1().left(255);
    out.WriteUInt8(uint8_t(b.size()));
    out.WriteBytes(b);
}

// The stored ordinal of an integer property (unsigned 32-bit values as their
// signed pattern).
int64_t StoredOrdinal(const TpropInfo& p, const Variant& v) {
    // E.g. an unsigned 32-bit value 0xFFFFFFFF is stored as -1, which WriteIntegerValue fits in a
    // single vaInt8 byte; Apply maps it back on reading.
    if (p.Kind == TpropKind::Integer && p.Unsigned) {
        const uint64_t u = v.ToUInt64();
        if (p.Size <= 4) return int64_t(int32_t(uint32_t(u)));
        return int64_t(u);
    }
    return v.ToInt64();
}

}  // namespace

// Predicts the type byte WriteTextValue would pick for Text, using the same tests in the same
// order.
TvalueType TextValueType(const QString& Text, bool AllowWide) {
    if (IsAscii(Text)) return Text.size() <= 255 ? vaString : vaLString;
    if (AllowWide && Text.toUtf8().size() >= 2 * Text.size()) return vaWString;
    return vaUTF8String;
}

// ASCII text of up to 255 chars uses vaString with a one-byte length, and longer ASCII uses
// vaLString with a 32-bit length. Other text is written as vaWString when wide text is allowed and
// UTF-8 is no shorter than UTF-16; otherwise it is written as vaUTF8String.
void WriteTextValue(TbinaryWriter& Out, const QString& Text, bool AllowWide) {
    if (IsAscii(Text)) {
        if (Text.size() <= 255) {
            // The tag, length byte and up to 255 chars are built on the stack and appended in one
            // call; the ASCII test guarantees each char fits in one byte.
            char b[2 + 255];
            b[0] = char(vaString);
            b[1] = char(Text.size());
            for (qsizetype i = 0; i < Text.size(); ++i) b[2 + i] = char(Text[i].unicode());
            Out.WriteBytes(b, 2 + Text.size());
        } else {
            const QByteArray b = Text.toLatin1();
            Out.WriteUInt8(vaLString);
            Out.WriteInt32(int32_t(b.size()));
            Out.WriteBytes(b);
        }
        return;
    }
    const QByteArray utf8 = Text.toUtf8();
    // E.g. "é" alone is 2 UTF-8 bytes for 1 unit, so it goes wide; "aé" is 3 bytes for 2 units, so
    // it stays UTF-8.
    if (AllowWide && utf8.size() >= 2 * Text.size()) {
        Out.WriteUInt8(vaWString);
        Out.WriteInt32(int32_t(Text.size()));
        for (QChar c : Text) Out.WriteInt16(int16_t(c.unicode()));
        return;
    }
    Out.WriteUInt8(vaUTF8String);
    Out.WriteInt32(int32_t(utf8.size()));
    Out.WriteBytes(utf8);
}

// The second short string is the component name, which is always written empty here.
void WriteComponentHeader(TbinaryWriter& Out, const QString& ClassName) {
    Out.WriteBytes("TPF0", 4);
    WriteShortString(Out, ClassName);
    WriteShortString(Out, QString());
}

// NextProperty reads the first zero as an empty property name and then requires the second.
void WriteComponentEnd(TbinaryWriter& Out) {
    Out.WriteUInt8(0);  // end of properties
    Out.WriteUInt8(0);  // end of children
}

// Integers, enumerations, sets and booleans equal to their declared default, empty text and zero
// floats are left out, so reading leaves those properties as the new object already has them.
void WriteComponentRecord(TbinaryWriter& Out, TObject* Object, const QString& ClassName, const TpropTable* Table) {
    WriteComponentHeader(Out, ClassName);
    for (const TpropInfo* p : GetPropList(Table)) {
        if (!p->Stored) continue;
        // String lists are fetched through GetList and written as "<Name>.Strings" followed by a
        // vaList of text items that ends with vaNull. This branch runs before the read-only test,
        // so a read-only list is still written, while an empty list is not.
        if (p->Kind == TpropKind::StringList) {
            TStringList* list = p->GetList ? p->GetList(Object) : nullptr;
            if (!list || list->Count() == 0) continue;
            WriteShortString(Out, QString::fromLatin1(p->Name) + ".Strings");
            Out.WriteUInt8(vaList);
            // AllowWide is false here, so list items never use vaWString.
            for (int i = 0; i < list->Count(); ++i) WriteTextValue(Out, list->Strings(i), false);
            Out.WriteUInt8(vaNull);
            continue;
        }
        if (p->ReadOnly() || !p->Get) continue;
        const Variant v = p->Get(Object);
        const QString name = QString::fromLatin1(p->Name);
        switch (p->Kind) {
            case TpropKind::Integer: {
                const int64_t stored = StoredOrdinal(*p, v);
                // The default is tested against the getter's value, while the number written is
                // the stored pattern.
                if (p->HasDefault && v.ToInt64() == p->Default) continue;
                WriteShortString(Out, name);
                WriteIntegerValue(Out, stored);
                break;
            }
            case TpropKind::Enumeration: {
                const int ordinal = v.ToInt32();
                if (p->HasDefault && ordinal == p->Default) continue;
                WriteShortString(Out, name);
                Out.WriteUInt8(vaIdent);
                // Ordinals outside the name table are written as decimal text under vaIdent, e.g.
                // ordinal 7 with five names gives the identifier "7".
                WriteShortString(Out, ordinal >= 0 && ordinal < p->EnumCount ? QString::fromLatin1(p->EnumNames[ordinal])
                                                                             : QString::number(ordinal));
                break;
            }
            case TpropKind::Set: {
                const int64_t bits = v.ToInt64();
                if (p->HasDefault && bits == p->Default) continue;
                WriteShortString(Out, name);
                Out.WriteUInt8(vaSet);
                // Each set bit i below both EnumCount and 64 writes name i, and an empty short
                // string ends the list, e.g. bits 0b101 write names 0 and 2 and then a zero byte.
                for (int i = 0; i < p->EnumCount && i < 64; ++i)
                    if (bits & (int64_t(1) << i)) WriteShortString(Out, QString::fromLatin1(p->EnumNames[i]));
                WriteShortString(Out, QString());
                break;
            }
            case TpropKind::Boolean: {
                const bool b = v.ToBool();
                if (p->HasDefault && int64_t(b) == p->Default) continue;
                WriteShortString(Out, name);
                Out.WriteUInt8(b ? vaTrue : vaFalse);
                break;
            }
            case TpropKind::Text: {
                const QString s = v.ToString();
                // Empty text is skipped even without a declared default.
                if (s.isEmpty()) continue;
                WriteShortString(Out, name);
                WriteTextValue(Out, s, true);
                break;
            }
            case TpropKind::Float:
            case TpropKind::DateTime: {
                const double d = v.ToDouble();
                // Zero is skipped, so zero floats and date-times are never written.
                if (d == 0) continue;
                WriteShortString(Out, name);
                Out.WriteUInt8(vaExtended);
                Out.WriteExtended(d);
                break;
            }
            case TpropKind::StringList:
                break;
        }
    }
    WriteComponentEnd(Out);
}

// ---------------------------------------------------------------- decoding

namespace {

// A short string looked at in place.
bool ReadShortView(TbinaryReader& in, QByteArrayView& view) {
    // The length byte may not exceed the bytes left. The view points into the reader's buffer and
    // is valid only while that buffer lives.
    uint8_t n;
    if (!in.ReadUInt8(n) || n > in.Remaining()) {
        in.Fail();
        return false;
    }
    view = QByteArrayView(in.Current(), n);
    return in.Skip(n);
}

// Length-prefixed text bytes looked at in place.
bool ReadLongView(TbinaryReader& in, const char*& data, qsizetype& size) {
    int32_t n;
    // A negative or oversized 32-bit length fails the reader before any bytes are looked at.
    if (!in.ReadInt32(n) || n < 0 || n > in.Remaining()) {
        in.Fail();
        return false;
    }
    data = in.Current();
    size = n;
    return in.Skip(n);
}

// The text of a list item.
QString ItemText(const TcomponentValue& item) {
    // List items are turned into text so string lists can load them. Booleans become "True" or
    // "False", and nested lists, sets and other kinds become an empty string.
    switch (item.Kind) {
        case TvalueKind::Text:
            return item.Text;
        case TvalueKind::Integer:
            return QString::number(item.Int);
        case TvalueKind::Float:
            return Variant(item.Float).ToString();
        case TvalueKind::Boolean:
            return item.Int ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return QString();
    }
}

// One value of the given type; V is empty on entry.
bool ReadValue(TbinaryReader& in, uint8_t type, TcomponentValue& v, int depth) {
    // The tag is recorded first so even null or skipped values carry it. Every false return leaves
    // the reader marked failed, either through the TbinaryReader checks or through Fail.
    v.Type = type;
    switch (type) {
        case vaNull:
        case vaNil:
            return true;
        case vaList: {
            // Depth starts at 0 for a top-level value, so 16 nested lists are accepted and the
            // 17th fails.
            if (depth >= kMaxListDepth) {
                in.Fail();
                return false;
            }
            v.Kind = TvalueKind::List;
            for (;;) {
                uint8_t t;
                if (!in.ReadUInt8(t)) return false;
                if (t == vaNull) return true;
                TcomponentValue item;
                if (!ReadValue(in, t, item, depth + 1)) return false;
                v.Items.append(ItemText(item));
            }
        }
        case vaInt8: {
            uint8_t x;
            if (!in.ReadUInt8(x)) return false;
            v.Kind = TvalueKind::Integer;
            // The int8_t cast sign-extends, e.g. byte 0xFF reads as -1.
            v.Int = int8_t(x);
            return true;
        }
        case vaInt16: {
            int16_t x;
            if (!in.ReadInt16(x)) return false;
            v.Kind = TvalueKind::Integer;
            v.Int = x;
            return true;
        }
        case vaInt32: {
            int32_t x;
            if (!in.ReadInt32(x)) return false;
            v.Kind = TvalueKind::Integer;
            v.Int = x;
            return true;
        }
        case vaInt64: {
            int64_t x;
            if (!in.ReadInt64(x)) return false;
            v.Kind = TvalueKind::Integer;
            v.Int = x;
            return true;
        }
        case vaExtended:
            v.Kind = TvalueKind::Float;
            return in.ReadExtended(v.Float);
        case vaDouble:
        case vaDate:
            v.Kind = TvalueKind::Float;
            return in.ReadDouble(v.Float);
        case vaSingle: {
            int32_t bits;
            if (!in.ReadInt32(bits)) return false;
            float f;
            std::memcpy(&f, &bits, 4);
            v.Kind = TvalueKind::Float;
            v.Float = double(f);
            return true;
        }
        case vaCurrency: {
            int64_t x;
            if (!in.ReadInt64(x)) return false;
            v.Kind = TvalueKind::Float;
            // Currency is a fixed-point integer scaled by 10000, e.g. 12345 reads as 1.2345.
            v.Float = double(x) / 10000.0;
            return true;
        }
        case vaString:
        case vaIdent: {
            QByteArrayView b;
            if (!ReadShortView(in, b)) return false;
            v.Kind = TvalueKind::Text;
            v.Text = DecodeAnsiText(b.data(), b.size());
            return true;
        }
        case vaLString:
        case vaUTF8String: {
            const char* data;
            qsizetype n;
            if (!ReadLongView(in, data, n)) return false;
            v.Kind = TvalueKind::Text;
            v.Text = type == vaLString ? DecodeAnsiText(data, n) : QString::fromUtf8(data, n);
            return true;
        }
        case vaWString: {
            int32_t n;
            // The length counts UTF-16 units, so it is checked against half the remaining bytes
            // before the string is allocated.
            if (!in.ReadInt32(n) || n < 0 || n > in.Remaining() / 2) {
                in.Fail();
                return false;
            }
            const auto* p = reinterpret_cast<const unsigned char*>(in.Current());
            QString s(n, Qt::Uninitialized);
            QChar* out = s.data();
            for (int32_t k = 0; k < n; ++k)
                out[k] = QChar(char16_t(p[2 * k] | (p[2 * k + 1] << 8)));
            if (!in.Skip(qsizetype(n) * 2)) return false;
            v.Kind = TvalueKind::Text;
            v.Text = std::move(s);
            return true;
        }
        case vaFalse:
        case vaTrue:
            v.Kind = TvalueKind::Boolean;
            // True is stored as -1; ToVariant and ItemText only test for non-zero.
            v.Int = type == vaTrue ? -1 : 0;
            return true;
        case vaBinary: {
            int32_t n;
            // The binary payload is skipped and the value keeps no kind, so a property given such
            // a value receives an empty Variant.
            return in.ReadInt32(n) && in.Skip(n);
        }
        case vaSet:
            v.Kind = TvalueKind::Set;
            for (;;) {
                QByteArrayView name;
                if (!ReadShortView(in, name)) return false;
                if (name.isEmpty()) return true;
                v.Items.append(DecodeAnsiText(name.data(), name.size()));
            }
        default:  // collections and unknown types
            in.Fail();
            return false;
    }
}

}  // namespace

// Clearing FComplete lets one reader start a new record. The four signature bytes are compared
// only after Skip confirms they exist, and the two names are kept as views into the input.
bool TcomponentReader::ReadHeader() {
    FComplete = false;
    const char* start = FIn.Current();
    if (!FIn.Skip(4) || QByteArrayView(start, 4) != "TPF0") {
        FIn.Fail();
        return false;
    }
    return ReadShortView(FIn, FClassName) && ReadShortView(FIn, FComponentName);
}

// Returns true only while a property was read. False means either the record ended, in which case
// Complete() becomes true, or the stream is bad. The held value is reset first so no field of the
// previous property carries over.
bool TcomponentReader::NextProperty() {
    if (FComplete) return false;
    FValue.Kind = TvalueKind::None;
    FValue.Type = vaNull;
    FValue.Int = 0;
    FValue.Float = 0;
    FValue.Text.clear();
    FValue.Items.clear();
    if (!ReadShortView(FIn, FPropName)) return false;
    // An empty name is the first zero byte of the end marker, and the next byte must also be zero.
    if (FPropName.isEmpty()) {  // end of properties, then of children
        uint8_t endOfChildren;
        if (!FIn.ReadUInt8(endOfChildren)) return false;
        if (endOfChildren != 0) {
            FIn.Fail();
            return false;
        }
        FComplete = true;
        return false;
    }
    uint8_t type;
    return FIn.ReadUInt8(type) && ReadValue(FIn, type, FValue, 0);
}

// ---------------------------------------------------------------- properties

namespace {

// A value as the Variant the property setters take.
Variant ToVariant(const TcomponentValue& v) {
    switch (v.Kind) {
        case TvalueKind::Integer:
            // Only vaInt64 keeps 64 bits; the smaller integer tags fit in int.
            if (v.Type == vaInt64) return Variant(static_cast<long long>(v.Int));
            return Variant(int(v.Int));
        case TvalueKind::Float:
            return Variant(v.Float);
        case TvalueKind::Text:
            return Variant(v.Text);
        case TvalueKind::Boolean:
            return Variant(v.Int != 0);
        case TvalueKind::Set:
            // Set names are joined with commas, which matters only when a set value reaches a
            // property that is not a set.
            return Variant(v.Items.join(','));
        default:
            return Variant();
    }
}

void Apply(TObject* object, const TpropInfo& p, const TcomponentValue& stored) {
    const Variant value = ToVariant(stored);
    try {
        switch (p.Kind) {
            case TpropKind::Integer:
                // Reverses StoredOrdinal by reading the low 32 bits as unsigned, e.g. -1 becomes
                // 4294967295.
                if (p.Unsigned && p.Size <= 4 && (value.IsOrdinal() || value.IsBoolean()))
                    SetPropValue(object, p, Variant(static_cast<unsigned long long>(uint32_t(int32_t(value.ToInt64())))));
                else
                    SetPropValue(object, p, value);
                break;
            case TpropKind::Set: {
                int64_t bits = 0;
                if (stored.Kind == TvalueKind::Set)
                    for (const QString& n : stored.Items) {
                        const int i = GetEnumValue(p, n);
                        // Names whose index is negative or 64 or more are dropped and do not fail
                        // the record.
                        if (i >= 0 && i < 64) bits |= int64_t(1) << i;
                    }
                // A value with another tag, such as an integer, is passed through unchanged.
                SetPropValue(object, p, stored.Type == vaSet ? Variant(static_cast<long long>(bits)) : value);
                break;
            }
            default:
                SetPropValue(object, p, value);
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Error reading property %1: %2").arg(QString::fromLatin1(p.Name), ExceptionMessage(e)));
    }
}

QString DecodeName(QByteArrayView b) {
    return DecodeAnsiText(b.data(), b.size());
}

}  // namespace

bool ReadComponentRecord(TbinaryReader& In, const TcomponentFactory& Create) {
    TcomponentReader reader(In);
    if (!reader.ReadHeader()) return false;
    const TpropTable* table = nullptr;
    // If there is no factory, or it yields no object or table, the loop still reads every
    // property, so the stream ends positioned after the record.
    TObject* object = Create ? Create(DecodeName(reader.ClassName()), table) : nullptr;
    while (reader.NextProperty()) {
        if (!object || !table) continue;
        const TcomponentValue& value = reader.Value();
        QString propName = DecodeName(reader.PropName());
        // The 8-char ".Strings" suffix, matched without regard to case, is removed before the
        // lookup.
        const bool listData = propName.endsWith(".Strings", Qt::CaseInsensitive);
        if (listData) propName.chop(8);
        const TpropInfo* p = FindPropInfo(table, propName);
        if (!p || !p->Stored) continue;
        if (p->Kind == TpropKind::StringList) {
            // A list property takes only a vaList value, and its contents are replaced wholesale
            // between BeginUpdate and EndUpdate.
            if (value.Type != vaList) continue;
            if (TStringList* list = p->GetList ? p->GetList(object) : nullptr) {
                list->BeginUpdate();
                list->Clear();
                list->AddStrings(value.Items);
                list->EndUpdate();
            }
            continue;
        }
        // Ignores list data aimed at a property that is not a list, list values for scalar
        // properties, and read-only properties.
        if (listData || value.Type == vaList || p->ReadOnly()) continue;
        Apply(object, *p, value);
    }
    // True only if the end marker was reached; a malformed property stops the loop early and gives
    // false.
    return reader.Complete();
}

// Picks the smallest tag that holds v, e.g. 200 needs vaInt16 and 70000 needs vaInt32.
void WriteIntegerValue(TbinaryWriter& out, int64_t v) {
    if (v >= -128 && v <= 127) {
        out.WriteUInt8(vaInt8);
        out.WriteUInt8(uint8_t(int8_t(v)));
    } else if (v >= -32768 && v <= 32767) {
        out.WriteUInt8(vaInt16);
        out.WriteInt16(int16_t(v));
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        out.WriteUInt8(vaInt32);
        out.WriteInt32(int32_t(v));
    } else {
        out.WriteUInt8(vaInt64);
        out.WriteInt64(v);
    }
}
