#pragma once
// ID3v2 tags (versions 2.2, 2.3 and 2.4) at the start of an audio file: the
// standard values, a list of every frame as ID and text, and a version 2.3
// writer that keeps the frames it does not write itself.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class TbyteReader;

class TID3v2 {
public:
    static constexpr int kSlotCount = 17;
    static constexpr int64_t kMaxFrameData = 40960;
    static constexpr int64_t kPictureHeadBytes = 128;
    static constexpr int64_t kV22FrameData = 500;
    static constexpr int kWriterPadding = 4096;

    struct TframeEntry {
        QString Name;
        QString Value;
    };

    TID3v2();
    // Clears everything but the two artist settings.
    void ResetData();

    // False only when the file cannot be opened or its header cannot be read.
    bool ReadFromFile(const QString& fileName);
    bool ReadFrom(TbyteReader& reader);
    // Writes a version 2.3 tag. Frames the writer does not produce are kept.
    bool SaveToFile(const QString& fileName) const;

    bool Exists() const { return FExists; }
    int Version() const { return FVersion; }
    // The whole tag in bytes (where the audio begins); 0 without a valid size.
    int64_t Size() const { return FSize; }

    QString Title() const { return FTitle; }
    QString Artist() const { return FArtist; }
    QString Album() const { return FAlbum; }
    int TrackNo() const { return FTrackNo; }
    QString TrackString() const { return FTrackString; }
    QString Year() const { return FYear; }
    QString Genre() const { return FGenre; }
    QString Comment() const { return FComment; }
    QString Composer() const { return FComposer; }
    QString Encoder() const { return FEncoder; }
    QString Copyright() const { return FCopyright; }
    QString Language() const { return FLanguage; }
    QString Link() const { return FLink; }
    QString BPM() const { return FBPM; }
    const std::vector<TframeEntry>& FrameList() const { return FFrameList; }

    // Texts are trimmed.
    void SetTitle(const QString& value);
    void SetArtist(const QString& value);
    void SetAlbum(const QString& value);
    void SetTrackNo(int value) { FTrackNo = value; }
    void SetYear(const QString& value);
    void SetGenre(const QString& value);
    void SetComment(const QString& value);

    bool PreferTPE2() const { return FPreferTPE2; }
    void SetPreferTPE2(bool value) { FPreferTPE2 = value; }
    // Sorted, compared ignoring case; always holds "Various Artists".
    const QStringList& TPE2Exclusions() const { return FTPE2Exclusions; }
    void SetTPE2Exclusions(const QStringList& items);
    void AddTPE2Exclusion(const QString& item);
    bool IsTPE2Excluded(const QString& value) const;

    // Text decoding of frame data (first byte: the text encoding).
    static QString DecodeText(const QByteArray& data);
    static QString DecodeWithEncoding(uint8_t encoding, const char* data, qsizetype size);
    // The text of a comment frame (COMM, USLT); nothing when the frame is
    // shorter than its encoding, language and description.
    static std::optional<QString> CommentText(const QByteArray& data);

private:
    void ReadFrames3And4(TbyteReader& reader, int64_t start, int64_t end);
    void ReadFrames2(TbyteReader& reader, int64_t end);
    void AddFrameEntry(const QString& id, const QByteArray& data, int64_t dataPos);
    void SetValues();

    bool FExists = false;
    int FVersion = 0;
    int64_t FSize = 0;
    QString FTitle, FArtist, FAlbum, FTrackString, FYear, FGenre, FComment, FComposer, FEncoder,
        FCopyright, FLanguage, FLink, FBPM;
    int FTrackNo = 0;
    std::vector<TframeEntry> FFrameList;
    QByteArray FSlots[kSlotCount];
    bool FSlotFilled[kSlotCount] = {};
    bool FPreferTPE2 = false;
    QStringList FTPE2Exclusions;
};
