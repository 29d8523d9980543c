#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>
#include <vector>

namespace testsupport {

// The bytes of a file, or an empty array when it cannot be read.
QByteArray ReadFileBytes(const QString& fileName);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const QString& fileName, const QByteArray& bytes);
// Writes a file of a few bytes last changed Seconds ago (a left-over of a
// stopped save, say); false on failure.
bool WriteOldFile(const QString& fileName, int Seconds, const QByteArray& bytes = "x");
// A hexadecimal dump "AA BB CC" of bytes, for readable failure messages.
QString HexBytes(const QByteArray& bytes);
// Parses "494E4458 0100" (blanks ignored) into bytes.
QByteArray FromHex(const char* hex);

// Files and folders made under byte names through the POSIX API (names
// that are not valid UTF-8, which Qt can neither list nor remove); removed
// again, the last first, when the object goes.
class TrawNames {
public:
    TrawNames() = default;
    TrawNames(const TrawNames&) = delete;
    TrawNames& operator=(const TrawNames&) = delete;
    ~TrawNames();
    bool File(const QByteArray& path, const QByteArray& bytes = QByteArray());
    bool Folder(const QByteArray& path);

private:
    std::vector<QByteArray> FPaths;
};

}  // namespace testsupport
