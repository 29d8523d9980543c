#pragma once
// Decoding of 8-bit text from files made anywhere: UTF-8 when the bytes are
// valid UTF-8, else Windows-1252. Everything the program writes is UTF-8.
#include <QByteArray>
#include <QString>

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(const char* data, qsizetype size);
inline bool IsValidUtf8(const QByteArray& bytes) { return IsValidUtf8(bytes.constData(), bytes.size()); }
// Windows-1252 to text (the five undefined bytes map to the same code points).
QString DecodeWindows1252(const char* data, qsizetype size);
// UTF-8 when valid, else Windows-1252. A leading UTF-8 byte-order mark is dropped.
QString DecodeAnsiText(const char* data, qsizetype size);
inline QString DecodeAnsiText(const QByteArray& bytes) { return DecodeAnsiText(bytes.constData(), bytes.size()); }
