/*
 * Encodes and decodes little-endian integers, doubles and 80-bit extended floats. The writer
 * appends to a QByteArray owned by the caller. The reader walks a borrowed buffer with a position
 * and a failure flag. Each read method compares the requested size with the bytes left before
 * touching data, and any shortfall sets the flag. PeekUInt8 only reports false and leaves the flag
 * alone. Doubles travel as their raw 64-bit pattern, and extended values go through
 * DoubleToExtended and ExtendedToDouble.
 */
#include "foundation/formats/binary_stream.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

void TbinaryWriter::WriteInt16(int16_t V) {
    char b[2];
    qToLittleEndian(V, b);
    FOut.append(b, 2);
}

void TbinaryWriter::WriteInt32(int32_t V) {
    char b[4];
    qToLittleEndian(V, b);
    FOut.append(b, 4);
}

void TbinaryWriter::WriteInt64(int64_t V) {
    char b[8];
    qToLittleEndian(V, b);
    FOut.append(b, 8);
}

void TbinaryWriter::WriteDouble(double V) {
    uint64_t bits;
    // memcpy copies the bit pattern without an aliasing cast, so the bytes written are exactly the
    // IEEE double's bytes in little-endian order.
    std::memcpy(&bits, &V, 8);
    WriteInt64(int64_t(bits));
}

void TbinaryWriter::WriteExtended(double V) {
    unsigned char b[10];
    DoubleToExtended(V, b);
    FOut.append(reinterpret_cast<const char*>(b), 10);
}

bool TbinaryReader::ReadBytes(qsizetype Count, QByteArray& Out) {
    // Comparing Count with FSize - FPos, rather than FPos + Count with FSize, cannot overflow for
    // a huge Count, and a negative Count also fails.
    if (!FOk || Count < 0 || Count > FSize - FPos) {
        FOk = false;
        return false;
    }
    Out = QByteArray(FData + FPos, Count);
    FPos += Count;
    return true;
}

bool TbinaryReader::Skip(qsizetype Count) {
    if (!FOk || Count < 0 || Count > FSize - FPos) {
        FOk = false;
        return false;
    }
    FPos += Count;
    return true;
}

// A failed peek returns false without setting FOk, so callers can test for more data without
// poisoning the reader.
bool TbinaryReader::PeekUInt8(uint8_t& V) const {
    if (!FOk || FPos >= FSize) return false;
    V = static_cast<uint8_t>(FData[FPos]);
    return true;
}

bool TbinaryReader::ReadUInt8(uint8_t& V) {
    if (!FOk || FPos + 1 > FSize) {
        FOk = false;
        return false;
    }
    V = static_cast<uint8_t>(FData[FPos++]);
    return true;
}

bool TbinaryReader::ReadInt16(int16_t& V) {
    if (!FOk || FSize - FPos < 2) {
        FOk = false;
        return false;
    }
    V = qFromLittleEndian<int16_t>(FData + FPos);
    FPos += 2;
    return true;
}

bool TbinaryReader::ReadInt32(int32_t& V) {
    if (!FOk || FSize - FPos < 4) {
        FOk = false;
        return false;
    }
    V = qFromLittleEndian<int32_t>(FData + FPos);
    FPos += 4;
    return true;
}

bool TbinaryReader::ReadInt64(int64_t& V) {
    if (!FOk || FSize - FPos < 8) {
        FOk = false;
        return false;
    }
    V = qFromLittleEndian<int64_t>(FData + FPos);
    FPos += 8;
    return true;
}

bool TbinaryReader::ReadDouble(double& V) {
    int64_t bits;
    // ReadInt64 has already set the failure flag if fewer than 8 bytes remain.
    if (!ReadInt64(bits)) return false;
    std::memcpy(&V, &bits, 8);
    return true;
}

bool TbinaryReader::ReadExtended(double& V) {
    if (!FOk || FSize - FPos < 10) {
        FOk = false;
        return false;
    }
    V = ExtendedToDouble(reinterpret_cast<const unsigned char*>(FData + FPos));
    FPos += 10;
    return true;
}

void DoubleToExtended(double V, unsigned char Out[10]) {
    uint64_t bits;
    std::memcpy(&bits, &V, 8);
    const bool neg = bits >> 63;
    // exp is the 11-bit biased double exponent and frac the 52 stored fraction bits; the implicit
    // leading one becomes the explicit bit 63 of mant.
    const int exp = int((bits >> 52) & 0x7FF);
    const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
    uint64_t mant = 0;
    int e = 0;
    if (exp == 0 && frac == 0) {
        // zero
    } else if (exp == 0x7FF) {
        e = 0x7FFF;
        mant = (uint64_t(1) << 63) | (frac << 11);
    } else if (exp == 0) {
        // Subnormal double: normalise.
        int shift = 0;
        uint64_t f = frac;
        // Shifts until bit 52 holds the leading one, e.g. frac = 1 needs 52 shifts and gives e = 1
        // - 1023 - 52 + 16383 = 15309, i.e. 2^-1074.
        while (!(f & (uint64_t(1) << 52))) {
            f <<= 1;
            ++shift;
        }
        e = 1 - 1023 - shift + 16383;
        mant = f << 11;
    } else {
        // Rebiases the exponent, e.g. 1.0 has exp 1023, giving e = 16383 and mant = 1 << 63.
        e = exp - 1023 + 16383;
        mant = (uint64_t(1) << 63) | (frac << 11);
    }
    qToLittleEndian(mant, Out);
    // The sign sits in the top bit of the 16-bit word that follows the eight mantissa bytes.
    const uint16_t se = uint16_t((neg ? 0x8000 : 0) | e);
    qToLittleEndian(se, Out + 8);
}

double ExtendedToDouble(const unsigned char In[10]) {
    const uint64_t mant = qFromLittleEndian<uint64_t>(In);
    const uint16_t se = qFromLittleEndian<uint16_t>(In + 8);
    const bool neg = se & 0x8000;
    const int e = se & 0x7FFF;
    double v;
    if (e == 0x7FFF) {
        // Shifting out the explicit integer bit leaves only fraction bits, and any of them set
        // means NaN.
        v = (mant << 1) ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    } else if (mant == 0) {
        v = 0;
    } else {
        // value = mant * 2^(e - 16383 - 63)
        v = std::ldexp(double(mant), e - 16383 - 63);
    }
    return neg ? -v : v;
}
