/*
 * Analyses an MPEG audio stream read through a TbyteReader. ReadFrom reads the ID3v2 and ID3v1
 * tags, which bound the audio. SearchBlock then scans a block after the ID3v2 tag, and failing
 * that one from the middle, for a frame header confirmed by a second valid header one frame length
 * later, and reads any Xing, Info or VBRI header in that frame. ComputeDuration derives duration
 * and bit rate from the VBR header's counts, from an optional frame-by-frame scan in
 * AccurateBitRate, or from the first frame's rate and the audio size. Each read starts with
 * ResetData, so only the file name and accuracy settings carry over from a previous file.
 */
#include "plugins/taggers/mpegtags/mpeg_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugins/taggers/common/tagger_io.h"

namespace {

// kbit/s by [MPEG-1 ? 0 : 1][layer ID][bit-rate index].
const int kBitRates[2][4][16] = {
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}}};

// Hz by [version ID][sampling-rate index].
const int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

}  // namespace

// Rejects bytes without the sync bits (first byte 0xFF, top three bits of the second set) and
// reserved version, layer, bit-rate, sampling-rate and emphasis codes, so BitRate and SampleRate
// are nonzero for any header that passes.
bool TMPEGframeHeader::IsValid(const uint8_t* b) {
    if (b[0] != 0xFF || b[1] < 0xE0) return false;
    if (((b[1] >> 3) & 3) == 1) return false;  // reserved version
    if (((b[1] >> 1) & 3) == 0) return false;  // reserved layer
    const int rate = b[2] >> 4;
    if (rate == 0 || rate == 15) return false;
    if (((b[2] >> 2) & 3) == 3) return false;
    if ((b[3] & 3) == 2) return false;
    return true;
}

// Does no validation, so call IsValid first; the pointer must have four readable bytes.
TMPEGframeHeader TMPEGframeHeader::Decode(const uint8_t* b) {
    TMPEGframeHeader h;
    h.VersionID = (b[1] >> 3) & 3;
    h.LayerID = (b[1] >> 1) & 3;
    h.ProtectionBit = b[1] & 1;
    h.BitRateIndex = b[2] >> 4;
    h.SampleRateIndex = (b[2] >> 2) & 3;
    h.Padding = (b[2] >> 1) & 1;
    h.PrivateBit = b[2] & 1;
    h.Mode = b[3] >> 6;
    h.ModeExtension = (b[3] >> 4) & 3;
    h.Copyright = (b[3] >> 3) & 1;
    h.Original = (b[3] >> 2) & 1;
    h.Emphasis = b[3] & 3;
    return h;
}

int TMPEGframeHeader::BitRate() const {
    // MPEG-2 and MPEG-2.5 share the second row; the masks keep every index in range even for a
    // default header.
    return kBitRates[VersionID == 3 ? 0 : 1][LayerID & 3][BitRateIndex & 15];
}

int TMPEGframeHeader::SampleRate() const { return kSampleRates[VersionID & 3][SampleRateIndex & 3]; }

int TMPEGframeHeader::Coefficient() const {
    if (LayerID == 3) return 48;
    if (LayerID == 2) return 144;
    return VersionID == 3 ? 144 : 72;
}

// Truncates by integer division: MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 /
// 44100 = 417 bytes, or 418 with padding. Zero when either table value is zero, which callers
// treat as no frame.
int TMPEGframeHeader::FrameLength() const {
    const int64_t rate = int64_t(BitRate()) * 1000;
    const int64_t sr = SampleRate();
    if (sr == 0 || rate == 0) return 0;
    // Layer I counts in four-byte slots.
    if (LayerID == 3) return int(4 * (12 * rate / sr) + 4 * Padding);
    return int(int64_t(Coefficient()) * rate / sr + Padding);
}

// Distance from the frame start to a Xing or Info header; it depends only on the version and on
// whether the stream is single channel.
int TMPEGframeHeader::VbrHeaderOffset() const {
    if (VersionID == 3) return Mode == 3 ? 21 : 36;
    return Mode == 3 ? 13 : 21;
}

// The file name and both accuracy settings are left untouched.
void TMPEGaudio::ResetData() {
    FFileSize = 0;
    FID3v1.ResetData();
    FID3v2.ResetData();
    FFrameFound = false;
    FFramePosition = 0;
    FFrameLength = 0;
    FFrame = TMPEGframeHeader();
    FNextFrame = TMPEGframeHeader();
    FVBR = TvbrData();
    FDuration = 0;
    FBitRate = 0;
    FIsVBR = false;
}

// Tries each offset up to length - kMinBlock and stops at the first header whose successor, one
// frame length on, is also valid. The pairing rejects stray 0xFF bytes in the data. The whole
// candidate frame plus four bytes must lie inside the block.
bool TMPEGaudio::SearchBlock(const uint8_t* block, int64_t length) {
    if (length < kMinBlock) return false;
    for (int64_t p = 0; p <= length - kMinBlock; ++p) {
        if (block[p] != 0xFF || !TMPEGframeHeader::IsValid(block + p)) continue;
        const TMPEGframeHeader h = TMPEGframeHeader::Decode(block + p);
        const int len = h.FrameLength();
        if (len <= 0 || p + len + 4 > length) continue;
        if (!TMPEGframeHeader::IsValid(block + p + len)) continue;
        FFrameFound = true;
        FFrame = h;
        FFramePosition = p;
        FFrameLength = len;
        FNextFrame = TMPEGframeHeader::Decode(block + p + len);
        // Xing (or LAME's Info) after the side information; VBRI at a fixed place.
        const int64_t x = p + h.VbrHeaderOffset();
        if (x + 8 <= length && (std::memcmp(block + x, "Xing", 4) == 0 ||
                                std::memcmp(block + x, "Info", 4) == 0)) {
            FVBR.Found = true;
            FVBR.ID = QString::fromLatin1(reinterpret_cast<const char*>(block + x), 4);
            // Flag bits 1, 2, 4 and 8 announce frame count, byte count, a 100-byte table and
            // quality, in that order. The offset moves past each announced field even when it is
            // cut off by the block end, so later fields stay in their places.
            const uint32_t flags = BigEndian32(block + x + 4);
            int64_t at = x + 8;
            if ((flags & 1) && at + 4 <= length) FVBR.Frames = BigEndian32(block + at);
            if (flags & 1) at += 4;
            if ((flags & 2) && at + 4 <= length) FVBR.Bytes = BigEndian32(block + at);
            if (flags & 2) at += 4;
            if (flags & 4) at += 100;
            if ((flags & 8) && at + 4 <= length) FVBR.Quality = int(BigEndian32(block + at));
        } else {
            // VBRI sits 36 bytes after the frame start for any version or mode. Its fields are a
            // 16-bit quality at +8, the byte count at +10 and the frame count at +14.
            const int64_t v = p + 36;
            if (v + 18 <= length && std::memcmp(block + v, "VBRI", 4) == 0) {
                FVBR.Found = true;
                FVBR.ID = QStringLiteral("VBRI");
                FVBR.Quality = BigEndian16(block + v + 8);
                FVBR.Bytes = BigEndian32(block + v + 10);
                FVBR.Frames = BigEndian32(block + v + 14);
            }
        }
        return true;
    }
    return false;
}

bool TMPEGaudio::ReadFromFile(const QString& fileName) {
    ResetData();
    FFileName = fileName;
    TfileSource file;
    if (!file.Open(fileName)) return false;
    TbyteReader reader(file);
    return ReadFrom(reader);
}

bool TMPEGaudio::ReadFrom(TbyteReader& reader) {
    ResetData();
    // The ID3v2 tag and the block of audio after it in one read when they fit
    // the reader's window; a larger tag is read as its frames are scanned.
    if (const uint8_t* h = reader.Peek(0, 10); h && std::memcmp(h, "ID3", 3) == 0) {
        // The synchsafe size plus the 10-byte header, and a 10-byte footer when flag 0x10 is set.
        const int64_t tag = int64_t(SynchsafeInt(h + 6)) + ((h[5] & 0x10) ? 20 : 10);
        if (tag + kBlockSize <= TbyteReader::kWindow) reader.ExtendFromStart(tag + kBlockSize);
    }
    // A failure reading either tag fails the whole read.
    if (!FID3v2.ReadFrom(reader) || !FID3v1.ReadFrom(reader)) return false;
    FFileSize = reader.Size();
    const int64_t start = FID3v2.Size();
    // Capped at what follows the ID3v2 tag; a tag that reaches the file end leaves nothing to
    // search.
    const int64_t first = std::min(kBlockSize, FFileSize - start);
    if (first > 0) {
        const uint8_t* block = reader.Peek(start, first);
        if (!block) return false;
        SearchBlock(block, first);
    }
    // Only tried when the first block was a full kBlockSize, so short files get a single search.
    if (!FFrameFound && first == kBlockSize) {
        // A second try in the middle of the audio.
        const int64_t middle = start + (FFileSize - start) / 2;
        const int64_t n = std::min(kBlockSize, FFileSize - middle);
        if (n > 0) {
            const uint8_t* block = reader.Peek(middle, n);
            if (!block) return false;
            SearchBlock(block, n);
        }
    }
    if (reader.Failed()) return false;
    // No frame is not an error. The reset also clears both tags read above; only the file size is
    // kept.
    if (!FFrameFound) {
        const int64_t size = FFileSize;
        ResetData();
        FFileSize = size;
        return true;
    }
    ComputeDuration(reader);
    return !reader.Failed();
}

int64_t TMPEGaudio::AudioSize() const {
    return std::max<int64_t>(0, FFileSize - FID3v2.Size() - (FID3v1.Exists() ? 128 : 0));
}

// Walks frame by frame from the audio start, stepping one byte past anything that is not a usable
// header. The first kFirstChunk bytes are scanned, and at the 17th frame the limit grows by
// scanLength, the share AccuracyLevel/255 of the audio. For example, level 10 on 5,100,000 bytes
// adds 200,000 bytes. After 16 frames the walk stops as soon as a frame's rate equals the running
// average. The average and lastRate are in bit/s.
bool TMPEGaudio::AccurateBitRate(TbyteReader& reader, int64_t& average, int& lastRate) const {
    const int64_t audio = AudioSize();
    if (audio <= 0) return false;
    const int64_t scanLength = int64_t(std::nearbyint(double(FAccuracyLevel) / 255.0 * double(audio)));
    const int64_t start = FID3v2.Size();
    const int64_t audioEnd = start + audio;
    int64_t limit = start + std::min(audio, kFirstChunk);
    int64_t sum = 0, count = 0;
    bool extended = false;
    lastRate = 0;
    int64_t pos = start;
    while (pos + 4 <= limit) {
        const uint8_t* b = reader.Peek(pos, 4);
        if (!b) break;
        if (b[0] == 0xFF && TMPEGframeHeader::IsValid(b)) {
            const TMPEGframeHeader h = TMPEGframeHeader::Decode(b);
            const int rate = h.BitRate() * 1000;
            const int len = h.FrameLength();
            if (rate > 0 && h.SampleRate() > 0 && len > 0) {
                sum += rate;
                ++count;
                lastRate = rate;
                if (count > 16 && rate == sum / count) break;  // constant rate
                if (count == 17 && !extended) {
                    limit = std::min(audioEnd, limit + scanLength);
                    extended = true;
                }
                pos += len;
                continue;
            }
        }
        ++pos;
    }
    if (count == 0) return false;
    average = sum / count;
    return average > 0;
}

void TMPEGaudio::ComputeDuration(TbyteReader& reader) {
    FDuration = 0;
    FBitRate = 0;
    FIsVBR = false;
    if (!FFrameFound) return;
    const int sampleRate = FFrame.SampleRate();
    if (sampleRate <= 0) return;
    // LAME's "Info" frame starts a constant-rate stream: it holds no audio, is
    // not in its frame count, and at low rates it is coded at a higher rate
    // than the stream. The frames after it carry the stream's rate.
    const bool info = FVBR.Found && FVBR.ID == u"Info";
    // Coefficient * 8 is samples per frame, so 1000 MPEG-1 Layer III frames at 44100 Hz last 1000
    // * 1152 / 44100 ≈ 26.1 s.
    if (FVBR.Found && FVBR.Frames > 0) {
        FDuration = double(FFrame.Coefficient()) * FVBR.Frames * 8.0 / sampleRate;
        if (info) {
            FBitRate = FNextFrame.BitRate();
            return;
        }
        // The average rate of the whole stream.
        // A byte count beyond the file's audio cannot be right: the audio then.
        const int64_t audio = std::max<int64_t>(0, AudioSize() - FFramePosition);
        const int64_t bytes =
            FVBR.Bytes > 0 && int64_t(FVBR.Bytes) <= AudioSize() ? int64_t(FVBR.Bytes) : audio;
        // Kilobits per second, rounded; a value too large for int gives 0.
        const double rate = FDuration > 0 ? std::nearbyint(double(bytes) * 8.0 / FDuration / 1000.0) : 0;
        FBitRate = rate < 2147483647.0 ? int(rate) : 0;
        FIsVBR = true;
        return;
    }
    // No need to measure a stream that says it is constant.
    if (FUseAccurateVBR && FAccuracyLevel > 0 && !info) {
        int64_t average = 0;
        int lastRate = 0;
        if (AccurateBitRate(reader, average, lastRate)) {
            // The average is in bit/s. The stream counts as variable when the last frame's rate
            // differs from the average, and the duration spreads the whole audio size over that
            // average.
            FBitRate = int(average / 1000);
            FIsVBR = lastRate != average;
            FDuration = double(AudioSize()) / double(average) * 8.0;
            return;
        }
    }
    // Assumes a constant rate over the bytes after the first frame, less the Info frame itself.
    // For example, 4,000,000 bytes at 128 kbit/s give 4,000,000 * 8 / 128000 = 250 s.
    const int64_t bytes =
        std::max<int64_t>(0, AudioSize() - FFramePosition - (info ? FFrameLength : 0));
    FBitRate = info ? FNextFrame.BitRate() : FFrame.BitRate();
    FDuration = FBitRate > 0 ? double(bytes) / FBitRate / 1000.0 * 8.0 : 0;
}
