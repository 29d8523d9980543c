#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>

namespace testsupport {

// The bytes of a file, or an empty array when it cannot be read.
QByteArray ReadFileBytes(const QString& fileName);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const QString& fileName, const QByteArray& bytes);
// A hexadecimal dump "AA BB CC" of bytes, for readable failure messages.
QString HexBytes(const QByteArray& bytes);
// Parses "494E4458 0100" (blanks ignored) into bytes.
QByteArray FromHex(const char* hex);

}  // namespace testsupport
