#include "foundation/expression_standins.h"

#include "foundation/exceptions.h"
#include "foundation/sysutils.h"

TmyMask::TmyMask(const QString& Pattern) {
    const QString p = Pattern.toUpper();
    bool star = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        State s;
        if (c == '%') {
            star = true;
            continue;
        }
        if (c == '_') {
            if (star) continue;
            s.kind = State::Any;
        } else if (c == '[') {
            s.kind = State::Set;
            ++i;
            if (i < p.size() && p[i] == '!') {
                s.negate = true;
                ++i;
            }
            while (i < p.size() && p[i] != ']') {
                if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
                    for (ushort u = p[i].unicode(); u <= p[i + 2].unicode() && u != 0xFFFF; ++u) s.set += QChar(u);
                    i += 3;
                } else {
                    s.set += p[i];
                    ++i;
                }
            }
        } else if (c == '\\' && i + 1 < p.size() && (p[i + 1] == '%' || p[i + 1] == '_')) {
            s.literal = p[++i];
        } else {
            s.literal = c;
        }
        s.afterStar = star;
        star = false;
        FStates.push_back(s);
    }
    State end;
    end.literal = QChar(0);
    end.afterStar = star;
    FStates.push_back(end);
}

bool TmyMask::Matches(const QString& Text) const {
    const QString t = Text.toUpper();
    auto at = [&t](qsizetype i) { return i < t.size() ? t[i] : QChar(0); };
    auto fits = [&](const State& s, qsizetype i) {
        const QChar c = at(i);
        switch (s.kind) {
            case State::Literal: return c == s.literal && (c != QChar(0) || i >= t.size());
            case State::Any: return i < t.size();
            case State::Set: return i < t.size() && (s.set.contains(c) != s.negate);
        }
        return false;
    };
    // Greedy with one retry point (the last "%"): linear per retry.
    qsizetype pos = 0;
    size_t st = 0;
    qsizetype starPos = -1;
    size_t starState = 0;
    while (st < FStates.size()) {
        const State& s = FStates[st];
        if (s.afterStar) {
            starPos = pos;
            starState = st;
        }
        if (fits(s, pos)) {
            ++pos;
            ++st;
            continue;
        }
        if (starPos < 0 || starPos >= t.size()) return false;
        pos = ++starPos;
        st = starState;
        // Keep the retry point at the same "%".
        while (st < FStates.size() && !fits(FStates[st], pos)) {
            if (pos >= t.size()) return false;
            pos = ++starPos;
        }
    }
    return true;
}

namespace standin {

QString Format(const QString& fmt, const std::vector<FormatArg>& args) {
    QString out;
    size_t next = 0;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        if (++i >= fmt.size()) throw EConvertError("Format invalid");
        if (fmt[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        if (fmt[i] == '-') {
            left = true;
            ++i;
        }
        int width = -1, prec = -1;
        auto readNum = [&](int& v) {
            while (i < fmt.size() && fmt[i].isDigit()) {
                v = std::max(v, 0) * 10 + (fmt[i].unicode() - '0');
                if (v > 1000) throw EConvertError("Format invalid");
                ++i;
            }
        };
        readNum(width);
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            prec = 0;
            readNum(prec);
        }
        if (i >= fmt.size()) throw EConvertError("Format invalid");
        if (next >= args.size()) throw EConvertError("Format invalid");
        const FormatArg& a = args[next++];
        const QChar d = fmt[i].toLower();
        QString s;
        if (d == 'd') {
            if (a.kind != FormatArg::Int) throw EConvertError("Format invalid");
            s = QString::number(a.i < 0 ? -a.i : a.i);
            if (prec > 0) s = s.rightJustified(prec, '0');
            if (a.i < 0) s.prepend('-');
        } else if (d == 's') {
            if (a.kind != FormatArg::Text) throw EConvertError("Format invalid");
            s = prec >= 0 ? a.s.left(prec) : a.s;
        } else if (d == 'f') {
            if (a.kind != FormatArg::Float) throw EConvertError("Format invalid");
            s = QString::number(a.d, 'f', prec < 0 ? 2 : prec);
        } else if (d == 'x') {
            if (a.kind != FormatArg::Int) throw EConvertError("Format invalid");
            s = QString::number(uint64_t(a.i), 16).toUpper();
        } else {
            throw EConvertError("Format invalid");
        }
        if (width > s.size()) s = left ? s.leftJustified(width) : s.rightJustified(width);
        out += s;
    }
    return out;
}

QString FormatDateTime(const QString& fmt, double value) {
    int y, m, d, h, n, s, z;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, z);
    QString out;
    auto two = [](int v) { return QString::number(v).rightJustified(2, '0'); };
    for (qsizetype i = 0; i < fmt.size();) {
        const QString rest = fmt.mid(i, 4).toLower();
        if (rest.startsWith("yyyy")) { out += QString::number(y).rightJustified(4, '0'); i += 4; }
        else if (rest.startsWith("mm")) { out += two(m); i += 2; }
        else if (rest.startsWith("dd")) { out += two(d); i += 2; }
        else if (rest.startsWith("hh")) { out += two(h); i += 2; }
        else if (rest.startsWith("nn")) { out += two(n); i += 2; }
        else if (rest.startsWith("ss")) { out += two(s); i += 2; }
        else { out += fmt[i]; ++i; }
    }
    return out;
}

QString SecondsToMinSec(int64_t seconds) {
    const int64_t r = seconds % 60;
    return QString("%1:%2").arg(seconds / 60).arg(r < 0 ? "-" + QString::number(-r).rightJustified(2, '0')
                                                        : QString::number(r).rightJustified(2, '0'));
}

QString SecondsToHrMinSec(int64_t seconds) {
    auto two = [](int64_t v) { return v < 0 ? "-" + QString::number(-v).rightJustified(2, '0')
                                            : QString::number(v).rightJustified(2, '0'); };
    return QString("%1:%2:%3").arg(seconds / 3600).arg(two(seconds % 3600 / 60)).arg(two(seconds % 60));
}

void SplitDelimitedText(QChar delimiter, const QString& line, QStringList& strings) {
    strings.clear();
    QString rest = line;
    auto unquote = [](QString t) {
        if (t.isEmpty()) return t;
        if (t.size() >= 2 && t.startsWith('"') && t.endsWith('"')) t = t.mid(1, t.size() - 2);
        else t = t.trimmed();
        return t.replace("\"\"", "\"");
    };
    while (!rest.isEmpty()) {
        if (rest.startsWith('"')) {
            qsizetype i = 1;
            while (i < rest.size() && rest[i] != '"') ++i;
            strings << unquote(rest.left(i + 1));
            const qsizetype d = rest.indexOf(delimiter, i);
            rest = d < 0 ? QString() : rest.mid(d + 1);
        } else {
            const qsizetype d = rest.indexOf(delimiter);
            if (d < 0) {
                strings << unquote(rest);
                rest.clear();
            } else {
                strings << unquote(rest.left(d));
                if (d == rest.size() - 1) strings << QString();
                rest = rest.mid(d + 1);
            }
        }
    }
}

}  // namespace standin
