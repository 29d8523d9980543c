/*
 * Implements the test helpers: whole-file reads and writes through QFile, a back-dated write for
 * age checks, and hex conversions for messages. TrawNames creates files and folders through raw
 * POSIX calls and records each path it creates, so its destructor can remove them in reverse
 * order.
 */
#include "testsupport/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <QFile>

namespace testsupport {

QByteArray ReadFileBytes(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool WriteFileBytes(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

bool WriteOldFile(const QString& fileName, int Seconds, const QByteArray& bytes) {
    if (!WriteFileBytes(fileName, bytes)) return false;
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    // Access and modification time both get the back-dated value.
    times[0].tv_sec -= Seconds;
    times[1] = times[0];
    return ::utimes(QFile::encodeName(fileName).constData(), times) == 0;
}

QString HexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray FromHex(const char* hex) {
    QByteArray clean(hex);
    clean.replace(' ', "");
    return QByteArray::fromHex(clean);
}

TrawNames::~TrawNames() {
    // Reverse order removes a folder's contents before the folder; unlink fails on a directory,
    // and then rmdir is tried.
    for (auto it = FPaths.rbegin(); it != FPaths.rend(); ++it)
        if (::unlink(it->constData()) != 0) ::rmdir(it->constData());
}

bool TrawNames::File(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The path is recorded as soon as the file exists, even if the write below fails, so the
    // destructor still removes it.
    FPaths.push_back(path);
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

bool TrawNames::Folder(const QByteArray& path) {
    if (::mkdir(path.constData(), 0755) != 0) return false;
    FPaths.push_back(path);
    return true;
}

}  // namespace testsupport
