/*
 * Walks the atoms of an MPEG-4 file as one flat loop from offset zero. It reads each 8- or 16-byte
 * header and enters a container (moov, udta, ilst, trak, and meta after its 4 version and flag
 * bytes) by moving to its body instead of its end. Each atom's body goes to ReadValue, which
 * records an entry only when that body starts with a "data" atom. This is how item-list children
 * such as ©nam become entries under their own type. An mvhd atom adds an "aDURA" entry holding
 * whole seconds. Value and Has scan the list in order, so the first entry of a type wins.
 */
#include "plugins/taggers/mp4tags/m4a_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/common/tagger_text.h"

namespace {

bool IsType(const uint8_t* t, const char* name) { return std::memcmp(t, name, 4) == 0; }

}  // namespace

QString Tm4aInfo::Value(const QString& type) const {
    for (const Tentry& e : FEntries)
        if (e.Type == type) return e.Value;
    return {};
}

bool Tm4aInfo::Has(const QString& type) const {
    for (const Tentry& e : FEntries)
        if (e.Type == type) return true;
    return false;
}

bool Tm4aInfo::ReadFromFile(const QString& fileName) {
    Clear();
    TfileSource file;
    if (!file.Open(fileName)) return false;
    TbyteReader reader(file);
    return ReadFrom(reader);
}

bool Tm4aInfo::ReadFrom(TbyteReader& reader) {
    Clear();
    const int64_t size = reader.Size();
    int64_t pos = 0;
    // A tail shorter than a full 8-byte header is ignored. Each break below keeps the entries
    // already collected.
    while (pos + 8 <= size) {
        uint8_t h[16];
        if (!reader.ReadExact(pos, h, 8)) break;
        const uint8_t* type = h + 4;
        int64_t atomSize = BigEndian32(h);
        int64_t header = 8;
        if (atomSize == 1) {
            // A 64-bit size follows the type.
            if (!reader.ReadExact(pos + 8, h + 8, 8)) break;
            const uint64_t large = BigEndian64(h + 8);
            header = 16;
            // The comparison is made unsigned and clamps an oversized 64-bit size to what remains.
            // For example, at pos 100 of a 1000-byte file a stored size of 5000 becomes 900.
            atomSize = large > uint64_t(size - pos) ? size - pos : int64_t(large);
            // An extended size smaller than its own 16-byte header would make the walk go
            // backwards or stall, so it ends the walk.
            if (atomSize < header) break;
        } else if (atomSize == 0) {
            atomSize = size - pos;  // runs to the end of the file
        } else if (atomSize < 8) {
            break;  // damaged: ends the walk with what was read
        }
        // Clamping to the file lets an atom whose 32-bit size runs past the end still be read up
        // to the end of the file.
        const int64_t atomEnd = std::min(size, pos + atomSize);
        const int64_t body = pos + header;
        const QString typeText = QString::fromLatin1(reinterpret_cast<const char*>(type), 4);

        if (IsType(type, "mvhd")) {
            // Version 0: 32-bit times, time scale and duration; version 1: 64-bit.
            uint8_t m[32];
            // When Peek yields no version byte, no duration is recorded.
            const uint8_t* v = reader.Peek(body, 1);
            if (v) {
                uint64_t scale = 0, duration = 0;
                bool ok = false;
                if (v[0] == 1) {
                    // Version 1 places the time scale at body offset 20 and a 64-bit duration at
                    // 24, after 4 bytes of version and flags and two 8-byte times. Any version
                    // other than 1 uses the 32-bit layout.
                    ok = body + 32 <= atomEnd && reader.ReadExact(body, m, 32);
                    if (ok) {
                        scale = BigEndian32(m + 20);
                        duration = BigEndian64(m + 24);
                    }
                } else {
                    // The 32-bit layout places the time scale at offset 12 and the duration at 16,
                    // so 20 bytes must fit inside the atom.
                    ok = body + 20 <= atomEnd && reader.ReadExact(body, m, 20);
                    if (ok) {
                        scale = BigEndian32(m + 12);
                        duration = BigEndian32(m + 16);
                    }
                }
                if (ok) {
                    // The duration is rounded to whole seconds. For example, 2,646,000 at a scale
                    // of 44,100 gives 60. A zero scale gives 0 instead of dividing by zero, and
                    // the result is capped at the int32 maximum before the conversion.
                    const double seconds =
                        scale > 0 ? std::nearbyint(double(duration) / double(scale)) : 0.0;
                    FEntries.push_back({QStringLiteral("aDURA"),
                                        QString::number(int64_t(std::min(seconds, 2147483647.0)))});
                }
            }
        }

        // Every atom is offered here, containers included. Only bodies that begin with a data atom
        // add an entry, so for ilst, whose first child is an item atom rather than data, nothing
        // is added.
        ReadValue(reader, typeText, body, atomEnd);

        // Children lie inside their parent, so after a container's last child the walk reaches the
        // parent's next sibling with no stack needed.
        if (IsType(type, "moov") || IsType(type, "udta") || IsType(type, "ilst") ||
            IsType(type, "trak")) {
            pos = body;
        } else if (IsType(type, "meta")) {
            pos = body + 4;  // version and flags
        } else {
            pos = atomEnd;
        }
    }
    // Damaged structure ends the walk without failing. Only the reader's own failure state decides
    // the result.
    return !reader.Failed();
}

void Tm4aInfo::ReadValue(TbyteReader& reader, const QString& type, int64_t pos, int64_t atomEnd) {
    // A "data" atom: size, "data", data type, locale, then the value.
    uint8_t d[16];
    // Both checks keep the 16-byte data header inside the atom and inside what can be read.
    if (pos + 16 > atomEnd || !reader.ReadExact(pos, d, 16)) return;
    if (!IsType(d + 4, "data")) return;
    const int64_t dataSize = BigEndian32(d);
    if (dataSize < 16) return;
    // The value ends at whichever comes first, the atom's end or the data atom's own end. For
    // example, a data atom of size 20 at 500, in an atom ending at 530, gives a 4-byte value from
    // 516 to 520.
    const int64_t valueEnd = std::min(atomEnd, pos + dataSize);
    const int64_t valueSize = valueEnd - (pos + 16);
    const int64_t valuePos = pos + 16;
    const uint32_t dataType = BigEndian32(d + 8);

    QString value;
    // gnre and tmpo take only the second byte of a 2-byte value, and cpil takes one byte, whatever
    // the data type. Other types are a 32-bit big-endian number (type 0) or UTF-8 text (type 1).
    // Any other data type adds nothing.
    if (type == u"gnre" || type == u"tmpo") {
        const uint8_t* v = valueSize >= 2 ? reader.Peek(valuePos, 2) : nullptr;
        if (!v) return;
        value = QString::number(v[1]);
    } else if (type == u"cpil") {
        const uint8_t* v = valueSize >= 1 ? reader.Peek(valuePos, 1) : nullptr;
        if (!v) return;
        value = QString::number(v[0]);
    } else if (dataType == 0) {
        const uint8_t* v = valueSize >= 4 ? reader.Peek(valuePos, 4) : nullptr;
        if (!v) return;
        value = QString::number(BigEndian32(v));
    } else if (dataType == 1) {
        // Text is capped at kMaxText bytes before decoding.
        const QByteArray bytes = reader.Read(valuePos, std::min(valueSize, kMaxText));
        value = QString::fromUtf8(BytesToZero(bytes.constData(), bytes.size()));
    } else {
        return;
    }
    FEntries.push_back({type, value});
}
