/*
 * Builds log lines and appends them to files, and holds the process-wide application log.
 * MakeLogLine formats the text and AppendBytes opens, writes and closes the file for every line,
 * so no file handle is kept between calls. TmyLogFile and TappLog each serialise their own writers
 * with their own mutex. The shared slot is a shared_ptr guarded by a separate mutex: AppLog hands
 * out a counted reference, so a writer keeps the log alive even while another thread replaces it
 * through InstallAppLog.
 */
#include "foundation/services/app_log.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>
#include <cstdio>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/sysutils.h"

namespace {

// One open, one write of the whole buffer, one close. The file is opened for
// appending, so the kernel puts every write at the current end even when
// other processes append to the same file.
void AppendBytes(const QString& FileName, const QByteArray& Bytes) {
    // An empty name means no log file, so the line is dropped without touching the file system.
    if (FileName.isEmpty()) return;
    const QByteArray path = QFile::encodeName(FileName);
    int fd;
    do {
        // O_CLOEXEC keeps child processes from inheriting the descriptor. The open is retried
        // while a signal interrupts it.
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    const char* p = Bytes.constData();
    size_t left = size_t(Bytes.size());
    while (left > 0) {
        // A short write is not an error. The loop writes the remaining bytes from the advanced
        // pointer until nothing is left.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // disk full or another error: the rest is lost
        p += n;
        left -= size_t(n);
    }
    ::close(fd);
}

QByteArray MakeLogLine(const QString& Text, bool WithTimeStamp, bool WithMemory) {
    QString line;
    if (WithTimeStamp) line = DateTimeToStr(Now()) + QStringLiteral(": ");
    line += Text;
    // The memory figure is GetWorkingSetKB, so a line reads for example "text [Mem: 0, 52340]".
    if (WithMemory) line += QStringLiteral(" [Mem: 0, %1]").arg(GetWorkingSetKB());
    // Every line ends in CR LF, whatever the platform.
    line += QStringLiteral("\r\n");
    return line.toUtf8();
}

std::mutex& SlotMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<TappLog>& Slot() {
    static std::shared_ptr<TappLog> log;
    return log;
}

}  // namespace

TmyLogFile::TmyLogFile(const QString& FileName) : FFileName(FileName) {}

void TmyLogFile::WriteLine(const QString& Text, bool WithTimeStamp, bool WithMemory) {
    try {
        // The line is formatted before the lock is taken, so only the file append is serialised.
        const QByteArray line = MakeLogLine(Text, WithTimeStamp, WithMemory);
        std::lock_guard<std::mutex> lock(FLock);
        AppendBytes(FFileName, line);
    } catch (...) {
        // A log never raises into its caller.
    }
}

TappLog::TappLog(const QString& FileName, bool Enabled, bool WithMemory)
    : FEnabled(Enabled), FFileName(FileName), FWithMemory(WithMemory) {}

bool TappLog::Enabled() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FEnabled;
}

void TappLog::SetEnabled(bool Value) {
    std::lock_guard<std::mutex> lock(FLock);
    FEnabled = Value;
}

QString TappLog::FileName() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FFileName;
}

void TappLog::SetFileName(const QString& Value) {
    std::lock_guard<std::mutex> lock(FLock);
    FFileName = Value;
}

bool TappLog::WithMemory() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FWithMemory;
}

void TappLog::SetWithMemory(bool Value) {
    std::lock_guard<std::mutex> lock(FLock);
    FWithMemory = Value;
}

void TappLog::WriteLine(const QString& Text, bool WithTimeStamp) {
    try {
        // Enabled, FileName and WithMemory are all read under the same lock as the append. A
        // concurrent SetFileName therefore waits until the line is written.
        std::lock_guard<std::mutex> lock(FLock);
        if (!FEnabled) return;
        AppendBytes(FFileName, MakeLogLine(Text, WithTimeStamp, FWithMemory));
    } catch (...) {
    }
}

std::shared_ptr<TappLog> AppLog() {
    std::lock_guard<std::mutex> lock(SlotMutex());
    return Slot();
}

std::shared_ptr<TappLog> InstallAppLog(std::shared_ptr<TappLog> Log) {
    std::shared_ptr<TappLog> old;
    {
        std::lock_guard<std::mutex> lock(SlotMutex());
        // The previous log leaves the slot under the lock but is returned after the lock is
        // released. If the caller drops the last reference, its destructor runs without the slot
        // mutex held.
        old = std::move(Slot());
        Slot() = std::move(Log);
    }
    return old;
}

void AppLogWrite(const QString& Text) {
    if (auto log = AppLog()) log->WriteLine(Text);
}

TlogSink AppLogSink() {
    return [](const QString& message) {
        if (auto log = AppLog()) {
            log->WriteLine(message);
            return;
        }
        // Without an installed log, messages go to standard error ending in LF only, with no time
        // stamp.
        const QByteArray line = message.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    };
}

void AppendTextToFile(const QString& FileName, const QString& Text) {
    try {
        AppendBytes(FileName, (Text + QStringLiteral("\r\n")).toUtf8());
    } catch (...) {
    }
}

int64_t GetWorkingSetKB() {
    // /proc/self/statm: size resident shared text lib data dt (in pages).
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The second field is the resident page count. For example, "5000 1200 300 ..." gives 1200.
    const QList<QByteArray> fields = f.read(256).simplified().split(' ');
    if (fields.size() < 2) return 0;
    bool ok = false;
    const qlonglong pages = fields[1].toLongLong(&ok);
    if (!ok || pages < 0) return 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return 0;
    // With 4096-byte pages, 1200 pages × 4 gives 4800 KiB.
    return int64_t(pages) * (pageSize / 1024);
}
