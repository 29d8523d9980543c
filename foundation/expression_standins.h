#pragma once
// TEMPORARY: small private stand-ins for routines that other units of the
// foundation provide (LIKE masks, Format, FormatDateTime, time texts,
// delimited splitting). Removed once those units are merged.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TmyMask {
public:
    explicit TmyMask(const QString& Pattern);
    bool Matches(const QString& Text) const;

private:
    struct State {
        enum Kind { Literal, Any, Set } kind = Literal;
        bool afterStar = false;
        QChar literal;
        bool negate = false;
        QString set;
    };
    std::vector<State> FStates;
};

namespace standin {

struct FormatArg {
    enum Kind { Int, Float, Text } kind = Int;
    int64_t i = 0;
    double d = 0;
    QString s;
};
// Checked Format: EConvertError on a directive that does not fit.
QString Format(const QString& fmt, const std::vector<FormatArg>& args);
QString FormatDateTime(const QString& fmt, double value);
QString SecondsToMinSec(int64_t seconds);
QString SecondsToHrMinSec(int64_t seconds);
void SplitDelimitedText(QChar delimiter, const QString& line, QStringList& strings);

}  // namespace standin
