/*
 * Reads a Monkey's Audio file through a TbyteReader. The code checks the leading "MAC " and
 * version, then parses one of two header layouts chosen by the version. It then looks at the end
 * of the file for an APE tag footer, and failing that for a 128-byte ID3v1 tag, to collect key and
 * value items. Duration and bit rate are derived from the header counts and the file size. Value
 * returns the first item matching a key, ignoring case.
 */
#include "plugins/taggers/apetags/ape_file.h"

#include <cmath>
#include <cstring>

#include "library/genres.h"
#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/common/tagger_text.h"

void TapeFile::Clear() {
    FValid = false;
    FHeader = Theader();
    FFileSize = 0;
    FItems.clear();
}

bool TapeFile::ReadFromFile(const QString& fileName) {
    // Cleared first, so a file that cannot be opened leaves an empty, invalid object.
    Clear();
    TfileSource file;
    if (!file.Open(fileName)) return false;
    TbyteReader reader(file);
    return ReadFrom(reader);
}

bool TapeFile::ReadFrom(TbyteReader& reader) {
    Clear();
    uint8_t id[6];
    // The first six bytes hold the four-byte marker and a little-endian 16-bit version.
    if (!reader.ReadExact(0, id, 6)) return false;
    if (std::memcmp(id, "MAC ", 4) != 0) return false;
    const int version = LittleEndian16(id + 4);
    FHeader.Version = version;
    if (version >= 3980) {
        // 52-byte descriptor (its own length at offset 8), then the 24-byte header.
        uint8_t d[52];
        if (!reader.ReadExact(0, d, 52)) return false;
        // The header follows the descriptor at its stated length, but never before byte 52: a
        // stated length of 40 still reads the header at 52.
        const int64_t descriptorBytes = std::max<int64_t>(52, LittleEndian32(d + 8));
        uint8_t h[24];
        if (!reader.ReadExact(descriptorBytes, h, 24)) return false;
        FHeader.CompressionLevel = LittleEndian16(h);
        FHeader.FormatFlags = LittleEndian16(h + 2);
        FHeader.BlocksPerFrame = LittleEndian32(h + 4);
        FHeader.FinalFrameBlocks = LittleEndian32(h + 8);
        FHeader.TotalFrames = LittleEndian32(h + 12);
        FHeader.BitsPerSample = LittleEndian16(h + 16);
        FHeader.Channels = LittleEndian16(h + 18);
        FHeader.SampleRate = LittleEndian32(h + 20);
    } else {
        uint8_t h[32];
        if (!reader.ReadExact(0, h, 32)) return false;
        FHeader.CompressionLevel = LittleEndian16(h + 6);
        FHeader.FormatFlags = LittleEndian16(h + 8);
        FHeader.Channels = LittleEndian16(h + 10);
        FHeader.SampleRate = LittleEndian32(h + 12);
        FHeader.TotalFrames = LittleEndian32(h + 24);
        FHeader.FinalFrameBlocks = LittleEndian32(h + 28);
        // The old layout stores no blocks per frame, so it follows from version and level: 3960
        // gives 294912, 3850 at level 4000 gives 73728, and 3850 at any other level gives 9216.
        // BitsPerSample stays 0 in this form.
        if (version >= 3950)
            FHeader.BlocksPerFrame = 294912;
        else if (version >= 3900 || (version >= 3800 && FHeader.CompressionLevel == 4000))
            FHeader.BlocksPerFrame = 73728;
        else
            FHeader.BlocksPerFrame = 9216;
    }
    // The file counts as valid once the header is read, whatever the tag holds; the return value
    // still reports a failed read anywhere, the tag included.
    FValid = true;
    ReadTag(reader);
    FFileSize = reader.Size();
    return !reader.Failed();
}

void TapeFile::ReadTag(TbyteReader& reader) {
    const int64_t size = reader.Size();
    if (size <= kFooterSize) return;
    const uint8_t* footer = reader.Peek(size - kFooterSize, kFooterSize);
    if (!footer) return;
    if (std::memcmp(footer, "APETAGEX", 8) == 0) {
        // The tag size counts the items and the footer.
        const int64_t tagSize = LittleEndian32(footer + 12);
        // With a size of 10000 and a tag size of 132, the items lie from byte 9868 up to the
        // footer at 9968.
        if (tagSize < kFooterSize || tagSize > size) return;
        const int64_t end = size - kFooterSize;
        int64_t pos = size - tagSize;
        // Each item is a 4-byte value size, 4-byte flags, a zero-terminated key looked for within
        // 256 bytes and never past the footer, then the value. The walk stops at a key with no
        // zero byte or a value that would run into the footer.
        while (pos + 8 < end) {
            uint8_t h[8];
            if (!reader.ReadExact(pos, h, 8)) return;
            const int64_t valueSize = LittleEndian32(h);
            const uint32_t flags = LittleEndian32(h + 4);
            // The key: up to its zero byte, inside the tag.
            const QByteArray keyArea = reader.Read(pos + 8, std::min<int64_t>(end - (pos + 8), 256));
            const qsizetype zero = keyArea.indexOf('\0');
            if (zero < 0) return;
            const int64_t valuePos = pos + 8 + zero + 1;
            if (valueSize > end - valuePos) return;
            pos = valuePos + valueSize;
            // pos has already moved past the item, so skipping one keeps the walk going. Items
            // with either flag bit in 6 set, or a value above kMaxValue bytes, are skipped.
            if ((flags & 6) != 0 || valueSize > kMaxValue) continue;
            const QByteArray value = reader.Read(valuePos, valueSize);
            FItems.push_back({DecodeFileText(keyArea.left(zero)),
                              DecodeFileText(BytesToZero(value.constData(), value.size()))});
        }
        // When an APE footer exists, no ID3v1 tag is looked for, even if no items were read.
        return;
    }
    if (size < 128) return;
    const uint8_t* tag = reader.Peek(size - 128, 128);
    if (!tag || std::memcmp(tag, "TAG", 3) != 0) return;
    // The ID3v1 fields are fixed-width byte ranges, cut at their first zero and trimmed on the
    // right. The last two bytes give the track number (0 gives "0") and the genre index.
    auto field = [tag](int offset, int width) {
        return TrimRightText(
            DecodeFileText(BytesToZero(reinterpret_cast<const char*>(tag + offset), width)));
    };
    FItems.push_back({QStringLiteral("Title"), field(3, 30)});
    FItems.push_back({QStringLiteral("Artist"), field(33, 30)});
    FItems.push_back({QStringLiteral("Album"), field(63, 30)});
    FItems.push_back({QStringLiteral("Year"), field(93, 4)});
    FItems.push_back({QStringLiteral("Comment"), field(97, 28)});
    FItems.push_back({QStringLiteral("Track"), QString::number(tag[126])});
    FItems.push_back({QStringLiteral("Genre"), Genres().GetGenreName(tag[127])});
}

uint64_t TapeFile::TotalBlocks() const {
    // With no frames, 0 is returned; otherwise TotalFrames - 1 would wrap around.
    if (FHeader.TotalFrames == 0) return 0;
    // At most (2^32 - 1)^2 + 2^32: fits 64 bits unsigned.
    return uint64_t(FHeader.FinalFrameBlocks) +
           uint64_t(FHeader.BlocksPerFrame) * (uint64_t(FHeader.TotalFrames) - 1);
}

int64_t TapeFile::DurationMs() const {
    if (FHeader.SampleRate == 0) return 0;
    // Three frames of 73728 blocks, with 1000 in the last, give 148456 blocks; at 44100 Hz that is
    // 3366.35 ms, rounded to 3366.
    const double ms = std::nearbyint(double(TotalBlocks()) / FHeader.SampleRate * 1000.0);
    return ms < 9.0e18 ? int64_t(ms) : int64_t(9.0e18);
}

int TapeFile::BitRate() const {
    const int64_t ms = DurationMs();
    if (ms <= 0) return 0;
    // Bits per millisecond equal kbit/s: 1000000 bytes over 3366 ms gives 2376.7, rounded to 2377.
    // A result too large for int gives 0.
    const double rate = std::nearbyint(double(FFileSize) * 8.0 / double(ms));
    return rate < 2147483647.0 ? int(rate) : 0;
}

QString TapeFile::Value(const QString& key) const {
    for (const Titem& item : FItems)
        if (item.Key.compare(key, Qt::CaseInsensitive) == 0) return item.Value;
    return {};
}
