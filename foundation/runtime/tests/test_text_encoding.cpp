// Decoding 8-bit text from files: UTF-8 when the bytes are valid UTF-8,
// else Windows-1252.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "foundation/runtime/text_encoding.h"

namespace {

// Every faulty sequence is found wherever it sits: in the first bytes, at
// and across eight-byte boundaries, and at the very end.
TEST(TextEncoding, Utf8ValidityAtEveryPosition) {
    struct Case {
        QByteArray Piece;
        bool Valid;
    };
    const Case cases[] = {
        {"a", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x8E\xB5", true},
        {"\xE9", false},              // Windows-1252 é
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // lone continuation
    };
    for (const Case& c : cases) {
        for (int before = 0; before <= 17; ++before) {
            for (int after : {0, 1, 7, 8, 9}) {
                const QByteArray text = QByteArray(before, 'x') + c.Piece + QByteArray(after, 'y');
                EXPECT_EQ(IsValidUtf8(text), c.Valid)
                    << c.Piece.toHex().constData() << " at " << before << " + " << after;
            }
        }
    }
    EXPECT_TRUE(IsValidUtf8(QByteArray()));
    EXPECT_EQ(DecodeAnsiText(QByteArray("caf\xE9 12345678")), QString::fromUtf8("café 12345678"));
    EXPECT_EQ(DecodeAnsiText(QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9")), QString::fromUtf8("café"));
}

}  // namespace
