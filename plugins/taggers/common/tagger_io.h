#pragma once
// Byte sources for the tag readers: a file read with 64-bit positions, or a
// block of memory (fuzzing and tests), behind one windowed reader that never
// holds more than a bounded part of the source in memory.
#include <QByteArray>
#include <QString>
#include <cstdint>

class TbyteSource {
public:
    virtual ~TbyteSource() = default;
    virtual int64_t Size() const = 0;
    // Reads up to n bytes at pos. Returns the count read (0 at the end), -1 on error.
    virtual int64_t ReadAt(int64_t pos, void* buffer, int64_t n) = 0;
};

class TfileSource : public TbyteSource {
public:
    TfileSource() = default;
    ~TfileSource() override;
    TfileSource(const TfileSource&) = delete;
    TfileSource& operator=(const TfileSource&) = delete;
    // Opens an existing regular file for reading; false when it cannot.
    bool Open(const QString& fileName);
    void Close();
    bool IsOpen() const { return FFd >= 0; }
    int64_t Size() const override { return FSize; }
    int64_t ReadAt(int64_t pos, void* buffer, int64_t n) override;

private:
    int FFd = -1;
    int64_t FSize = 0;
};

class TmemorySource : public TbyteSource {
public:
    TmemorySource(const uint8_t* data, size_t size) : FData(data), FSize(int64_t(size)) {}
    int64_t Size() const override { return FSize; }
    int64_t ReadAt(int64_t pos, void* buffer, int64_t n) override;

private:
    const uint8_t* FData;
    int64_t FSize;
};

// Reads through a window of the source. Peek hands out a pointer into the
// window, valid until the next call; requests are bounded by the window size.
// A miss reads what was asked and a little more (kReadAhead), so a reader
// that walks a file reads what it walks, not whole windows.
class TbyteReader {
public:
    static constexpr int64_t kWindow = 64 * 1024;
    static constexpr int64_t kReadAhead = 8 * 1024;

    explicit TbyteReader(TbyteSource& source) : FSource(source), FSize(source.Size()) {}
    int64_t Size() const { return FSize; }
    // True after a read error of the source (not after reaching its end).
    bool Failed() const { return FFailed; }

    // n bytes at pos (n <= kWindow); nullptr when fewer remain or on error.
    const uint8_t* Peek(int64_t pos, int64_t n);
    // Copies n bytes at pos; false when fewer remain or on error.
    bool ReadExact(int64_t pos, void* buffer, int64_t n);
    // The same, but bytes outside the window are read straight from the
    // source and the window is kept (a small read far from the rest).
    bool ReadExactAside(int64_t pos, void* buffer, int64_t n);
    // Makes the window hold [0, end) (end bounded by kWindow and the size),
    // reading only what it lacks: the start of a file in one piece.
    void ExtendFromStart(int64_t end);
    // Up to n bytes at pos (fewer at the end of the source).
    QByteArray Read(int64_t pos, int64_t n);

private:
    bool Fill(int64_t pos, int64_t n);

    TbyteSource& FSource;
    int64_t FSize;
    bool FFailed = false;
    QByteArray FWindow;
    int64_t FWindowPos = 0;
};

// Big- and little-endian numbers from raw bytes.
inline uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint64_t BigEndian64(const uint8_t* p) {
    return (uint64_t(BigEndian32(p)) << 32) | BigEndian32(p + 4);
}
inline uint32_t BigEndian24(const uint8_t* p) {
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
inline uint16_t BigEndian16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t LittleEndian32(const uint8_t* p) {
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}
inline uint16_t LittleEndian16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Four 7-bit groups (the ID3v2 "synchsafe" integer).
inline uint32_t SynchsafeInt(const uint8_t* p) {
    return (uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) |
           (uint32_t(p[2] & 0x7F) << 7) | (p[3] & 0x7F);
}
