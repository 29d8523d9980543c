// MPEG audio stream analysis: frame headers, VBR headers, duration and bit rate.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/mpegtags/mpeg_audio.h"
#include "tagger_fixtures.h"

using namespace fixtures;

namespace {

bool ReadBytes(TMPEGaudio& audio, const QByteArray& bytes) {
    TmemorySource source(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    TbyteReader reader(source);
    return audio.ReadFrom(reader);
}

TMPEGframeHeader Header(uint8_t b1, uint8_t b2, uint8_t b3) {
    const uint8_t b[4] = {0xFF, b1, b2, b3};
    return TMPEGframeHeader::Decode(b);
}

}  // namespace

TEST(MPEGaudio, FrameLengths) {
    struct Case {
        const char* name;
        uint8_t b1, b2;
        int length, bitRate, sampleRate;
    } cases[] = {
        {"MPEG-1 L3 128k 44.1k", 0xFB, 0x90, 417, 128, 44100},
        {"MPEG-1 L3 128k 44.1k padded", 0xFB, 0x92, 418, 128, 44100},
        {"MPEG-1 L3 320k 48k", 0xFB, 0xE4, 960, 320, 48000},
        {"MPEG-1 L2 384k 32k padded", 0xFD, 0xEA, 1729, 384, 32000},
        // Layer I counts four-byte slots: 4 x floor(12 x 64000 / 22050).
        {"MPEG-2 L1 64k 22.05k", 0xF7, 0x40, 136, 64, 22050},
        {"MPEG-2 L1 64k 22.05k padded", 0xF7, 0x42, 140, 64, 22050},
        {"MPEG-1 L1 448k 32k", 0xFF, 0xE8, 672, 448, 32000},
        {"MPEG-2 L3 64k 22.05k", 0xF3, 0x80, 208, 64, 22050},
        {"MPEG-2.5 L3 8k 8k", 0xE3, 0x18, 72, 8, 8000},
    };
    for (const Case& c : cases) {
        const TMPEGframeHeader h = Header(c.b1, c.b2, 0x00);
        EXPECT_EQ(h.FrameLength(), c.length) << c.name;
        EXPECT_EQ(h.BitRate(), c.bitRate) << c.name;
        EXPECT_EQ(h.SampleRate(), c.sampleRate) << c.name;
    }
}

TEST(MPEGaudio, HeaderValidity) {
    struct Case {
        uint8_t b0, b1, b2, b3;
        bool valid;
    } cases[] = {
        {0xFF, 0xFB, 0x90, 0x00, true},  {0xFE, 0xFB, 0x90, 0x00, false},
        {0xFF, 0xDB, 0x90, 0x00, false}, {0xFF, 0xEB, 0x90, 0x00, false},  // version 1
        {0xFF, 0xF9, 0x90, 0x00, false},  // layer 0
        {0xFF, 0xFB, 0x00, 0x00, false},  // free format
        {0xFF, 0xFB, 0xF0, 0x00, false},  // bad bit rate
        {0xFF, 0xFB, 0x9C, 0x00, false},  // sampling rate 3
        {0xFF, 0xFB, 0x90, 0x02, false},  // emphasis 2
        {0xFF, 0xFB, 0x90, 0xC3, true},
    };
    for (const Case& c : cases) {
        const uint8_t b[4] = {c.b0, c.b1, c.b2, c.b3};
        EXPECT_EQ(TMPEGframeHeader::IsValid(b), c.valid)
            << std::hex << int(c.b0) << " " << int(c.b1) << " " << int(c.b2) << " " << int(c.b3);
    }
}

TEST(MPEGaudio, XingInfoAndVbriHeaders) {
    struct Case {
        const char* name;
        QByteArray first;
        double duration;
        bool vbr;
    } cases[] = {
        {"Xing 1000 frames", XingFrame(3, 1000, 41 * 417), 26.1224, true},
        {"Info 1000 frames", XingFrame(3, 1000, 41 * 417, "Info"), 26.1224, false},
        // Without the frames flag the count is not there: the constant-rate figure.
        {"Xing without frames flag", XingFrame(2, 0, 41 * 417), 0, false},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = c.first + MpegFrames(40);
        TMPEGaudio audio;
        ASSERT_TRUE(ReadBytes(audio, bytes)) << c.name;
        ASSERT_TRUE(audio.FrameFound()) << c.name;
        EXPECT_TRUE(audio.VBR().Found) << c.name;
        const double expected = c.duration > 0 ? c.duration : bytes.size() * 8.0 / 128000.0;
        EXPECT_NEAR(audio.Duration(), expected, 0.001) << c.name;
        EXPECT_EQ(audio.IsVBR(), c.vbr) << c.name;
        if (c.duration > 0) {
            EXPECT_EQ(std::nearbyint(audio.Duration()), 26) << c.name;
            // A variable rate averages the stream; "Info" marks a constant one.
            const int rate = c.vbr ? int(std::nearbyint(41 * 417 * 8 / c.duration / 1000)) : 128;
            EXPECT_EQ(audio.BitRate(), rate) << c.name;
        }
    }
    // A byte count beyond the file: the rate of the audio that is there.
    TMPEGaudio odd;
    ASSERT_TRUE(ReadBytes(odd, XingFrame(3, 10, 0xFFFFFFFFu) + MpegFrames(10)));
    EXPECT_EQ(odd.BitRate(), int(std::nearbyint(11 * 417 * 8 / (11520.0 / 44100) / 1000)));

    // VBRI sits 32 bytes after the header.
    QByteArray vbri = MpegFrame();
    vbri.replace(36, 18, QByteArray("VBRI") + BE16(1) + BE16(0) + BE16(75) + BE32(400000) + BE32(2000));
    TMPEGaudio audio;
    ASSERT_TRUE(ReadBytes(audio, vbri + MpegFrames(10)));
    EXPECT_EQ(audio.VBR().ID, "VBRI");
    EXPECT_EQ(audio.VBR().Frames, 2000u);
    EXPECT_EQ(audio.VBR().Bytes, 400000u);
    EXPECT_NEAR(audio.Duration(), 1152.0 * 2000 / 44100, 0.001);
}

// LAME's "Info" frame counts the frames after it but its byte count takes it
// in: a constant-rate stream reports its frames' rate, never bytes over time.
// At low rates old encoders coded the Info frame at a higher rate than the
// stream (and at high rates at a lower one): the frames after it tell.
TEST(MPEGaudio, LameInfoAndXingStreams) {
    const Tlayer3Format mpeg1{3, 44100, false};
    const Tlayer3Format mpeg1At32k{3, 32000, false};
    const Tlayer3Format mpeg25Mono{0, 8000, true};
    const QByteArray v2 = Id3v2Tag(3, Frame23("TIT2", Latin1("T")), 64);
    struct Case {
        const char* name;
        Tlayer3Format format;
        int headerKbps;
        std::vector<int> kbps;
        int frames;
        const char* id;
        uint32_t flags;
        QByteArray tag;
        int bitRate;
        bool vbr;
    } cases[] = {
        // Two seconds as LAME 3.100 writes them: 78 frames after the Info frame.
        {"128k", mpeg1, 128, {128}, 78, "Info", 0x0F, {}, 128, false},
        {"128k after ID3v2", mpeg1, 128, {128}, 78, "Info", 0x0F, v2, 128, false},
        {"320k", mpeg1, 320, {320}, 78, "Info", 0x0F, {}, 320, false},
        {"320k after ID3v2", mpeg1, 320, {320}, 78, "Info", 0x0F, v2, 320, false},
        {"320k, Info at 128k", mpeg1, 128, {320}, 78, "Info", 0x0F, v2, 320, false},
        {"32k, Info at 128k", mpeg1At32k, 128, {32}, 56, "Info", 0x0F, {}, 32, false},
        {"MPEG-2.5 mono 8k, Info at 32k", mpeg25Mono, 32, {8}, 28, "Info", 0x0F, v2, 8, false},
        // Without a frame count the length comes from the frames after the Info frame.
        {"32k, Info at 128k, no count", mpeg1At32k, 128, {32}, 56, "Info", 0x0E, v2, 32, false},
        // A variable rate keeps the average over the stream: 41,168 bytes in 2.0376 s.
        {"VBR Xing 128k/192k", mpeg1, 128, {128, 192}, 78, "Xing", 0x0F, v2, 162, true},
    };
    for (const Case& c : cases) {
        const QByteArray bytes =
            c.tag + LameStream(c.format, c.headerKbps, c.kbps, c.frames, c.id, c.flags);
        const double seconds = double(c.frames) * c.format.SamplesPerFrame() / c.format.SampleRate;
        for (const int accuracy : {0, 32, 255}) {
            SCOPED_TRACE(std::string(c.name) + ", accuracy " + std::to_string(accuracy));
            TMPEGaudio audio;
            audio.SetUseAccurateVBR(accuracy > 0);
            audio.SetAccuracyLevel(uint8_t(accuracy));
            ASSERT_TRUE(ReadBytes(audio, bytes));
            ASSERT_TRUE(audio.FrameFound());
            EXPECT_EQ(audio.VBR().ID, c.id);
            EXPECT_EQ(audio.BitRate(), c.bitRate);
            EXPECT_EQ(audio.IsVBR(), c.vbr);
            EXPECT_NEAR(audio.Duration(), seconds, 0.001);
            EXPECT_EQ(std::nearbyint(audio.Duration()), 2);
            EXPECT_EQ(audio.SampleRate(), c.format.SampleRate);
            EXPECT_EQ(audio.Channels(), c.format.Mono ? 1 : 2);
        }
    }
}

TEST(MPEGaudio, ConstantRateDuration) {
    // 4,000,000 audio bytes at 128 kbit/s, between an ID3v2 and an ID3v1 tag.
    QByteArray audioBytes = MpegFrames(4000000 / 417 + 1).left(4000000);
    const QByteArray v2 = Id3v2Tag(3, Frame23("TIT2", Latin1("T")), 100);
    const QByteArray bytes = v2 + audioBytes + Id3v1Tag("x", "", "", "", "", 1, 2);
    TMPEGaudio audio;
    ASSERT_TRUE(ReadBytes(audio, bytes));
    EXPECT_EQ(audio.FramePosition(), 0);
    EXPECT_DOUBLE_EQ(audio.Duration(), 250.0);
    EXPECT_EQ(audio.BitRate(), 128);
    EXPECT_EQ(audio.SampleRate(), 44100);
    EXPECT_EQ(audio.Channels(), 2);
    EXPECT_EQ(audio.ID3v2().Title(), "T");
    EXPECT_TRUE(audio.ID3v1().Exists());
}

TEST(MPEGaudio, BlockSearchLimits) {
    TMPEGaudio audio;
    const QByteArray frames = MpegFrames(10);
    const QByteArray block = frames.left(1727);
    EXPECT_FALSE(audio.SearchBlock(reinterpret_cast<const uint8_t*>(block.constData()), block.size()));
    const QByteArray enough = frames.left(1728);
    EXPECT_TRUE(audio.SearchBlock(reinterpret_cast<const uint8_t*>(enough.constData()), enough.size()));

    // A full first block of noise: the middle of the audio is searched.
    QByteArray noisy = Zeros(40000) + MpegFrames(200);
    ASSERT_TRUE(ReadBytes(audio, noisy));
    EXPECT_TRUE(audio.FrameFound());
    // A short file of noise: no second search, no frame, no tags.
    QByteArray shortNoise = Zeros(3000) + Id3v1Tag("gone", "", "", "", "", 0, 1);
    ASSERT_TRUE(ReadBytes(audio, Id3v2Tag(3, Frame23("TIT2", Latin1("gone"))) + shortNoise));
    EXPECT_FALSE(audio.FrameFound());
    EXPECT_FALSE(audio.ID3v2().Exists());
    EXPECT_FALSE(audio.ID3v1().Exists());
    EXPECT_EQ(audio.Duration(), 0);
    EXPECT_EQ(audio.BitRate(), 0);
    EXPECT_EQ(audio.SampleRate(), 0);
}

TEST(MPEGaudio, AccurateMeasurement) {
    TMPEGaudio audio;
    audio.SetUseAccurateVBR(true);
    audio.SetAccuracyLevel(32);
    // Constant rate: the walk stops after 17 frames and reports the rate.
    ASSERT_TRUE(ReadBytes(audio, MpegFrames(300)));
    EXPECT_EQ(audio.BitRate(), 128);
    EXPECT_FALSE(audio.IsVBR());
    EXPECT_NEAR(audio.Duration(), 300 * 417 * 8.0 / 128000, 0.001);

    // Variable rate without a VBR header: the average of the frames walked.
    QByteArray vbr;
    for (int i = 0; i < 400; ++i) vbr += MpegFrame(i % 2 ? 0x90 : 0xB0);  // 128 and 192 kbit/s
    audio.SetAccuracyLevel(255);
    ASSERT_TRUE(ReadBytes(audio, vbr));
    EXPECT_TRUE(audio.IsVBR());
    EXPECT_EQ(audio.BitRate(), 160);
    EXPECT_NEAR(audio.Duration(), vbr.size() * 8.0 / 160000, 0.01);

    // The frame was only found in the middle and the walk finds none in the
    // first chunk: the constant-rate figure stands.
    const QByteArray late = Zeros(70000) + MpegFrames(200);
    audio.SetAccuracyLevel(1);
    ASSERT_TRUE(ReadBytes(audio, late));
    ASSERT_TRUE(audio.FrameFound());
    EXPECT_EQ(audio.BitRate(), 128);
    EXPECT_GT(audio.Duration(), 0);
}

TEST(MPEGaudio, FileSizesBeyondFourGigabytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.mp3");
    ASSERT_TRUE(WriteFile(path, MpegFrames(20)));
    const int64_t size = int64_t(5) * 1000 * 1000 * 1000;
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        if (::ftruncate(fd, off_t(size)) != 0) {
            ::close(fd);
            GTEST_SKIP() << "no sparse files here";
        }
        ::close(fd);
    }
    TMPEGaudio audio;
    ASSERT_TRUE(audio.ReadFromFile(path));
    EXPECT_EQ(audio.FileSize(), size);
    EXPECT_NEAR(audio.Duration(), double(size) * 8 / 128000, 0.01);
}

TEST(MPEGaudio, RealStreamsFromGStreamer) {
    if (!HaveGStreamerMp3()) GTEST_SKIP() << "gst-launch-1.0 missing";
    QTemporaryDir dir;
    struct Case {
        int rate, channels, kbps;
    } cases[] = {{44100, 2, 128}, {22050, 1, 64}, {48000, 2, 192}};
    for (const Case& c : cases) {
        // About three seconds of a tone.
        const int buffers = 3 * c.rate / 1024;
        const QByteArray mp3 = MakeMp3(dir.path(), buffers, c.rate, c.channels, c.kbps);
        ASSERT_FALSE(mp3.isEmpty()) << c.rate;
        const QString path = dir.filePath("tone.mp3");
        ASSERT_TRUE(WriteFile(path, Id3v2Tag(3, Frame23("TIT2", Latin1("Tone")), 300) + mp3 +
                                        Id3v1Tag("Tone", "", "", "", "", 1, 0)));
        for (bool accurate : {false, true}) {
            TMPEGaudio audio;
            audio.SetUseAccurateVBR(accurate);
            audio.SetAccuracyLevel(32);
            ASSERT_TRUE(audio.ReadFromFile(path));
            ASSERT_TRUE(audio.FrameFound()) << c.rate;
            EXPECT_EQ(audio.SampleRate(), c.rate);
            EXPECT_EQ(audio.Channels(), c.channels);
            EXPECT_EQ(audio.BitRate(), c.kbps) << c.rate << (accurate ? " accurate" : "");
            EXPECT_NEAR(audio.Duration(), 3.0, 0.2) << c.rate;
            EXPECT_EQ(audio.ID3v2().Title(), "Tone");
        }
    }
}
