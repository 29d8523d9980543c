/*
 * Reads ID3v2 tags of versions 2.2, 2.3 and 2.4 from the start of a file and writes version 2.3
 * tags. ReadFrom parses the header and hands the frame area to ReadFrames2 or ReadFrames3And4.
 * These store the raw data of frames that map to a slot in FSlots, and in 2.3 and 2.4 also pass
 * readable frames to AddFrameEntry for FFrameList. SetValues then decodes the slots into the
 * public fields with their fallbacks and the TPE2 preference, so it must follow the frame reading.
 * SaveToFile rebuilds frames from the fields, appends frames it keeps from the old tag, and writes
 * in place or through a temporary file.
 */
#include "plugins/taggers/mpegtags/id3v2.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/runtime/text_encoding.h"
#include "library/genres.h"
#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/common/tagger_text.h"

namespace {

// Slot values index both ID tables below, so the enum and the two tables must stay in the same
// order.
enum Slot {
    sTIT2, sTPE1, sTALB, sTRCK, sTYER, sTCON, sCOMM, sTCOM, sTENC, sTCOP, sTLAN, sWXXX, sTDRC,
    sTOPE, sTIT1, sTOAL, sTBPM
};

const char* const kSlotIds[TID3v2::kSlotCount] = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "TCOM", "TENC",
    "TCOP", "TLAN", "WXXX", "TDRC", "TOPE", "TIT1", "TOAL", "TBPM"};
const char* const kSlotIdsV22[TID3v2::kSlotCount] = {
    "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM", "TEN",
    "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT", "TBP"};

const QString kVariousArtists = QStringLiteral("Various Artists");

// An idLength of 3 selects the version 2.2 table. An ID without a slot, such as "TPE2", gives -1.
int SlotOf(const char* id, int idLength) {
    const char* const* ids = idLength == 3 ? kSlotIdsV22 : kSlotIds;
    for (int i = 0; i < TID3v2::kSlotCount; ++i)
        if (std::memcmp(ids[i], id, size_t(idLength)) == 0) return i;
    return -1;
}

// Frame IDs start with A-Z. Anything else, such as the zero bytes of padding, ends a frame walk.
bool IsUpperLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// Offset of the zero terminator of a text in the given encoding, searched
// from start; -1 when the data holds none. UTF-16 terminators are two zero
// bytes at a character boundary.
qsizetype FindTerminator(const QByteArray& data, qsizetype start, uint8_t encoding) {
    // Pairs are tested only at start, start+2 and so on, so a zero pair straddling two characters
    // is not taken for the end.
    if (encoding == 1 || encoding == 2) {
        for (qsizetype i = start; i + 1 < data.size(); i += 2)
            if (data[i] == 0 && data[i + 1] == 0) return i;
        return -1;
    }
    // For every other encoding a single zero byte ends the text.
    const qsizetype i = data.indexOf('\0', start);
    return i;
}

qsizetype TerminatorLength(uint8_t encoding) { return encoding == 1 || encoding == 2 ? 2 : 1; }

// A trailing odd byte is ignored, and the first zero character ends the text.
QString Utf16Text(const char* data, qsizetype size, bool bigEndian) {
    QString out;
    out.reserve(size / 2);
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        const uint8_t a = uint8_t(data[i]), b = uint8_t(data[i + 1]);
        const char16_t c = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
        if (c == 0) break;
        out += QChar(c);
    }
    return out;
}

// Removes the unsynchronisation of a version 2.4 frame (FF 00 becomes FF).
QByteArray Resynchronise(const QByteArray& data) {
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        out += data[i];
        // For example, FF 00 E0 becomes FF E0. A final FF is kept as it is.
        if (uint8_t(data[i]) == 0xFF && i + 1 < data.size() && data[i + 1] == 0) ++i;
    }
    return out;
}

bool IsSlComment(const QByteArray& data) {
    static const char kSl[] = "\0engSL Comment";
    // Compares bytes 1 to 13 case-insensitively with "engSL Comment" after a zero encoding byte.
    // AddFrameEntry drops comments that match.
    if (data.size() < 14 || data[0] != 0) return false;
    return QByteArray(data.constData() + 1, 13).compare(QByteArray(kSl + 1, 13),
                                                         Qt::CaseInsensitive) == 0;
}

}  // namespace

TID3v2::TID3v2() {
    // "Various Artists" is always excluded. SetTPE2Exclusions adds it back after each clear.
    FTPE2Exclusions.append(kVariousArtists);
    // ResetData clears only tag data, so the exclusions and the TPE2 preference persist across
    // reads.
    ResetData();
}

void TID3v2::ResetData() {
    FExists = false;
    FVersion = 0;
    FSize = 0;
    FTitle.clear();
    FArtist.clear();
    FAlbum.clear();
    FTrackString.clear();
    FYear.clear();
    FGenre.clear();
    FComment.clear();
    FComposer.clear();
    FEncoder.clear();
    FCopyright.clear();
    FLanguage.clear();
    FLink.clear();
    FBPM.clear();
    FTrackNo = 0;
    FFrameList.clear();
    for (int i = 0; i < kSlotCount; ++i) {
        FSlots[i].clear();
        FSlotFilled[i] = false;
    }
}

void TID3v2::SetTPE2Exclusions(const QStringList& items) {
    FTPE2Exclusions.clear();
    FTPE2Exclusions.append(kVariousArtists);
    // Items already present, ignoring case, are skipped by AddTPE2Exclusion.
    for (const QString& item : items) AddTPE2Exclusion(item);
}

void TID3v2::AddTPE2Exclusion(const QString& item) {
    if (IsTPE2Excluded(item)) return;
    FTPE2Exclusions.append(item);
    // The list is re-sorted case-insensitively after each addition. The lookup in IsTPE2Excluded
    // does not depend on that order.
    std::sort(FTPE2Exclusions.begin(), FTPE2Exclusions.end(),
              [](const QString& a, const QString& b) {
                  return a.compare(b, Qt::CaseInsensitive) < 0;
              });
}

bool TID3v2::IsTPE2Excluded(const QString& value) const {
    return FTPE2Exclusions.contains(value, Qt::CaseInsensitive);
}

void TID3v2::SetTitle(const QString& value) { FTitle = TrimText(value); }
void TID3v2::SetArtist(const QString& value) { FArtist = TrimText(value); }
void TID3v2::SetAlbum(const QString& value) { FAlbum = TrimText(value); }
void TID3v2::SetYear(const QString& value) { FYear = TrimText(value); }
void TID3v2::SetGenre(const QString& value) { FGenre = TrimText(value); }
void TID3v2::SetComment(const QString& value) { FComment = TrimText(value); }

// Encoding 1 is UTF-16 with an optional byte-order mark, 2 is big-endian UTF-16, and 3 is UTF-8.
// Encoding 0 and any unknown value go through DecodeFileText. Every result is trimmed.
QString TID3v2::DecodeWithEncoding(uint8_t encoding, const char* data, qsizetype size) {
    if (!data || size <= 0) return {};
    switch (encoding) {
        case 1: {
            // UTF-16 with a byte-order mark; little-endian without one.
            bool bigEndian = false;
            if (size >= 2 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xFE) {
                data += 2;
                size -= 2;
            } else if (size >= 2 && uint8_t(data[0]) == 0xFE && uint8_t(data[1]) == 0xFF) {
                bigEndian = true;
                data += 2;
                size -= 2;
            }
            return TrimText(Utf16Text(data, size, bigEndian));
        }
        case 2:
            // A leading FE FF mark is skipped when present. An FF FE mark is not, and is read as a
            // big-endian character.
            if (size >= 2 && uint8_t(data[0]) == 0xFE && uint8_t(data[1]) == 0xFF) {
                data += 2;
                size -= 2;
            }
            return TrimText(Utf16Text(data, size, true));
        case 3: {
            QByteArray bytes = BytesToZero(data, size);
            // A UTF-8 byte-order mark is dropped so it does not end up in the text.
            if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
            return TrimText(QString::fromUtf8(bytes));
        }
        default:
            return TrimText(DecodeFileText(BytesToZero(data, size)));
    }
}

QString TID3v2::DecodeText(const QByteArray& data) {
    if (data.isEmpty()) return {};
    // The first byte is the encoding and the rest is the text. An empty frame gives empty text.
    return DecodeWithEncoding(uint8_t(data[0]), data.constData() + 1, data.size() - 1);
}

std::optional<QString> TID3v2::CommentText(const QByteArray& data) {
    // The layout is encoding, 3-byte language, a description ended by its terminator, then the
    // text. nullopt means malformed, unlike an empty comment. For example, 00 'e' 'n' 'g' 00 'h'
    // 'i' gives end 4, start 5 and the text "hi".
    if (data.size() < 4) return std::nullopt;
    const uint8_t encoding = uint8_t(data[0]);
    const qsizetype end = FindTerminator(data, 4, encoding);
    if (end < 0) return std::nullopt;
    const qsizetype start = end + TerminatorLength(encoding);
    return DecodeWithEncoding(encoding, data.constData() + start, data.size() - start);
}

namespace {

// The URL of a WXXX frame: after the encoding byte and the description.
QString LinkText(const QByteArray& data) {
    // The description's terminator follows the encoding byte. The URL after it is decoded with
    // DecodeFileText whatever the encoding byte says.
    if (data.size() < 2) return {};
    const uint8_t encoding = uint8_t(data[0]);
    const qsizetype end = FindTerminator(data, 1, encoding);
    if (end < 0) return {};
    const qsizetype start = end + TerminatorLength(encoding);
    return TrimText(DecodeFileText(BytesToZero(data.constData() + start, data.size() - start)));
}

}  // namespace

bool TID3v2::ReadFromFile(const QString& fileName) {
    ResetData();
    TfileSource file;
    if (!file.Open(fileName)) return false;
    TbyteReader reader(file);
    return ReadFrom(reader);
}

bool TID3v2::ReadFrom(TbyteReader& reader) {
    ResetData();
    uint8_t header[10];
    if (!reader.ReadExact(0, header, 10)) return false;
    // A file without "ID3" has no tag. This still succeeds, with FExists false and all fields
    // reset.
    if (std::memcmp(header, "ID3", 3) != 0) return true;
    FExists = true;
    FVersion = header[3];
    const uint8_t flags = header[5];
    // The stored size excludes the 10-byte header and any footer. For example, size bytes 00 00 02
    // 01 give 257, and 267 with the header.
    int64_t size = int64_t(SynchsafeInt(header + 6)) + 10;
    if (flags & 0x10) size += 10;  // footer
    // A tag claiming more than the file holds gets FSize 0. No frames are read, but FExists stays
    // true and SetValues runs on empty slots.
    FSize = size > reader.Size() ? 0 : size;
    if (FSize > 0 && FVersion >= 2 && FVersion <= 4) {
        const int64_t end = (flags & 0x10) ? FSize - 10 : FSize;
        if (FVersion == 2) {
            ReadFrames2(reader, end);
        } else {
            int64_t start = 10;
            if (flags & 0x40) {
                // Extended header: skipped.
                uint8_t ext[4];
                if (reader.ReadExact(10, ext, 4)) {
                    // The extended header size excludes its own 4 bytes in 2.3 and includes them
                    // in 2.4, hence 14 plus the size against 10 plus the size.
                    start = FVersion == 3 ? 14 + int64_t(BigEndian32(ext))
                                          : 10 + int64_t(SynchsafeInt(ext));
                } else {
                    // An unreadable extended header sets start to end, so no frames are read.
                    start = end;
                }
            }
            if (start < end) ReadFrames3And4(reader, start, end);
        }
    }
    SetValues();
    return true;
}

void TID3v2::ReadFrames3And4(TbyteReader& reader, int64_t start, int64_t end) {
    int64_t pos = start;
    while (pos + 10 <= end) {
        uint8_t h[10];
        if (!reader.ReadExact(pos, h, 10)) break;
        if (!IsUpperLetter(h[0])) break;
        // Version 2.3 stores plain 32-bit sizes, and 2.4 stores synchsafe ones.
        const uint32_t raw = FVersion == 3 ? BigEndian32(h + 4) : SynchsafeInt(h + 4);
        const int64_t frameSize = int64_t(raw);
        // A size with the top bit set, or one running past the tag's end, stops the walk.
        if (raw >= 0x80000000u || frameSize > end - (pos + 10)) break;
        const char* id = reinterpret_cast<const char*>(h);
        const bool isPicture = std::memcmp(id, "APIC", 4) == 0;
        // Reading is capped at kMaxFrameData, or at kPictureHeadBytes for APIC, where only the
        // header part is parsed. pos still advances by the full frame size.
        const int64_t want = std::min(frameSize, isPicture ? kPictureHeadBytes : kMaxFrameData);
        QByteArray data = reader.Read(pos + 10, want);
        if (data.size() != want) break;
        int64_t dataPos = pos + 10;
        // pos moves before the flag checks, so each continue below skips the whole frame.
        pos += 10 + frameSize;

        // Format flags: compressed or encrypted frames cannot be read as text;
        // a group byte and a data-length indicator come before the data.
        const uint8_t format = h[9];
        bool unreadable, grouped, lengthIndicator = false, unsynchronised = false;
        if (FVersion == 3) {
            // In 2.3, 0xC0 marks compression or encryption and 0x20 a group byte. The 2.4 masks
            // below give the same meanings at other bit positions, plus unsynchronisation and a
            // data-length indicator.
            unreadable = format & 0xC0;
            grouped = format & 0x20;
        } else {
            unreadable = format & 0x0C;
            grouped = format & 0x40;
            lengthIndicator = format & 0x01;
            unsynchronised = format & 0x02;
        }
        if (unreadable) continue;
        const int skip = (grouped ? 1 : 0) + (lengthIndicator ? 4 : 0);
        if (skip > 0) {
            if (data.size() < skip) continue;
            data.remove(0, skip);
            dataPos += skip;
        }
        if (unsynchronised) data = Resynchronise(data);

        const int slot = SlotOf(id, 4);
        // Only data whose first byte is a known encoding (0 to 3) fills a slot. A later frame with
        // the same ID replaces an earlier one.
        if (slot >= 0 && !data.isEmpty() && uint8_t(data[0]) <= 3) {
            FSlots[slot] = data;
            FSlotFilled[slot] = true;
        }
        // dataPos is the file offset of the data after any skipped bytes, so an APIC entry can
        // report where the picture lies.
        AddFrameEntry(QString::fromLatin1(id, 4), data, dataPos);
    }
}

void TID3v2::AddFrameEntry(const QString& id, const QByteArray& data, int64_t dataPos) {
    if (id == u"COMM" || id == u"USLT") {
        // COMM and USLT share one layout. Malformed ones, for which CommentText gives nullopt, add
        // no entry.
        if (IsSlComment(data)) return;
        const std::optional<QString> text = CommentText(data);
        if (text) FFrameList.push_back({id, *text});
        return;
    }
    if (id == u"APIC") {
        // Encoding, MIME type, picture type, description, then the picture.
        if (data.size() < 2) return;
        const uint8_t encoding = uint8_t(data[0]);
        const qsizetype mimeEnd = data.indexOf('\0', 1);
        if (mimeEnd < 0 || mimeEnd + 1 >= data.size()) return;
        // descStart skips the MIME terminator and the picture-type byte. For example, 00
        // "image/png" 00 03 00 gives mimeEnd 10, descStart 12, descEnd 12, and the picture at
        // dataPos+13, stored as "image/png,<offset>".
        const qsizetype descStart = mimeEnd + 2;
        const qsizetype descEnd = FindTerminator(data, descStart, encoding);
        if (descEnd < 0) return;
        const int64_t picture = dataPos + descEnd + TerminatorLength(encoding);
        const QString mime = DecodeFileText(data.mid(1, mimeEnd - 1));
        FFrameList.push_back({id, mime + u',' + QString::number(picture)});
        return;
    }
    const QString text = DecodeText(data);
    // Decoding stops at the first terminator, so for TXXX the text is the description. A
    // description starting "replaygain_" adds an entry named by it, holding the text after its
    // terminator. The plain TXXX entry is added as well.
    if (id == u"TXXX" && text.startsWith(u"replaygain_")) {
        const uint8_t encoding = uint8_t(data[0]);
        const qsizetype end = FindTerminator(data, 1, encoding);
        if (end >= 0) {
            const qsizetype start = end + TerminatorLength(encoding);
            FFrameList.push_back(
                {text, DecodeWithEncoding(encoding, data.constData() + start, data.size() - start)});
        }
    }
    FFrameList.push_back({id, text});
}

void TID3v2::ReadFrames2(TbyteReader& reader, int64_t end) {
    int64_t pos = 10;
    while (pos + 6 <= end) {
        uint8_t h[6];
        if (!reader.ReadExact(pos, h, 6)) break;
        if (!IsUpperLetter(h[0])) break;
        const int64_t frameSize = BigEndian24(h + 3);
        if (frameSize > end - (pos + 6)) break;
        // Version 2.2 frames have a 3-byte ID and a 3-byte size with no flags, and reading is
        // capped at kV22FrameData.
        const int64_t want = std::min(frameSize, kV22FrameData);
        const QByteArray data = reader.Read(pos + 6, want);
        if (data.size() != want) break;
        pos += 6 + frameSize;
        const int slot = SlotOf(reinterpret_cast<const char*>(h), 3);
        // Version 2.2 frames fill only the slots. They never reach FFrameList, so the TPE2
        // preference cannot apply to them.
        if (slot >= 0 && !data.isEmpty() && uint8_t(data[0]) <= 3) {
            FSlots[slot] = data;
            FSlotFilled[slot] = true;
        }
    }
}

void TID3v2::SetValues() {
    auto text = [this](int slot) { return DecodeText(FSlots[slot]); };
    FTitle = text(sTIT2);
    if (FTitle.isEmpty()) FTitle = text(sTIT1);

    bool fromTPE2 = false;
    // Only the first TPE2 entry is looked at. If it is empty or excluded, the artist comes from
    // TPE1, then TOPE.
    if (FPreferTPE2) {
        for (const TframeEntry& e : FFrameList) {
            if (e.Name != u"TPE2") continue;
            const QString band = TrimText(e.Value);
            if (!band.isEmpty() && !IsTPE2Excluded(band)) {
                FArtist = band;
                fromTPE2 = true;
            }
            break;
        }
    }
    if (!fromTPE2) {
        FArtist = text(sTPE1);
        if (FArtist.isEmpty()) FArtist = text(sTOPE);
    }

    FAlbum = text(sTALB);
    if (FAlbum.isEmpty()) FAlbum = text(sTOAL);

    FTrackString = text(sTRCK);
    FTrackNo = LeadingNumber(FTrackString, 0);

    FYear = text(sTYER);
    // The fallback takes the first four characters of the TDRC slot. For example, "2004-05-01"
    // gives "2004".
    if (FYear.isEmpty()) FYear = text(sTDRC).left(4);

    FGenre = text(sTCON);
    // A genre starting "(n)" is replaced entirely by the name of list entry n when that name is
    // not empty and n is not 255. Text after the parenthesis is dropped, and unknown numbers keep
    // the raw text.
    if (FGenre.startsWith(u'(')) {
        const qsizetype close = FGenre.indexOf(u')');
        if (close > 0) {
            const int number = ToIntDef(FGenre.mid(1, close - 1), -1);
            if (number >= 0 && number != 255) {
                const QString name = Genres().GetGenreName(number);
                if (!name.isEmpty()) FGenre = name;
            }
        }
    }

    // The COMM slot holds the last valid COMM frame, whatever its description. Only the text after
    // the description is used.
    FComment = FSlotFilled[sCOMM] ? CommentText(FSlots[sCOMM]).value_or(QString()) : QString();
    FComposer = text(sTCOM);
    FEncoder = text(sTENC);
    FCopyright = text(sTCOP);
    FLanguage = text(sTLAN);
    // An empty slot gives an empty link, since LinkText needs at least 2 bytes.
    FLink = LinkText(FSlots[sWXXX]);
    FBPM = text(sTBPM);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// Latin-1 is used only when every character is at most 0xFF and outside 0x80-0x9F. Also, either no
// byte is high or the bytes are not valid UTF-8. For example, "Ã©" would be C3 A9, which is valid
// UTF-8, so it is written as UTF-16.
bool IsPlainLatin1(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0xFF || (u >= 0x80 && u <= 0x9F)) return false;
    }
    // Latin-1 bytes that happen to form UTF-8 would read back as UTF-8.
    const QByteArray bytes = text.toLatin1();
    bool high = false;
    for (char b : bytes) high |= uint8_t(b) >= 0x80;
    return !high || !IsValidUtf8(bytes);
}

}  // namespace

namespace {

// Encoding byte and bytes of a text: ISO-8859-1 when it can be, else UTF-16
// with a byte-order mark.
void AppendEncodedText(QByteArray& out, const QString& text, bool latin1) {
    if (latin1) {
        out += text.toLatin1();
    } else {
        // The text is little-endian UTF-16 after an FF FE mark, matching encoding 1. Characters go
        // out as UTF-16 code units, so surrogate pairs pass through unchanged.
        out += "\xFF\xFE";
        for (QChar c : text) {
            const char16_t u = c.unicode();
            out += char(u & 0xFF);
            out += char(u >> 8);
        }
    }
}

// The frame header is the 4-byte ID, a plain 32-bit big-endian size (the 2.3 form) and two zero
// flag bytes.
QByteArray FrameBytes(const char* id, const QByteArray& data) {
    QByteArray frame(id, 4);
    const uint32_t size = uint32_t(data.size());
    frame += char(size >> 24);
    frame += char(size >> 16);
    frame += char(size >> 8);
    frame += char(size);
    frame += QByteArray(2, '\0');
    frame += data;
    return frame;
}

QByteArray TextFrame(const char* id, const QString& text) {
    const bool latin1 = IsPlainLatin1(text);
    // Encoding byte 0 for Latin-1, 1 for UTF-16 with a byte-order mark.
    QByteArray data(1, latin1 ? '\0' : '\x01');
    AppendEncodedText(data, text, latin1);
    return FrameBytes(id, data);
}

QByteArray CommentFrame(const QString& text) {
    const bool latin1 = IsPlainLatin1(text);
    QByteArray data(1, latin1 ? '\0' : '\x01');
    data += "eng";
    if (latin1) {
        data += '\0';
    } else {
        // In UTF-16 even an empty description carries a byte-order mark and a two-byte terminator.
        data += QByteArray("\xFF\xFE\0\0", 4);  // empty description
    }
    AppendEncodedText(data, text, latin1);
    return FrameBytes("COMM", data);
}

QByteArray LinkFrame(const QString& url) {
    // The URL is Latin-1 bytes when plain, else UTF-8 bytes, both after an encoding byte of 0.
    QByteArray data(2, '\0');  // encoding 0, empty description
    data += IsPlainLatin1(url) ? url.toLatin1() : url.toUtf8();
    return FrameBytes("WXXX", data);
}

// A frame of the existing tag that the writer does not produce itself.
bool KeepFrame(const char* id, const QByteArray& data) {
    // Frames the writer makes itself are dropped so they do not appear twice. Frames it never
    // writes, TBPM among them, are kept.
    static const char* const kWritten[] = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON",
                                           "TCOM", "TENC", "TCOP", "TLAN"};
    for (const char* w : kWritten)
        if (std::memcmp(id, w, 4) == 0) return false;
    // Comments and links with a description of their own are separate items.
    if (std::memcmp(id, "COMM", 4) == 0) {
        // The writer's own COMM and WXXX have an empty description. Only ones with a non-empty
        // description survive, and malformed ones are dropped.
        if (data.size() < 4) return false;
        const uint8_t enc = uint8_t(data[0]);
        const qsizetype end = FindTerminator(data, 4, enc);
        if (end < 0) return false;
        return !TID3v2::DecodeWithEncoding(enc, data.constData() + 4, end - 4).isEmpty();
    }
    if (std::memcmp(id, "WXXX", 4) == 0) {
        if (data.size() < 1) return false;
        const uint8_t enc = uint8_t(data[0]);
        const qsizetype end = FindTerminator(data, 1, enc);
        if (end < 0) return false;
        return !TID3v2::DecodeWithEncoding(enc, data.constData() + 1, end - 1).isEmpty();
    }
    return true;
}

// The complete frames of an existing version 2.3 or 2.4 tag that the writer
// keeps, as version 2.3 frames.
QByteArray KeptFrames(TbyteReader& reader, int version, uint8_t tagFlags, int64_t tagSize) {
    QByteArray kept;
    // Frames of a 2.2 tag are not carried over.
    if (version != 3 && version != 4) return kept;
    // Frames of a tag unsynchronised as a whole cannot be copied as they are.
    if (version == 3 && (tagFlags & 0x80)) return kept;
    const int64_t end = (tagFlags & 0x10) ? tagSize - 10 : tagSize;
    int64_t pos = 10;
    if (tagFlags & 0x40) {
        uint8_t ext[4];
        if (!reader.ReadExact(10, ext, 4)) return kept;
        // The extended header rule is the same as in ReadFrom: 2.3 excludes its own 4 bytes and
        // 2.4 includes them.
        pos = version == 3 ? 14 + int64_t(BigEndian32(ext)) : 10 + int64_t(SynchsafeInt(ext));
    }
    while (pos + 10 <= end) {
        uint8_t h[10];
        if (!reader.ReadExact(pos, h, 10) || !IsUpperLetter(h[0])) break;
        const uint32_t raw = version == 3 ? BigEndian32(h + 4) : SynchsafeInt(h + 4);
        if (raw >= 0x80000000u || int64_t(raw) > end - (pos + 10)) break;
        // Kept frames are read whole, without the caps used when reading tags.
        const QByteArray data = raw > 0 ? reader.Read(pos + 10, raw) : QByteArray();
        if (data.size() != qsizetype(raw)) break;
        pos += 10 + int64_t(raw);
        const char* id = reinterpret_cast<const char*>(h);
        if (!KeepFrame(id, data)) continue;
        if (version == 3) {
            // A 2.3 frame keeps its original 10-byte header, flags included.
            kept += QByteArray(id, 10) + data;
        } else if (h[9] == 0) {
            // Version 2.4 frames without format flags carry over unchanged but
            // for their size and status flags.
            QByteArray frame = FrameBytes(id, data);
            uint8_t status = 0;
            // Each 2.4 status bit (0x40, 0x20, 0x10) is moved to its 2.3 position (0x80, 0x40,
            // 0x20). 2.4 frames with any format flag are not kept.
            if (h[8] & 0x40) status |= 0x80;
            if (h[8] & 0x20) status |= 0x40;
            if (h[8] & 0x10) status |= 0x20;
            frame[8] = char(status);
            kept += frame;
        }
    }
    return kept;
}

bool WriteAllAt(int fd, const char* data, size_t n, off_t pos) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, data + done, n - done, pos + off_t(done));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(w);
    }
    return true;
}

}  // namespace

bool TID3v2::SaveToFile(const QString& fileName) const {
    TfileSource file;
    if (!file.Open(fileName)) return false;
    TbyteReader reader(file);

    // The file's current tag: its size (where the audio begins) and the
    // frames to keep.
    bool oldExists = false;
    int64_t oldSize = 0;
    QByteArray kept;
    uint8_t header[10];
    // The old size is computed as in ReadFrom. A size beyond the file gives 0, so no frames are
    // kept, in-place writing is ruled out, and the whole file is copied after the new tag.
    if (reader.ReadExact(0, header, 10) && std::memcmp(header, "ID3", 3) == 0) {
        oldExists = true;
        int64_t size = int64_t(SynchsafeInt(header + 6)) + 10;
        if (header[5] & 0x10) size += 10;
        oldSize = size > reader.Size() ? 0 : size;
        if (oldSize > 0) kept = KeptFrames(reader, header[3], header[5], oldSize);
    }
    // A read error stops the save before anything is written.
    if (reader.Failed()) return false;

    QByteArray frames;
    auto text = [&frames](const char* id, const QString& value) {
        if (!value.isEmpty()) frames += TextFrame(id, value);
    };
    text("TIT2", FTitle);
    text("TPE1", FArtist);
    text("TALB", FAlbum);
    // The track is written as a plain number, and only when nonzero.
    if (FTrackNo != 0) text("TRCK", QString::number(FTrackNo));
    text("TYER", FYear);
    text("TCON", FGenre);
    if (!FComment.isEmpty()) frames += CommentFrame(FComment);
    text("TCOM", FComposer);
    text("TENC", FEncoder);
    text("TCOP", FCopyright);
    text("TLAN", FLanguage);
    if (!FLink.isEmpty()) frames += LinkFrame(FLink);
    // Kept frames follow the frames built from the fields.
    frames += kept;

    const int64_t needed = 10 + int64_t(frames.size());
    // In-place writing needs an old tag at least as large as the new one and no larger than
    // kWriterPadding. The padding then fills the old size exactly, so the audio offset does not
    // move: for example, an old tag of 2048 and needed 700 give padding 1348. A new tag is padded
    // to kWriterPadding when it fits, else it gets no padding.
    const bool inPlace = oldExists && oldSize >= needed && oldSize <= kWriterPadding;
    const int64_t padding = inPlace ? oldSize - needed : std::max<int64_t>(0, kWriterPadding - needed);
    const int64_t body = needed + padding - 10;
    // 28 bits is the most a four-byte synchsafe size can hold.
    if (body >= (int64_t(1) << 28)) return false;

    // The header is "ID3", version 3, revision 0, flags 0, then the body size as four 7-bit bytes.
    // For example, a body of 1000 gives 00 00 07 68.
    QByteArray tag("ID3\x03\0\0", 6);
    tag += char((body >> 21) & 0x7F);
    tag += char((body >> 14) & 0x7F);
    tag += char((body >> 7) & 0x7F);
    tag += char(body & 0x7F);
    tag += frames;
    tag += QByteArray(qsizetype(padding), '\0');

    if (inPlace) {
        file.Close();
        const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        // The tag is exactly oldSize bytes long, so only the old tag is overwritten and the audio
        // after it is untouched.
        bool ok = WriteAllAt(fd, tag.constData(), size_t(tag.size()), 0) && ::fsync(fd) == 0;
        if (::close(fd) != 0) ok = false;
        return ok;
    }

    // A new tag: the tag and the audio go to a temporary file that replaces
    // the old one only when everything was written.
    // Unbuffered, so that every failed write shows at once (a failure hidden
    // in a final flush would still let the file be replaced).
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (out.write(tag) != tag.size()) {
        out.cancelWriting();
        return false;
    }
    const int64_t size = file.Size();
    QByteArray chunk(qsizetype(TbyteReader::kWindow * 4), Qt::Uninitialized);
    // The audio from oldSize, the end of the old tag, is copied in chunks of four reader windows.
    // A short read or write cancels, and the original file stays in place.
    for (int64_t pos = oldSize; pos < size;) {
        const int64_t n = std::min<int64_t>(chunk.size(), size - pos);
        const int64_t got = file.ReadAt(pos, chunk.data(), n);
        if (got != n || out.write(chunk.constData(), n) != n) {
            out.cancelWriting();
            return false;
        }
        pos += n;
    }
    file.Close();
    // commit replaces the original file only after everything was written.
    return out.commit();
}
