#include "foundation/formula/my_masks.h"

#include <algorithm>

namespace {
// Upper-cases character by character, so a character never turns into two
// and "_" still stands for one.
std::u32string UpperCodePoints(const QString& s) {
    std::u32string out = s.toStdU32String();
    for (char32_t& c : out) c = QChar::toUpper(c);
    return out;
}
}  // namespace

bool TmyMask::Tstate::Accepts(char32_t c) const {
    switch (Kind) {
        case TstateKind::Literal:
            return c == Literal;
        case TstateKind::AnyChar:
            return true;
        case TstateKind::CharSet: {
            const bool in = std::any_of(CharSet.begin(), CharSet.end(), [c](const auto& r) {
                return c >= r.first && c <= r.second;
            });
            return in != Negate;
        }
    }
    return false;
}

TmyMask::TmyMask(const QString& Pattern) {
    const std::u32string p = UpperCodePoints(Pattern);
    const size_t n = p.size();
    bool afterStar = false;  // the next state follows a "%"
    bool prevStar = false;   // the previous pattern character was "%"
    auto add = [&](Tstate s) {
        s.AfterStar = afterStar;
        afterStar = false;
        FStates.push_back(std::move(s));
    };
    size_t i = 0;
    while (i < n) {
        const char32_t c = p[i];
        const bool followsStar = prevStar;
        prevStar = c == U'%';
        if (c == U'%') {
            afterStar = true;
            ++i;
        } else if (c == U'_') {
            if (!followsStar) {
                Tstate s;
                s.Kind = TstateKind::AnyChar;
                add(s);
            }
            ++i;
        } else if (c == U'[') {
            Tstate s;
            s.Kind = TstateKind::CharSet;
            ++i;
            if (i < n && p[i] == U'!') {
                s.Negate = true;
                ++i;
            }
            while (i < n && p[i] != U']') {
                const char32_t from = p[i];
                if (i + 2 < n && p[i + 1] == U'-' && p[i + 2] != U']') {
                    const char32_t to = p[i + 2];
                    if (to >= from) s.CharSet.emplace_back(from, to);
                    i += 3;
                } else {
                    s.CharSet.emplace_back(from, from);
                    ++i;
                }
            }
            if (i < n) ++i;  // the closing "]"
            add(std::move(s));
        } else {
            Tstate s;
            if (c == U'\\' && i + 1 < n && (p[i + 1] == U'%' || p[i + 1] == U'_')) ++i;
            s.Literal = p[i];
            add(s);
            ++i;
        }
    }
    Tstate end;  // literal 0: the end of the text
    add(end);
}

bool TmyMask::Matches(const QString& Text) const {
    const std::u32string t = UpperCodePoints(Text);
    const size_t n = t.size();
    const size_t last = FStates.size() - 1;  // the end state
    size_t s = 0, pos = 0;
    // The retry point: the latest "%" state and the text position it was
    // tried at. Earlier retry points never need to be revisited: the states
    // between two "%" match single characters, so whatever an earlier "%"
    // could absorb more, the later one can absorb as well.
    bool haveRetry = false;
    size_t retryState = 0, retryPos = 0;
    for (;;) {
        const Tstate& st = FStates[s];
        if (st.AfterStar) {
            if (s == last) return true;  // trailing "%" takes the rest
            haveRetry = true;
            retryState = s;
            retryPos = pos;
        }
        const bool ok = (s == last) ? pos == n : (pos < n && st.Accepts(t[pos]));
        if (ok) {
            if (s == last) return true;
            ++s;
            ++pos;
            continue;
        }
        if (!haveRetry || retryPos >= n) return false;
        s = retryState;
        pos = retryPos + 1;
    }
}

bool MatchesPattern(const QString& Text, const QString& Pattern) {
    return TmyMask(Pattern).Matches(Text);
}
