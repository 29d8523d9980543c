#include "foundation/formats/component_stream.h"

#include <cmath>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/text_encoding.h"

namespace {

constexpr int kMaxListDepth = 16;

bool IsAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

void WriteShortString(TbinaryWriter& out, const QString& s) {
    const QByteArray b = s.toLatin1().left(255);
    out.WriteUInt8(uint8_t(b.size()));
    out.WriteBytes(b);
}

void WriteText(TbinaryWriter& out, const QString& s, bool allowWide) {
    switch (TextValueType(s, allowWide)) {
        case vaString: {
            const QByteArray b = s.toLatin1();
            out.WriteUInt8(vaString);
            out.WriteUInt8(uint8_t(b.size()));
            out.WriteBytes(b);
            return;
        }
        case vaLString: {
            const QByteArray b = s.toLatin1();
            out.WriteUInt8(vaLString);
            out.WriteInt32(int32_t(b.size()));
            out.WriteBytes(b);
            return;
        }
        case vaWString: {
            out.WriteUInt8(vaWString);
            out.WriteInt32(int32_t(s.size()));
            for (QChar c : s) out.WriteInt16(int16_t(c.unicode()));
            return;
        }
        default: {
            const QByteArray b = s.toUtf8();
            out.WriteUInt8(vaUTF8String);
            out.WriteInt32(int32_t(b.size()));
            out.WriteBytes(b);
            return;
        }
    }
}

// The stored ordinal of an integer property (unsigned 32-bit values as their
// signed pattern).
int64_t StoredOrdinal(const TpropInfo& p, const Variant& v) {
    if (p.Kind == TpropKind::Integer && p.Unsigned) {
        const uint64_t u = v.ToUInt64();
        if (p.Size <= 4) return int64_t(int32_t(uint32_t(u)));
        return int64_t(u);
    }
    return v.ToInt64();
}

}  // namespace

TvalueType TextValueType(const QString& Text, bool AllowWide) {
    if (IsAscii(Text)) return Text.size() <= 255 ? vaString : vaLString;
    if (AllowWide && Text.toUtf8().size() >= 2 * Text.size()) return vaWString;
    return vaUTF8String;
}

void WriteComponentRecord(TbinaryWriter& Out, TObject* Object, const QString& ClassName, const TpropTable* Table) {
    Out.WriteBytes("TPF0", 4);
    WriteShortString(Out, ClassName);
    WriteShortString(Out, QString());
    for (const TpropInfo* p : GetPropList(Table)) {
        if (!p->Stored) continue;
        if (p->Kind == TpropKind::StringList) {
            TStringList* list = p->GetList ? p->GetList(Object) : nullptr;
            if (!list || list->Count() == 0) continue;
            WriteShortString(Out, QString::fromLatin1(p->Name) + ".Strings");
            Out.WriteUInt8(vaList);
            for (int i = 0; i < list->Count(); ++i) WriteText(Out, list->Strings(i), false);
            Out.WriteUInt8(vaNull);
            continue;
        }
        if (p->ReadOnly() || !p->Get) continue;
        const Variant v = p->Get(Object);
        const QString name = QString::fromLatin1(p->Name);
        switch (p->Kind) {
            case TpropKind::Integer: {
                const int64_t stored = StoredOrdinal(*p, v);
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
                WriteShortString(Out, ordinal >= 0 && ordinal < p->EnumCount ? QString::fromLatin1(p->EnumNames[ordinal])
                                                                             : QString::number(ordinal));
                break;
            }
            case TpropKind::Set: {
                const int64_t bits = v.ToInt64();
                if (p->HasDefault && bits == p->Default) continue;
                WriteShortString(Out, name);
                Out.WriteUInt8(vaSet);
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
                if (s.isEmpty()) continue;
                WriteShortString(Out, name);
                WriteText(Out, s, true);
                break;
            }
            case TpropKind::Float:
            case TpropKind::DateTime: {
                const double d = v.ToDouble();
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
    Out.WriteUInt8(0);  // end of properties
    Out.WriteUInt8(0);  // end of children
}

namespace {

bool ReadShortString(TbinaryReader& in, QString& s) {
    uint8_t n;
    QByteArray b;
    if (!in.ReadUInt8(n) || !in.ReadBytes(n, b)) return false;
    s = DecodeAnsiText(b);
    return true;
}

// One value of any type, as a Variant; lists are returned through Lines.
bool ReadValue(TbinaryReader& in, uint8_t type, Variant& v, QStringList* lines, int depth) {
    switch (type) {
        case vaNull: case vaNil: v = Variant(); return true;
        case vaList: {
            if (depth >= kMaxListDepth) {
                in.Fail();
                return false;
            }
            for (;;) {
                uint8_t t;
                if (!in.ReadUInt8(t)) return false;
                if (t == vaNull) return true;
                Variant item;
                if (!ReadValue(in, t, item, nullptr, depth + 1)) return false;
                if (lines) lines->append(item.IsEmpty() ? QString() : item.ToString());
            }
        }
        case vaInt8: { uint8_t b; if (!in.ReadUInt8(b)) return false; v = Variant(int(int8_t(b))); return true; }
        case vaInt16: { int16_t i; if (!in.ReadInt16(i)) return false; v = Variant(int(i)); return true; }
        case vaInt32: { int32_t i; if (!in.ReadInt32(i)) return false; v = Variant(int(i)); return true; }
        case vaInt64: { int64_t i; if (!in.ReadInt64(i)) return false; v = Variant(static_cast<long long>(i)); return true; }
        case vaExtended: { double d; if (!in.ReadExtended(d)) return false; v = Variant(d); return true; }
        case vaDouble: case vaDate: { double d; if (!in.ReadDouble(d)) return false; v = Variant(d); return true; }
        case vaSingle: {
            int32_t bits;
            if (!in.ReadInt32(bits)) return false;
            float f;
            std::memcpy(&f, &bits, 4);
            v = Variant(double(f));
            return true;
        }
        case vaCurrency: { int64_t i; if (!in.ReadInt64(i)) return false; v = Variant(double(i) / 10000.0); return true; }
        case vaString: case vaIdent: { QString s; if (!ReadShortString(in, s)) return false; v = Variant(s); return true; }
        case vaFalse: v = Variant(false); return true;
        case vaTrue: v = Variant(true); return true;
        case vaLString: {
            int32_t n;
            QByteArray b;
            if (!in.ReadInt32(n) || !in.ReadBytes(n, b)) return false;
            v = Variant(DecodeAnsiText(b));
            return true;
        }
        case vaUTF8String: {
            int32_t n;
            QByteArray b;
            if (!in.ReadInt32(n) || !in.ReadBytes(n, b)) return false;
            v = Variant(QString::fromUtf8(b));
            return true;
        }
        case vaWString: {
            int32_t n;
            QByteArray b;
            if (!in.ReadInt32(n) || n < 0 || n > in.Remaining() / 2 || !in.ReadBytes(qsizetype(n) * 2, b)) {
                in.Fail();
                return false;
            }
            QString s(n, Qt::Uninitialized);
            for (int32_t i = 0; i < n; ++i)
                s[i] = QChar(char16_t(uint8_t(b[2 * i]) | (uint8_t(b[2 * i + 1]) << 8)));
            v = Variant(s);
            return true;
        }
        case vaBinary: {
            int32_t n;
            if (!in.ReadInt32(n) || !in.Skip(n)) return false;
            v = Variant();
            return true;
        }
        case vaSet: {
            QStringList names;
            for (;;) {
                QString s;
                if (!ReadShortString(in, s)) return false;
                if (s.isEmpty()) break;
                names << s;
            }
            if (lines) *lines = names;
            v = Variant(names.join(','));
            return true;
        }
        case vaCollection:
        default:
            in.Fail();
            return false;
    }
}

void Apply(TObject* object, const TpropInfo& p, const Variant& value, const QStringList& items, uint8_t type) {
    try {
        switch (p.Kind) {
            case TpropKind::Integer:
                if (p.Unsigned && p.Size <= 4 && (value.IsOrdinal() || value.IsBoolean()))
                    SetPropValue(object, p, Variant(static_cast<unsigned long long>(uint32_t(int32_t(value.ToInt64())))));
                else
                    SetPropValue(object, p, value);
                break;
            case TpropKind::Set: {
                int64_t bits = 0;
                for (const QString& n : items) {
                    const int i = GetEnumValue(p, n);
                    if (i >= 0 && i < 64) bits |= int64_t(1) << i;
                }
                SetPropValue(object, p, type == vaSet ? Variant(static_cast<long long>(bits)) : value);
                break;
            }
            default:
                SetPropValue(object, p, value);
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Error reading property %1: %2").arg(QString::fromLatin1(p.Name), ExceptionMessage(e)));
    }
}

}  // namespace

bool ReadComponentRecord(TbinaryReader& In, const TcomponentFactory& Create) {
    QByteArray sig;
    if (!In.ReadBytes(4, sig) || sig != "TPF0") {
        In.Fail();
        return false;
    }
    QString className, componentName;
    if (!ReadShortString(In, className) || !ReadShortString(In, componentName)) return false;
    const TpropTable* table = nullptr;
    TObject* object = Create ? Create(className, table) : nullptr;
    for (;;) {
        QString name;
        if (!ReadShortString(In, name)) return false;
        if (name.isEmpty()) break;  // end of properties
        uint8_t type;
        if (!In.ReadUInt8(type)) return false;
        Variant value;
        QStringList items;
        if (!ReadValue(In, type, value, &items, 0)) return false;
        if (!object || !table) continue;
        QString propName = name;
        const bool listData = name.endsWith(".Strings", Qt::CaseInsensitive);
        if (listData) propName.chop(8);
        const TpropInfo* p = FindPropInfo(table, propName);
        if (!p || !p->Stored) continue;
        if (p->Kind == TpropKind::StringList) {
            if (type != vaList) continue;
            if (TStringList* list = p->GetList ? p->GetList(object) : nullptr) {
                list->BeginUpdate();
                list->Clear();
                list->AddStrings(items);
                list->EndUpdate();
            }
            continue;
        }
        if (listData || type == vaList || p->ReadOnly()) continue;
        Apply(object, *p, value, items, type);
    }
    uint8_t endOfChildren;
    if (!In.ReadUInt8(endOfChildren)) return false;
    if (endOfChildren != 0) {
        In.Fail();
        return false;
    }
    return true;
}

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
