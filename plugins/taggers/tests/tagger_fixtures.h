#pragma once
// Byte writers for tag and stream fixtures, and real MPEG audio made with
// GStreamer. Shared by the tagger tests and the tagger benchmark.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace fixtures {

inline QByteArray BE32(uint32_t v) {
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}
inline QByteArray BE64(uint64_t v) { return BE32(uint32_t(v >> 32)) + BE32(uint32_t(v)); }
inline QByteArray BE16(uint16_t v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); }
inline QByteArray LE32(uint32_t v) {
    QByteArray b(4, '\0');
    b[0] = char(v);
    b[1] = char(v >> 8);
    b[2] = char(v >> 16);
    b[3] = char(v >> 24);
    return b;
}
inline QByteArray LE16(uint16_t v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }
inline QByteArray Synchsafe(uint32_t v) {
    QByteArray b(4, '\0');
    b[0] = char((v >> 21) & 0x7F);
    b[1] = char((v >> 14) & 0x7F);
    b[2] = char((v >> 7) & 0x7F);
    b[3] = char(v & 0x7F);
    return b;
}
inline QByteArray Bytes(const char* s) { return QByteArray(s); }
inline QByteArray Zeros(qsizetype n) { return QByteArray(n, '\0'); }

// ---- ID3v2
inline QByteArray Frame23(const char* id, const QByteArray& data, uint8_t status = 0,
                          uint8_t format = 0) {
    return QByteArray(id, 4) + BE32(uint32_t(data.size())) + char(status) + char(format) + data;
}
inline QByteArray Frame24(const char* id, const QByteArray& data, uint8_t status = 0,
                          uint8_t format = 0) {
    return QByteArray(id, 4) + Synchsafe(uint32_t(data.size())) + char(status) + char(format) +
           data;
}
inline QByteArray Frame22(const char* id, const QByteArray& data) {
    const uint32_t n = uint32_t(data.size());
    return QByteArray(id, 3) + char(n >> 16) + char(n >> 8) + char(n) + data;
}
// Header, frames and zero padding; the size field counts frames and padding.
inline QByteArray Id3v2Tag(int version, const QByteArray& frames, int padding = 0,
                           uint8_t flags = 0) {
    return QByteArray("ID3", 3) + char(version) + char(0) + char(flags) +
           Synchsafe(uint32_t(frames.size() + padding)) + frames + Zeros(padding);
}
inline QByteArray Latin1(const char* text) { return QByteArray(1, '\0') + QByteArray(text); }
inline QByteArray Utf8(const QString& text) { return QByteArray(1, '\x03') + text.toUtf8(); }
// Encoding 1 with a byte-order mark in the given order.
inline QByteArray Utf16(const QString& text, bool bigEndian = false) {
    QByteArray b(1, '\x01');
    b += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (bigEndian) {
            b += char(u >> 8);
            b += char(u & 0xFF);
        } else {
            b += char(u & 0xFF);
            b += char(u >> 8);
        }
    }
    return b;
}
inline QByteArray Utf16BE(const QString& text) {
    QByteArray b(1, '\x02');
    for (QChar c : text) {
        b += char(c.unicode() >> 8);
        b += char(c.unicode() & 0xFF);
    }
    return b;
}
// COMM data in encoding 0.
inline QByteArray Comment(const char* description, const char* text, const char* lang = "eng") {
    return QByteArray(1, '\0') + QByteArray(lang, 3) + QByteArray(description) + '\0' +
           QByteArray(text);
}

// ---- ID3v1
inline QByteArray Id3v1Tag(const char* title, const char* artist, const char* album,
                           const char* year, const char* comment, int track, int genre) {
    QByteArray t = Zeros(128);
    auto put = [&t](int at, const char* s, int width) {
        const QByteArray b(s);
        for (int i = 0; i < width && i < b.size(); ++i) t[at + i] = b[i];
    };
    put(0, "TAG", 3);
    put(3, title, 30);
    put(33, artist, 30);
    put(63, album, 30);
    put(93, year, 4);
    put(97, comment, track > 0 ? 28 : 30);
    if (track > 0) {
        t[125] = 0;
        t[126] = char(track);
    }
    t[127] = char(genre);
    return t;
}

// ---- MPEG audio
// MPEG-1 Layer III, 44100 Hz, stereo; bit-rate index 9 = 128 kbit/s (417 bytes).
inline QByteArray MpegFrame(uint8_t b2 = 0x90, uint8_t b3 = 0x00, uint8_t b1 = 0xFB) {
    static const int rates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    const int padding = (b2 >> 1) & 1;
    const int length = 144 * rates[b2 >> 4] * 1000 / 44100 + padding;
    QByteArray f = Zeros(length);
    f[0] = char(0xFF);
    f[1] = char(b1);
    f[2] = char(b2);
    f[3] = char(b3);
    return f;
}
inline QByteArray MpegFrames(int count, uint8_t b2 = 0x90) {
    QByteArray out;
    const QByteArray f = MpegFrame(b2);
    for (int i = 0; i < count; ++i) out += f;
    return out;
}
// A first frame holding a Xing (or Info) header after the stereo side information.
inline QByteArray XingFrame(uint32_t flags, uint32_t frames, uint32_t bytes,
                            const char* id = "Xing") {
    QByteArray f = MpegFrame();
    QByteArray x = QByteArray(id, 4) + BE32(flags);
    if (flags & 1) x += BE32(frames);
    if (flags & 2) x += BE32(bytes);
    f.replace(36, x.size(), x);
    return f;
}

// Layer III streams of any version, laid out as LAME writes them.
struct Tlayer3Format {
    int VersionID = 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int SampleRate = 44100;
    bool Mono = false;

    int Coefficient() const { return VersionID == 3 ? 144 : 72; }
    int SamplesPerFrame() const { return Coefficient() * 8; }
    int VbrHeaderOffset() const {
        if (VersionID == 3) return Mono ? 21 : 36;
        return Mono ? 13 : 21;
    }
    // One zero-filled frame; kbps must be in the version's table.
    QByteArray Frame(int kbps, bool padded) const {
        static const int mpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        static const int mpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        static const int rates[4][3] = {
            {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
        const int* table = VersionID == 3 ? mpeg1 : mpeg2;
        int rateIndex = 0, srIndex = 0;
        for (int i = 1; i < 15; ++i)
            if (table[i] == kbps) rateIndex = i;
        for (int i = 0; i < 3; ++i)
            if (rates[VersionID][i] == SampleRate) srIndex = i;
        QByteArray f = Zeros(Coefficient() * kbps * 1000 / SampleRate + (padded ? 1 : 0));
        f[0] = char(0xFF);
        f[1] = char(0xE0 | (VersionID << 3) | (1 << 1) | 1);  // Layer III, no CRC
        f[2] = char((rateIndex << 4) | (srIndex << 2) | (padded ? 2 : 0));
        f[3] = char(Mono ? 0xC0 : 0x00);
        return f;
    }
};

// A stream whose first frame, coded at headerKbps, holds a Xing-style header
// (id "Info" for a constant rate, "Xing" for a variable one): the count of the
// frames after it, the byte count of the whole stream, a table of contents
// and a quality (the header must fit in that frame). Then `frames` audio
// frames at the rates given in turn, padded so that each rate is kept exactly.
inline QByteArray LameStream(const Tlayer3Format& format, int headerKbps,
                             const std::vector<int>& kbps, int frames, const char* id = "Info",
                             uint32_t flags = 0x0F) {
    QByteArray audio;
    int64_t remainder = 0;
    for (int i = 0; i < frames; ++i) {
        const int rate = kbps[size_t(i) % kbps.size()];
        remainder += int64_t(format.Coefficient()) * rate * 1000 % format.SampleRate;
        const bool padded = remainder >= format.SampleRate;
        if (padded) remainder -= format.SampleRate;
        audio += format.Frame(rate, padded);
    }
    QByteArray first = format.Frame(headerKbps, false);
    QByteArray x = QByteArray(id, 4) + BE32(flags);
    if (flags & 1) x += BE32(uint32_t(frames));
    if (flags & 2) x += BE32(uint32_t(first.size() + audio.size()));
    if (flags & 4) x += QByteArray(100, '\x10');
    if (flags & 8) x += BE32(57);
    first.replace(format.VbrHeaderOffset(), x.size(), x);
    return first + audio;
}

// ---- MP4 atoms
inline QByteArray Atom(const char* type, const QByteArray& body) {
    return BE32(uint32_t(8 + body.size())) + QByteArray(type, 4) + body;
}
// Type given as bytes so that 0xA9 fits.
inline QByteArray AtomT(const QByteArray& type, const QByteArray& body) {
    return BE32(uint32_t(8 + body.size())) + type.left(4) + body;
}
inline QByteArray DataAtom(uint32_t dataType, const QByteArray& value) {
    return Atom("data", BE32(dataType) + Zeros(4) + value);
}
inline QByteArray Mvhd(uint32_t scale, uint64_t duration, int version = 0) {
    QByteArray body(1, char(version));
    body += Zeros(3);
    if (version == 1)
        body += Zeros(16) + BE32(scale) + BE64(duration);
    else
        body += Zeros(8) + BE32(scale) + BE32(uint32_t(duration));
    body += Zeros(80);
    return Atom("mvhd", body);
}
inline QByteArray ItemText(const char* type, const QString& text) {
    return AtomT(QByteArray(type), DataAtom(1, text.toUtf8()));
}
// ftyp, then moov with mvhd and udta/meta/ilst holding the items.
inline QByteArray Mp4File(const QByteArray& items, const QByteArray& mvhd = Mvhd(1000, 250000)) {
    const QByteArray ilst = Atom("ilst", items);
    const QByteArray meta = Atom("meta", Zeros(4) + Atom("hdlr", Zeros(25)) + ilst);
    return Atom("ftyp", Bytes("M4A ") + Zeros(4)) + Atom("moov", mvhd + Atom("udta", meta));
}

// ---- Monkey's Audio
inline QByteArray ApeNewHeader(int version, uint32_t blocksPerFrame, uint32_t finalBlocks,
                               uint32_t totalFrames, int channels, uint32_t sampleRate) {
    QByteArray d = Bytes("MAC ") + LE16(uint16_t(version)) + LE16(0) + LE32(52) + LE32(24) +
                   Zeros(20) + Zeros(16);
    d += LE16(2000) + LE16(0) + LE32(blocksPerFrame) + LE32(finalBlocks) + LE32(totalFrames) +
         LE16(16) + LE16(uint16_t(channels)) + LE32(sampleRate);
    return d;
}
inline QByteArray ApeOldHeader(int version, int compression, int channels, uint32_t sampleRate,
                               uint32_t totalFrames, uint32_t finalBlocks) {
    return Bytes("MAC ") + LE16(uint16_t(version)) + LE16(uint16_t(compression)) + LE16(0) +
           LE16(uint16_t(channels)) + LE32(sampleRate) + LE32(0) + LE32(0) + LE32(totalFrames) +
           LE32(finalBlocks);
}
inline QByteArray ApeItem(const char* key, const QByteArray& value, uint32_t flags = 0) {
    return LE32(uint32_t(value.size())) + LE32(flags) + QByteArray(key) + '\0' + value;
}
// Items followed by the footer; the footer's size counts items and footer.
inline QByteArray ApeTag(const QByteArray& items, int count, int64_t sizeOverride = -1) {
    const uint32_t size = sizeOverride >= 0 ? uint32_t(sizeOverride) : uint32_t(items.size() + 32);
    return items + Bytes("APETAGEX") + LE32(2000) + LE32(size) + LE32(uint32_t(count)) + LE32(0) +
           Zeros(8);
}

// ---- files
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While alive, no write may make a file larger than the limit (works for
// root too, unlike permissions): writes past it fail.
class TfileSizeLimit {
public:
    explicit TfileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = FOld;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~TfileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TfileSizeLimit(const TfileSizeLimit&) = delete;
    TfileSizeLimit& operator=(const TfileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

// True when GStreamer can make MP3 audio here.
inline bool HaveGStreamerMp3() {
    return !QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")).isEmpty();
}
// Real MPEG audio: buffers of 1024 samples of a test tone, encoded at a
// constant bit rate. Returns the stream's bytes (empty on failure).
inline QByteArray MakeMp3(const QString& dir, int buffers, int rate, int channels, int kbps) {
    const QString out = dir + QStringLiteral("/gst_%1_%2_%3_%4.mp3")
                                  .arg(buffers).arg(rate).arg(channels).arg(kbps);
    if (!QFile::exists(out)) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("gst-launch-1.0"),
                {QStringLiteral("-q"), QStringLiteral("audiotestsrc"),
                 QStringLiteral("num-buffers=%1").arg(buffers),
                 QStringLiteral("samplesperbuffer=1024"), QStringLiteral("!"),
                 QStringLiteral("audio/x-raw,rate=%1,channels=%2").arg(rate).arg(channels),
                 QStringLiteral("!"), QStringLiteral("lamemp3enc"),
                 QStringLiteral("target=bitrate"), QStringLiteral("cbr=true"),
                 QStringLiteral("bitrate=%1").arg(kbps), QStringLiteral("!"),
                 QStringLiteral("filesink"), QStringLiteral("location=%1").arg(out)});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    }
    return ReadFile(out);
}

}  // namespace fixtures
