#include "testsupport/test_support.h"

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

QString HexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray FromHex(const char* hex) {
    QByteArray clean(hex);
    clean.replace(' ', "");
    return QByteArray::fromHex(clean);
}

}  // namespace testsupport
