#pragma once
// Text helpers shared by the tagger plug-ins.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>

// Copies text into a buffer of size bytes, zero-terminated, cut on a UTF-8
// character boundary. Nothing happens for a null buffer or size 0.
void CopyToBuffer(const QByteArray& text, char* buffer, size_t size);
// The bytes up to the first zero byte, at most limit bytes.
QByteArray BytesToZero(const char* data, qsizetype limit);
// Text of 8-bit bytes from a file: UTF-8 when valid, else Windows-1252.
QString DecodeFileText(const char* data, qsizetype size);
inline QString DecodeFileText(const QByteArray& bytes) {
    return DecodeFileText(bytes.constData(), bytes.size());
}
// Removes characters up to the blank (blanks and control characters) at both
// ends, or only at the right.
QString TrimText(const QString& text);
QString TrimRightText(const QString& text);
// The whole number before the first "/" ("3/12" gives 3); def when that is
// not a number.
int LeadingNumber(const QString& text, int def = 0);
// A whole decimal number (blanks around allowed); def when it is not one.
int ToIntDef(const QString& text, int def);

// A list joined with ","; an item holding a comma or a double quote is
// enclosed in double quotes, with its quotes doubled.
QString JoinCommaText(const QStringList& items);
// The reverse: split at commas outside quotes, quotes removed, items trimmed;
// a trailing comma gives an empty last item.
QStringList SplitCommaText(const QString& text);
