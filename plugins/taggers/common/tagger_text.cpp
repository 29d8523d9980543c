/*
 * Helpers that move text between the host's C buffers, raw file bytes and QString. Buffer copies
 * are cut on a UTF-8 character boundary. File bytes are decoded through DecodeAnsiText. Trimming
 * treats every UTF-16 code unit up to U+0020 as blank. The comma-list pair quotes any item that
 * holds a comma or a quote, so splitting the joined text does not break that item apart.
 */
#include "plugins/taggers/common/tagger_text.h"

#include <cstring>

#include "foundation/runtime/text_encoding.h"

void CopyToBuffer(const QByteArray& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    // At most size - 1 bytes are copied, which leaves room for the zero.
    size_t n = std::min(size_t(text.size()), size - 1);
    if (n < size_t(text.size())) {
        // Step back over continuation bytes so that no character is cut.
        while (n > 0 && (uchar(text[qsizetype(n)]) & 0xC0) == 0x80) --n;
    }
    if (n > 0) std::memcpy(buffer, text.constData(), n);
    buffer[n] = '\0';
}

QByteArray BytesToZero(const char* data, qsizetype limit) {
    if (!data || limit <= 0) return {};
    // "ab\0cd" with limit 5 gives "ab"; with no zero byte, all limit bytes are kept.
    const void* zero = std::memchr(data, 0, size_t(limit));
    const qsizetype n = zero ? static_cast<const char*>(zero) - data : limit;
    return QByteArray(data, n);
}

QString DecodeFileText(const char* data, qsizetype size) {
    if (!data || size <= 0) return {};
    // A null pointer or a non-positive size gives an empty string without calling the decoder.
    return DecodeAnsiText(data, size);
}

QString TrimText(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= ' ') ++b;
    while (e > b && text[e - 1].unicode() <= ' ') --e;
    // Returns the same string when nothing was trimmed, without copying.
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

QString TrimRightText(const QString& text) {
    qsizetype e = text.size();
    while (e > 0 && text[e - 1].unicode() <= ' ') --e;
    return e == text.size() ? text : text.left(e);
}

int ToIntDef(const QString& text, int def) {
    bool ok = false;
    // Text after the number is not allowed: "12a" gives def.
    const int v = TrimText(text).toInt(&ok, 10);
    return ok ? v : def;
}

int LeadingNumber(const QString& text, int def) {
    const qsizetype slash = text.indexOf(u'/');
    // "3/12" gives 3; "/12" leaves an empty part and gives def.
    return ToIntDef(slash >= 0 ? text.left(slash) : text, def);
}

QString JoinCommaText(const QStringList& items) {
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) out += u',';
        const QString& item = items[i];
        // Other items are added as they are, including blanks at their ends, which SplitCommaText
        // later trims.
        if (item.contains(u',') || item.contains(u'"')) {
            QString quoted = item;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out += u'"' + quoted + u'"';
        } else {
            out += item;
        }
    }
    return out;
}

QStringList SplitCommaText(const QString& text) {
    QStringList items;
    if (text.isEmpty()) return items;
    QString current;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    current += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                current += c;
            }
        } else if (c == u'"') {
            // Outside quotes, a doubled quote is a literal quote only after some non-blank text,
            // so a""b gives a"b. At the start of an item it opens a quoted part instead, so ""
            // alone gives an empty item.
            if (i + 1 < text.size() && text[i + 1] == u'"' && !TrimText(current).isEmpty()) {
                current += u'"';
                ++i;
            } else {
                inQuotes = true;
            }
        } else if (c == u',') {
            // Trimming comes after the quotes are removed, so blanks inside quotes at either end
            // of an item are dropped too: " a " gives a.
            items.append(TrimText(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item is always added, so "a," gives ["a", ""] and "," gives ["", ""].
    items.append(TrimText(current));
    return items;
}
