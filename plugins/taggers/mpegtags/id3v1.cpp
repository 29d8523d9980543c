/*
 * Reads, builds and writes the 128-byte ID3v1 tag at the end of a file. ReadFrom fetches the last
 * 128 bytes, and ReadFromBytes splits them into fixed-width fields, telling version 1.1 (track in
 * byte 126) from 1.0 by bytes 125 and 126. The setters trim texts and cut them to their field
 * widths in UTF-8 bytes, and TagBytes lays the fields out again. SaveToFile overwrites an existing
 * tag or appends one through POSIX calls, and RemoveFromFile truncates it away.
 */
#include "plugins/taggers/mpegtags/id3v1.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/common/tagger_text.h"

namespace {

// Trailing blanks are trimmed after decoding, so space-padded fields read the same as zero-padded
// ones.
QString FieldText(const uint8_t* p, int width) {
    // The text ends at its first zero byte (what a C string of it holds).
    return TrimRightText(DecodeFileText(BytesToZero(reinterpret_cast<const char*>(p), width)));
}

// pwrite may write fewer bytes than asked, so the loop resumes at done. EINTR retries, and any
// other error fails. Writing at an absolute offset leaves the file position alone.
bool WriteAll(int fd, const char* data, size_t n, off_t pos) {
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

QByteArray CutUtf8(const QString& text, int width) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= width) return bytes;
    // A continuation byte (10xxxxxx) at the cut means a character would be split, so n steps back
    // to that character's lead byte, which is dropped too. For example, "aé" is 61 C3 A9: width 2
    // finds A9 at index 2, steps back to 1, and keeps only "a".
    qsizetype n = width;
    while (n > 0 && (uchar(bytes[n]) & 0xC0) == 0x80) --n;
    bytes.truncate(n);
    return bytes;
}

void TID3v1::ResetData() {
    FExists = false;
    FVersion = 1;
    FTitle.clear();
    FArtist.clear();
    FAlbum.clear();
    FYear.clear();
    FComment.clear();
    FTrack = 0;
    FGenre = 255;
}

bool TID3v1::ReadFromFile(const QString& fileName) {
    ResetData();
    TfileSource file;
    if (!file.Open(fileName)) return false;
    TbyteReader reader(file);
    return ReadFrom(reader);
}

bool TID3v1::ReadFrom(TbyteReader& reader) {
    ResetData();
    if (reader.Size() < kTagSize) return false;
    // Read aside: the reader's window keeps the start of the file.
    uint8_t tag[kTagSize];
    if (!reader.ReadExactAside(reader.Size() - kTagSize, tag, kTagSize)) return false;
    ReadFromBytes(tag);
    return true;
}

void TID3v1::ReadFromBytes(const uint8_t* tag) {
    ResetData();
    if (std::memcmp(tag, "TAG", 3) != 0) return;
    FExists = true;
    const uint8_t b125 = tag[125], b126 = tag[126];
    // Version 1.1 is taken when byte 125 is zero or a space and byte 126 differs from it. For
    // example, 00 07 means track 7, while 00 00 or two spaces read as 1.0.
    const bool v11 = (b125 == 0 && b126 != 0) || (b125 == ' ' && b126 != ' ');
    FVersion = v11 ? 2 : 1;
    FTitle = FieldText(tag + 3, 30);
    FArtist = FieldText(tag + 33, 30);
    FAlbum = FieldText(tag + 63, 30);
    FYear = FieldText(tag + 93, 4);
    if (v11) {
        FComment = FieldText(tag + 97, 28);
        // The track number is the raw byte, from 1 to 255 in this branch.
        FTrack = b126;
    } else {
        FComment = FieldText(tag + 97, 30);
    }
    // The genre byte is kept raw. 255 is also the value a reset gives.
    FGenre = tag[127];
}

// Cutting at set time makes the stored text match what TagBytes writes, so a read-back shows what
// reaches the file.
void TID3v1::SetTitle(const QString& value) { FTitle = QString::fromUtf8(CutUtf8(TrimRightText(value), 30)); }
void TID3v1::SetArtist(const QString& value) { FArtist = QString::fromUtf8(CutUtf8(TrimRightText(value), 30)); }
void TID3v1::SetAlbum(const QString& value) { FAlbum = QString::fromUtf8(CutUtf8(TrimRightText(value), 30)); }
void TID3v1::SetYear(const QString& value) { FYear = QString::fromUtf8(CutUtf8(TrimRightText(value), 4)); }
void TID3v1::SetComment(const QString& value) { FComment = QString::fromUtf8(CutUtf8(TrimRightText(value), 30)); }

QByteArray TID3v1::TagBytes() const {
    // Zero filling pads short texts with zero bytes. With no track, bytes 125 and 126 stay part of
    // the 30-byte comment.
    QByteArray tag(kTagSize, '\0');
    std::memcpy(tag.data(), "TAG", 3);
    auto put = [&tag](int offset, const QByteArray& bytes) {
        std::memcpy(tag.data() + offset, bytes.constData(), size_t(bytes.size()));
    };
    put(3, CutUtf8(FTitle, 30));
    put(33, CutUtf8(FArtist, 30));
    put(63, CutUtf8(FAlbum, 30));
    put(93, CutUtf8(FYear, 4));
    // With a track number the comment keeps 28 bytes (version 1.1 layout).
    put(97, CutUtf8(FComment, FTrack != 0 ? 28 : 30));
    if (FTrack != 0) {
        tag[125] = '\0';
        // A zero byte 125 with a nonzero byte 126 is what ReadFromBytes takes as version 1.1.
        tag[126] = char(FTrack);
    }
    tag[127] = char(FGenre);
    return tag;
}

bool TID3v1::SaveToFile(const QString& fileName) const {
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    struct stat st {};
    // Only regular files are written. Anything else leaves ok false.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t size = st.st_size;
        off_t pos = size;
        char old[3];
        // An existing tag is recognised by "TAG" 128 bytes before the end, and the write then
        // starts there. Otherwise pos stays at the end and the tag is appended.
        if (size >= kTagSize && ::pread(fd, old, 3, size - kTagSize) == 3 &&
            std::memcmp(old, "TAG", 3) == 0)
            pos = size - kTagSize;
        const QByteArray tag = TagBytes();
        ok = WriteAll(fd, tag.constData(), size_t(tag.size()), pos);
        // A failed append must not leave a partial tag behind.
        if (!ok && pos == size && ::ftruncate(fd, size) != 0) ok = false;
        // The data is synced to storage before success is reported.
        if (ok && ::fsync(fd) != 0) ok = false;
    }
    // A failing close also fails the save, even after a good write.
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool TID3v1::RemoveFromFile(const QString& fileName) const {
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // A file without a tag counts as success. Only a failed truncate, a failed stat or close,
        // or a non-regular file fails.
        ok = true;
        char old[3];
        if (st.st_size >= kTagSize && ::pread(fd, old, 3, st.st_size - kTagSize) == 3 &&
            std::memcmp(old, "TAG", 3) == 0)
            ok = ::ftruncate(fd, st.st_size - kTagSize) == 0;
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}
