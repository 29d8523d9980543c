#pragma once
// Little-endian readers and writers over byte buffers. The reader checks
// every length against the bytes that remain: a read past the end fails
// (and stays failed) instead of reading garbage.
#include <QByteArray>
#include <QString>
#include <cstdint>

class TbinaryWriter {
public:
    explicit TbinaryWriter(QByteArray& Out) : FOut(Out) {}
    void WriteBytes(const char* Data, qsizetype Size) { FOut.append(Data, Size); }
    void WriteBytes(const QByteArray& Data) { FOut.append(Data); }
    void WriteUInt8(uint8_t V) { FOut.append(char(V)); }
    void WriteInt16(int16_t V);
    void WriteInt32(int32_t V);
    void WriteInt64(int64_t V);
    void WriteDouble(double V);
    // A double as the 10 bytes of an 80-bit extended float.
    void WriteExtended(double V);
    qsizetype Size() const { return FOut.size(); }

private:
    QByteArray& FOut;
};

class TbinaryReader {
public:
    TbinaryReader(const char* Data, qsizetype Size) : FData(Data), FSize(Size) {}
    // The reader keeps a pointer into Data, which must outlive it.
    explicit TbinaryReader(const QByteArray& Data) : FData(Data.constData()), FSize(Data.size()) {}
    explicit TbinaryReader(QByteArray&&) = delete;

    bool Ok() const { return FOk; }
    qsizetype Position() const { return FPos; }
    qsizetype Remaining() const { return FOk ? FSize - FPos : 0; }
    bool AtEnd() const { return Remaining() == 0; }
    // The bytes at the read position (Remaining() of them), for readers
    // that look at them in place and then Skip.
    const char* Current() const { return FData + FPos; }
    // Marks the reader failed (a caller found the data malformed).
    void Fail() { FOk = false; }

    bool ReadBytes(qsizetype Count, QByteArray& Out);
    bool Skip(qsizetype Count);
    bool ReadUInt8(uint8_t& V);
    bool ReadInt16(int16_t& V);
    bool ReadInt32(int32_t& V);
    bool ReadInt64(int64_t& V);
    bool ReadDouble(double& V);
    // An 80-bit extended float as a double (out-of-range values become
    // infinities, tiny ones zero).
    bool ReadExtended(double& V);
    // Peeks at the next byte without consuming it.
    bool PeekUInt8(uint8_t& V) const;

private:
    const char* FData;
    qsizetype FSize;
    qsizetype FPos = 0;
    bool FOk = true;
};

// The 80-bit extended layout: 64-bit mantissa with explicit integer bit,
// 15-bit exponent biased by 16383, sign.
void DoubleToExtended(double V, unsigned char Out[10]);
double ExtendedToDouble(const unsigned char In[10]);
