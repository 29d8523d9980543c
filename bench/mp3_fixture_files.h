#pragma once
// The MP3 files the tag-reading benchmarks read: each with an ID3v2.3 tag of
// a dozen frames (a 2,000-byte picture among them, 1 KB of padding), one
// second of real MPEG audio and an ID3v1 tag.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "plugins/taggers/tests/tagger_fixtures.h"

namespace mp3fixture {

// One second of MPEG audio; synthetic frames when GStreamer cannot encode.
inline QByteArray Audio(const QString& workDir) {
    using namespace fixtures;
    QByteArray mp3 = HaveGStreamerMp3() ? MakeMp3(workDir, 44100 / 1024, 44100, 2, 128) : QByteArray();
    return mp3.isEmpty() ? MpegFrames(38) : mp3;
}

// The bytes of file number I.
inline QByteArray FileBytes(int i, const QByteArray& audio) {
    using namespace fixtures;
    const QByteArray n = QByteArray::number(i);
    const QByteArray frames =
        Frame23("TIT2", Latin1("Title " + n)) +
        Frame23("TPE1", Latin1("Artist " + QByteArray::number(i % 97))) +
        Frame23("TALB", Latin1("Album " + QByteArray::number(i % 211))) +
        Frame23("TRCK", Latin1(QByteArray::number(i % 14 + 1) + "/14")) +
        Frame23("TYER", Latin1("1999")) + Frame23("TCON", Latin1("(17)")) +
        Frame23("COMM", Comment("", "A comment")) +
        Frame23("TCOM", Utf16(QString::fromUtf8("Cömposer"))) + Frame23("TENC", Latin1("LAME")) +
        Frame23("TXXX", Latin1("replaygain_track_gain") + '\0' + "-6.54 dB") +
        Frame23("APIC", Latin1("image/jpeg") + '\0' + char(3) + '\0' + QByteArray(2000, 'P'));
    return Id3v2Tag(3, frames, 1024) + audio +
           Id3v1Tag("Title", "Artist", "Album", "1999", "", i % 14 + 1, 17);
}

// Writes Count files "trackNNNNN.mp3" into Dir; their names (UTF-8).
inline std::vector<QByteArray> WriteFiles(const QString& dir, int count) {
    QTemporaryDir work;  // the encoder's file stays out of Dir
    const QByteArray audio = Audio(work.isValid() ? work.path() : dir);
    std::vector<QByteArray> files;
    files.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString path = dir + QStringLiteral("/track%1.mp3").arg(i, 5, 10, QChar('0'));
        fixtures::WriteFile(path, FileBytes(i, audio));
        files.push_back(path.toUtf8());
    }
    return files;
}

}  // namespace mp3fixture
