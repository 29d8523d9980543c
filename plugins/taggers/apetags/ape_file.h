#pragma once
// A Monkey's Audio file: its header (old form before version 3.98, new form
// after) for the stream values, and its APE tag (or an ID3v1 tag) for the
// tag values.
#include <QString>
#include <cstdint>
#include <vector>

class TbyteReader;

class TapeFile {
public:
    static constexpr int64_t kMaxValue = 8191;
    static constexpr int kFooterSize = 32;

    struct Titem {
        QString Key;
        QString Value;
    };

    // Header fields of the form in use.
    struct Theader {
        int Version = 0;
        int CompressionLevel = 0;
        int FormatFlags = 0;
        uint32_t BlocksPerFrame = 0;
        uint32_t FinalFrameBlocks = 0;
        uint32_t TotalFrames = 0;
        int BitsPerSample = 0;
        int Channels = 0;
        uint32_t SampleRate = 0;
    };

    void Clear();
    // The valid flag: the file starts with "MAC ". Errors give false.
    bool ReadFromFile(const QString& fileName);
    bool ReadFrom(TbyteReader& reader);

    bool Valid() const { return FValid; }
    const Theader& Header() const { return FHeader; }
    int64_t FileSize() const { return FFileSize; }
    uint64_t TotalBlocks() const;
    int64_t DurationMs() const;
    int BitRate() const;  // kbit/s

    const std::vector<Titem>& Items() const { return FItems; }
    // The value of the first item whose key equals key ignoring case.
    QString Value(const QString& key) const;

private:
    void ReadTag(TbyteReader& reader);

    bool FValid = false;
    Theader FHeader;
    int64_t FFileSize = 0;
    std::vector<Titem> FItems;
};
