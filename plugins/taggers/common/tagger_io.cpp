/*
 * Byte sources and the windowed reader that the tag parsers read through. TfileSource wraps a
 * POSIX descriptor and reads with pread at explicit offsets, so no shared file position is kept.
 * TmemorySource copies from a block the caller owns. TbyteReader keeps one QByteArray window over
 * the source, refilled by Fill on a miss and enlarged while reads keep walking forward. Large
 * reads and ReadExactAside go around the window, and any source error sets the FFailed flag, which
 * nothing clears.
 */
#include "plugins/taggers/common/tagger_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

TfileSource::~TfileSource() { Close(); }

bool TfileSource::Open(const QString& fileName) {
    // Reopening closes the previous descriptor first, so a failed Open leaves the source closed.
    Close();
    const QByteArray name = QFile::encodeName(fileName);
    if (name.isEmpty()) return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Only regular files are accepted, so the size from fstat is a real byte count; directories,
    // pipes and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    FFd = fd;
    // The size is fixed at open; bytes a file gains later are never read.
    FSize = int64_t(st.st_size);
    return true;
}

void TfileSource::Close() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    FSize = 0;
}

int64_t TfileSource::ReadAt(int64_t pos, void* buffer, int64_t n) {
    if (FFd < 0 || pos < 0 || n < 0) return -1;
    int64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < n) {
        // pread may return fewer bytes than asked, so the loop continues from where it stopped
        // until n bytes are read or the end is reached.
        const ssize_t r = ::pread(FFd, out + done, size_t(n - done), off_t(pos + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // At the end of the file the short count is returned, which is not an error.
        if (r == 0) break;
        done += r;
    }
    return done;
}

int64_t TmemorySource::ReadAt(int64_t pos, void* buffer, int64_t n) {
    if (pos < 0 || n < 0) return -1;
    // A position at or past the end reads as the end, not as an error.
    if (pos >= FSize) return 0;
    const int64_t count = std::min(n, FSize - pos);
    if (count > 0) std::memcpy(buffer, FData + pos, size_t(count));
    return count;
}

bool TbyteReader::Fill(int64_t pos, int64_t n) {
    // A hit needs the whole range inside the window; no read happens then.
    if (pos >= FWindowPos && pos + n <= FWindowPos + FWindow.size()) return true;
    // A reader walking on past the window gets larger reads, up to kWindow.
    int64_t chunk = kReadAhead;
    // When a read is inside or just after the window, the chunk doubles up to kWindow. For
    // example, with an 8 KiB window at 0, a read at 8192 gets 16 KiB, then 32 KiB, then 64 KiB. A
    // jump elsewhere starts again at kReadAhead.
    if (!FWindow.isEmpty() && pos >= FWindowPos && pos <= FWindowPos + FWindow.size())
        chunk = std::min(kWindow, std::max(kReadAhead, 2 * int64_t(FWindow.size())));
    // When fewer than n bytes remain, this fails before reading, and the old window is kept.
    const int64_t want = std::min(std::max(n, chunk), FSize - pos);
    if (want < n) return false;
    FWindow.resize(qsizetype(want));
    const int64_t got = FSource.ReadAt(pos, FWindow.data(), want);
    // After an error the window is emptied, so no later request can hit stale bytes.
    if (got < 0) {
        FFailed = true;
        FWindow.clear();
        return false;
    }
    FWindow.resize(qsizetype(got));
    FWindowPos = pos;
    // A short read, such as a file that shrank, returns false but keeps what was read.
    return got >= n;
}

const uint8_t* TbyteReader::Peek(int64_t pos, int64_t n) {
    // n > FSize - pos checks the range without overflowing pos + n.
    if (pos < 0 || n < 0 || n > kWindow || pos > FSize || n > FSize - pos) return nullptr;
    if (!Fill(pos, n)) return nullptr;
    return reinterpret_cast<const uint8_t*>(FWindow.constData()) + (pos - FWindowPos);
}

bool TbyteReader::ReadExact(int64_t pos, void* buffer, int64_t n) {
    if (pos < 0 || n < 0 || pos > FSize || n > FSize - pos) return false;
    // Small reads go through the window and may move it; larger ones go straight into the caller's
    // buffer and leave the window alone.
    if (n <= kWindow) {
        const uint8_t* p = Peek(pos, n);
        if (!p) return false;
        if (n > 0) std::memcpy(buffer, p, size_t(n));
        return true;
    }
    const int64_t got = FSource.ReadAt(pos, buffer, n);
    if (got < 0) FFailed = true;
    return got == n;
}

bool TbyteReader::ReadExactAside(int64_t pos, void* buffer, int64_t n) {
    if (pos < 0 || n < 0 || pos > FSize || n > FSize - pos) return false;
    // A miss here does not replace the window, so one read far away, such as a trailer at the end,
    // does not push out the bytes around it.
    if (pos >= FWindowPos && pos + n <= FWindowPos + FWindow.size()) {
        if (n > 0) std::memcpy(buffer, FWindow.constData() + (pos - FWindowPos), size_t(n));
        return true;
    }
    const int64_t got = FSource.ReadAt(pos, buffer, n);
    if (got < 0) FFailed = true;
    return got == n;
}

void TbyteReader::ExtendFromStart(int64_t end) {
    // For example, with end 100000 and a 5000-byte source, end becomes 5000.
    end = std::min({end, kWindow, FSize});
    if (FFailed || end <= 0) return;
    // A window that does not start at 0 is replaced by Fill, which reads at least kReadAhead bytes
    // from 0.
    if (FWindowPos != 0) {
        Fill(0, end);
        return;
    }
    const int64_t have = FWindow.size();
    if (end <= have) return;
    FWindow.resize(qsizetype(end));
    // Only the missing tail is read and added after the bytes already held.
    const int64_t got = FSource.ReadAt(have, FWindow.data() + have, end - have);
    if (got < 0) {
        FFailed = true;
        FWindow.clear();
        return;
    }
    FWindow.resize(qsizetype(have + got));
}

QByteArray TbyteReader::Read(int64_t pos, int64_t n) {
    if (pos < 0 || n <= 0 || pos >= FSize) return {};
    // For example, pos 90 and n 20 on a 100-byte source copy 10 bytes.
    n = std::min(n, FSize - pos);
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    if (!ReadExact(pos, out.data(), n)) return {};
    return out;
}
