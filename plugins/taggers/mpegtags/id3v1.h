#pragma once
// The 128-byte ID3v1 tag (versions 1.0 and 1.1) at the end of an audio file.
#include <QByteArray>
#include <QString>
#include <cstdint>

class TbyteReader;

class TID3v1 {
public:
    static constexpr int kTagSize = 128;

    TID3v1() { ResetData(); }
    void ResetData();

    // Resets, then reads the tag. False when the file cannot be opened or read
    // or is shorter than a tag; true otherwise, also without a tag.
    bool ReadFromFile(const QString& fileName);
    bool ReadFrom(TbyteReader& reader);
    // Parses the last 128 bytes of a file.
    void ReadFromBytes(const uint8_t* tag);

    // Writes the fields as the file's tag: an existing tag is overwritten in
    // place, else the tag is appended. A failed write leaves the file as it was.
    bool SaveToFile(const QString& fileName) const;
    // Cuts an existing tag off the file.
    bool RemoveFromFile(const QString& fileName) const;
    // The 128 bytes SaveToFile writes.
    QByteArray TagBytes() const;

    bool Exists() const { return FExists; }
    int Version() const { return FVersion; }  // 1 = 1.0, 2 = 1.1
    QString Title() const { return FTitle; }
    QString Artist() const { return FArtist; }
    QString Album() const { return FAlbum; }
    QString Year() const { return FYear; }
    QString Comment() const { return FComment; }
    uint8_t Track() const { return FTrack; }
    uint8_t Genre() const { return FGenre; }

    // Each text is right-trimmed and cut to its field's width in bytes.
    void SetTitle(const QString& value);
    void SetArtist(const QString& value);
    void SetAlbum(const QString& value);
    void SetYear(const QString& value);
    void SetComment(const QString& value);
    void SetTrack(uint8_t value) { FTrack = value; }
    void SetGenre(uint8_t value) { FGenre = value; }

private:
    bool FExists = false;
    int FVersion = 1;
    QString FTitle, FArtist, FAlbum, FYear, FComment;
    uint8_t FTrack = 0;
    uint8_t FGenre = 255;
};

// The UTF-8 bytes of a text cut to at most width bytes on a character boundary.
QByteArray CutUtf8(const QString& text, int width);
