#pragma once
// MPEG audio stream analysis: finds the first frame of the stream, reads a
// Xing, Info or VBRI header, and derives sampling rate, channels, duration and
// bit rate. Reads the file's ID3v2 and ID3v1 tags first, since they bound
// the audio data.
#include <QString>
#include <cstdint>

#include "plugins/taggers/mpegtags/id3v1.h"
#include "plugins/taggers/mpegtags/id3v2.h"

class TbyteReader;

// The decoded fields of a four-byte MPEG audio frame header.
struct TMPEGframeHeader {
    int VersionID = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int LayerID = 0;    // 3 Layer I, 2 Layer II, 1 Layer III
    int BitRateIndex = 0;
    int SampleRateIndex = 0;
    int Padding = 0;
    int Mode = 0;  // 3 single channel
    bool ProtectionBit = false;
    bool PrivateBit = false;
    bool Copyright = false;
    bool Original = false;
    int ModeExtension = 0;
    int Emphasis = 0;

    static bool IsValid(const uint8_t* b);
    static TMPEGframeHeader Decode(const uint8_t* b);
    int BitRate() const;     // kbit/s
    int SampleRate() const;  // Hz
    int Coefficient() const;  // samples per frame / 8
    int FrameLength() const;  // bytes
    int Channels() const { return Mode == 3 ? 1 : 2; }
    int VbrHeaderOffset() const;
};

class TMPEGaudio {
public:
    static constexpr int64_t kBlockSize = 3458;
    static constexpr int64_t kMinBlock = 1728;
    static constexpr int64_t kFirstChunk = 32768;

    struct TvbrData {
        bool Found = false;
        QString ID;  // "Xing", "Info" or "VBRI"
        uint32_t Frames = 0;
        uint32_t Bytes = 0;
        int Quality = 0;
    };

    TMPEGaudio() = default;
    void ResetData();

    // False when the file cannot be opened or read.
    bool ReadFromFile(const QString& fileName);
    bool ReadFrom(TbyteReader& reader);

    // Searches a block for two consecutive valid frame headers. Also reads
    // the VBR header of the frame found.
    bool SearchBlock(const uint8_t* block, int64_t length);

    TID3v1& ID3v1() { return FID3v1; }
    TID3v2& ID3v2() { return FID3v2; }
    const TID3v1& ID3v1() const { return FID3v1; }
    const TID3v2& ID3v2() const { return FID3v2; }

    int64_t FileSize() const { return FFileSize; }
    bool FrameFound() const { return FFrameFound; }
    int64_t FramePosition() const { return FFramePosition; }  // within the block searched
    int FrameLength() const { return FFrameLength; }
    const TMPEGframeHeader& Frame() const { return FFrame; }
    const TvbrData& VBR() const { return FVBR; }

    int SampleRate() const { return FFrameFound ? FFrame.SampleRate() : 0; }
    int Channels() const { return FFrameFound ? FFrame.Channels() : 0; }
    // Duration in seconds and the bit rate (kbit/s) that goes with it,
    // computed by the read with the settings in force then.
    double Duration() const { return FDuration; }
    int BitRate() const { return FBitRate; }
    bool IsVBR() const { return FIsVBR; }

    uint8_t AccuracyLevel() const { return FAccuracyLevel; }
    void SetAccuracyLevel(uint8_t level) { FAccuracyLevel = level; }
    bool UseAccurateVBR() const { return FUseAccurateVBR; }
    void SetUseAccurateVBR(bool value) { FUseAccurateVBR = value; }

private:
    int64_t AudioSize() const;
    void ComputeDuration(TbyteReader& reader);
    bool AccurateBitRate(TbyteReader& reader, int64_t& average, int& lastRate) const;

    QString FFileName;
    int64_t FFileSize = 0;
    TID3v1 FID3v1;
    TID3v2 FID3v2;
    bool FFrameFound = false;
    int64_t FFramePosition = 0;
    int FFrameLength = 0;
    TMPEGframeHeader FFrame;
    TMPEGframeHeader FNextFrame;  // the frame after the first
    TvbrData FVBR;
    double FDuration = 0;
    int FBitRate = 0;
    bool FIsVBR = false;
    uint8_t FAccuracyLevel = 10;
    bool FUseAccurateVBR = false;
};
