#pragma once
// Readable GoogleTest output for Qt values; included into every test program.
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i) *os << ", ";
        *os << '"' << l[i].toStdString() << '"';
    }
    *os << ']';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << b.toHex(' ').toStdString(); }
// A rectangle as (Left, Top, Right, Bottom), Right and Bottom outside it.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ", " << r.x() + r.width() << ", " << r.y() + r.height() << ')';
}
