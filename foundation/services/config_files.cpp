/*
 * Holds display-name handling for settings items and the Key=Value routines over a section held as
 * a string list. Every reader finds the key with IndexOfName and falls back to the caller's
 * default. Every writer goes through WriteConfigString, which replaces a value in place or appends
 * a new line. Colours travel as "#RRGGBB" text, converted by ColorToText and TextToColor.
 */
#include "foundation/services/config_files.h"

#include "foundation/runtime/sysutils.h"

QString TconfigItem::GetDisplayName() const {
    return FDisplayName.isEmpty() ? Name() : FDisplayName;
}

void TconfigItem::SetDisplayName(const QString& Value) {
    FDisplayName = Value;
    // Changed is signalled even when the new name equals the old one.
    Changed();
}

void WriteConfigString(TStringList& Section, const QString& Key, const QString& Value) {
    const int i = Section.IndexOfName(Key);
    // For example, Key "Width" and Value "120" give the line "Width=120". It replaces the first
    // "Width" line, or is appended when there is none.
    const QString line = Key + QLatin1Char('=') + Value;
    if (i >= 0)
        Section.SetStrings(i, line);
    else
        Section.Add(line);
}

void WriteConfigInt(TStringList& Section, const QString& Key, int32_t Value) {
    WriteConfigString(Section, Key, QString::number(Value));
}

void WriteConfigBool(TStringList& Section, const QString& Key, bool Value) {
    WriteConfigString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void WriteConfigColor(TStringList& Section, const QString& Key, TColor Value) {
    WriteConfigString(Section, Key, ColorToText(Value));
}

QString ReadConfigString(const TStringList& Section, const QString& Key, const QString& Default) {
    const int i = Section.IndexOfName(Key);
    return i >= 0 ? Section.ValueFromIndex(i) : Default;
}

int32_t ReadConfigInt(const TStringList& Section, const QString& Key, int32_t Default) {
    const int i = Section.IndexOfName(Key);
    // A value of "abc", or an empty one, gives Default.
    return i >= 0 ? StrToIntDef(Section.ValueFromIndex(i), Default) : Default;
}

bool ReadConfigBool(const TStringList& Section, const QString& Key, bool Default) {
    // Here "2" gives true and "0" gives false. A non-integer such as "yes" gives Default.
    return ReadConfigInt(Section, Key, Default ? 1 : 0) != 0;
}

TColor ReadConfigColor(const TStringList& Section, const QString& Key, TColor Default) {
    // An absent key becomes an empty text, whose length is not 6, so TextToColor returns Default.
    return TextToColor(ReadConfigString(Section, Key, QString()), Default);
}

QString ColorToText(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    // For example, red 0x12, green 0x34 and blue 0x56 give "#123456". Each channel is padded to
    // two digits and the letters are upper-cased.
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}
}  // namespace

TColor TextToColor(const QString& Text, TColor Default) {
    QStringView s(Text);
    if (s.startsWith(QLatin1Char('#'))) s = s.mid(1);
    // Length is checked after the '#' is removed. Both "#A0B0C0" and "a0b0c0" pass, but "12345"
    // gives Default.
    if (s.size() != 6) return Default;
    uint32_t value = 0;
    // Pairs red, green, blue in the text; blue is the high byte of the value.
    for (int pair = 0; pair < 3; ++pair) {
        const int hi = HexDigit(s[pair * 2]);
        const int lo = HexDigit(s[pair * 2 + 1]);
        if (hi < 0 || lo < 0) return clBlack;
        // For "123456", red 0x12 goes to bits 0–7, green 0x34 to bits 8–15 and blue 0x56 to bits
        // 16–23, giving 0x00563412.
        value |= uint32_t(hi * 16 + lo) << (8 * pair);
    }
    return TColor(value);
}
