/*
 * Translates Jet SQL text into SQLite SQL and registers the SQLite functions that the translation
 * calls. TranslateJetSQL tokenizes the statement and marks the tokens of the first select's result
 * columns. It then runs the rewrites in a fixed order over one token list, each emptying or
 * changing token texts or inserting Generated tokens, and finally joins the texts. Each rewrite
 * sees the output of the earlier ones: literals are normalized before the & and + rewrites look at
 * values, and RewriteTop runs last because the text it adds to ")" and ";" tokens would stop other
 * rewrites from matching them. Tokens keep their positions in the original text through all of
 * this, which lets changed result columns be named by their text as written.
 */
#include "foundation/database/jet_sql.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/sysutils.h"

namespace {

// ---- Tokens ---------------------------------------------------------------

// Generated: text the rewriting adds, which no later rewrite reads.
enum class Tk { Space, Word, Number, SString, DString, Bracket, Date, Punct, Generated };

// Rewrites change Kind and Text; At and Size keep the token's span in the original statement, and
// Size is 0 for inserted tokens.
struct Token {
    Tk Kind;
    QString Text;
    qsizetype At = -1;  // where the token's text was in the statement; -1: added
    qsizetype Size = 0;
    int Item = -1;  // the result column of the statement's select it belongs to
};

// $ counts as a word character, so a name like a$b stays one word.
bool IsWordStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u'$';
}
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// A quoted run from Text[i] (the opening quote) to its closing quote, a
// doubled quote standing for one; an unterminated run ends with the text.
qsizetype QuotedEnd(const QString& Text, qsizetype i, QChar Quote) {
    // Example: for 'it''s' starting at 0, the doubled quote is stepped over and the result is the
    // index just past the final quote.
    const qsizetype n = Text.size();
    ++i;
    while (i < n) {
        if (Text[i] == Quote) {
            if (i + 1 < n && Text[i + 1] == Quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// Splits Text into tokens whose texts joined give Text back, except that a #...# date is replaced
// by its SQLite form. A run of blanks is one Space token. Any other character becomes a
// one-character Punct token, apart from a few two-character operators. A "[" without a "]" runs to
// the end.
std::vector<Token> Tokenize(const QString& Text) {
    std::vector<Token> out;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Text[i];
        qsizetype j = i + 1;
        Tk kind = Tk::Punct;
        if (c.isSpace()) {
            while (j < n && Text[j].isSpace()) ++j;
            kind = Tk::Space;
        } else if (IsWordStart(c)) {
            while (j < n && IsWordChar(Text[j])) ++j;
            kind = Tk::Word;
        } else if (c.isDigit() || (c == u'.' && j < n && Text[j].isDigit())) {
            while (j < n && (Text[j].isDigit() || Text[j] == u'.')) ++j;
            // An exponent is taken only when digits follow it: 1.5e+3 is one token, while 2e stops
            // before the e, which then starts a word.
            if (j < n && (Text[j] == u'e' || Text[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (Text[k] == u'+' || Text[k] == u'-')) ++k;
                if (k < n && Text[k].isDigit()) {
                    j = k;
                    while (j < n && Text[j].isDigit()) ++j;
                }
            }
            kind = Tk::Number;
        } else if (c == u'\'') {
            j = QuotedEnd(Text, i, c);
            kind = Tk::SString;
        } else if (c == u'"') {
            j = QuotedEnd(Text, i, c);
            kind = Tk::DString;
        } else if (c == u'[') {
            while (j < n && Text[j] != u']') ++j;
            if (j < n) ++j;
            kind = Tk::Bracket;
        } else if (c == u'#') {
            // A # starts a date only when a closing # follows within 40 characters and the text
            // between converts; otherwise the # is a lone Punct token, and ## is never a date.
            // Example: #m/d/yyyy# becomes a Date token holding yyyy-mm-dd.
            const qsizetype close = Text.indexOf(u'#', j);
            QString date;
            if (close > j && close - j <= 40 && JetDateToSQLite(Text.mid(j, close - j), date)) {
                out.push_back({Tk::Date, date, i, close + 1 - i});
                i = close + 1;
                continue;
            }
        } else if (j < n) {
            // ||, <>, <=, >=, != and == become single tokens, so later rewrites see each as one
            // operator.
            const QChar d = Text[j];
            if ((c == u'|' && d == u'|') || (c == u'<' && (d == u'>' || d == u'=')) ||
                (c == u'>' && d == u'=') || (c == u'!' && d == u'=') || (c == u'=' && d == u'='))
                ++j;
        }
        out.push_back({kind, Text.mid(i, j - i), i, j - i});
        i = j;
    }
    return out;
}

QString SingleQuoted(const QString& Value) {
    QString r = Value;
    r.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// The text of a double-quoted token without its quotes.
QString DoubleQuotedValue(const QString& Token) {
    // An unterminated token has no closing quote to chop; only its opening quote is dropped.
    QString body = Token.mid(1);
    if (body.endsWith(u'"')) body.chop(1);
    body.replace(QLatin1String("\"\""), QLatin1String("\""));
    return body;
}

bool IsWord(const Token& t, const char* Word) {
    return t.Kind == Tk::Word && t.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
}
bool IsPunct(const Token& t, const char* P) {
    return t.Kind == Tk::Punct && t.Text == QLatin1String(P);
}
// Keywords are words too, so callers must check for them separately.
bool IsName(const Token& t) {
    return t.Kind == Tk::Word || t.Kind == Tk::Bracket;
}

// Positions of the significant (non-blank) tokens.
std::vector<size_t> Significant(const std::vector<Token>& T) {
    std::vector<size_t> s;
    for (size_t i = 0; i < T.size(); ++i)
        if (T[i].Kind != Tk::Space && !T[i].Text.isEmpty()) s.push_back(i);
    return s;
}

// For each "(" and ")" the position of its partner; -1 when unmatched.
std::vector<long> MatchParens(const std::vector<Token>& T) {
    std::vector<long> m(T.size(), -1);
    std::vector<size_t> stack;
    // Parentheses inside strings or brackets are not Punct tokens and are ignored. An unmatched
    // ")" stays -1 and pops nothing, and an unmatched "(" also stays -1.
    for (size_t i = 0; i < T.size(); ++i) {
        if (IsPunct(T[i], "(")) {
            stack.push_back(i);
        } else if (IsPunct(T[i], ")") && !stack.empty()) {
            m[i] = long(stack.back());
            m[stack.back()] = long(i);
            stack.pop_back();
        }
    }
    return m;
}

// A "+" next to a call of one of these is concatenation (RewriteConcatenation). hm_left and
// hm_right are listed because RewriteLiterals has already renamed left( and right( by then.
bool IsTextFunction(const QString& Name) {
    static const char* const names[] = {"mid",   "left",  "right", "hm_left", "hm_right", "ucase",
                                        "lcase", "cstr",  "trim",  "ltrim",   "rtrim",    "substr",
                                        "upper", "lower", "nz",    "replace"};
    for (const char* n : names)
        if (Name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Emptied tokens vanish from the result, and Generated tokens are spliced in at their places.
QString Joined(const std::vector<Token>& T) {
    QString r;
    for (const Token& t : T) r += t.Text;
    return r;
}

// ---- Rewrites -------------------------------------------------------------

// Double-quoted strings and date literals become SQLite string literals;
// DISTINCTROW becomes DISTINCT.
void RewriteLiterals(std::vector<Token>& T) {
    for (Token& t : T) {
        if (t.Kind == Tk::DString) {
            // Example: "say ""hi""" becomes 'say "hi"', since SQLite reads a double-quoted token
            // as a name first.
            t.Kind = Tk::SString;
            t.Text = SingleQuoted(DoubleQuotedValue(t.Text));
        } else if (t.Kind == Tk::Date) {
            t.Kind = Tk::SString;
            // A Date token already holds yyyy-mm-dd with an optional time, so quoting makes it
            // SQLite date text.
            t.Text = SingleQuoted(t.Text);
        } else if (IsWord(t, "distinctrow")) {
            t.Text = QStringLiteral("distinct");
        }
    }
    // left( and right( are Jet functions, not joins (keywords in SQLite).
    const std::vector<size_t> sig = Significant(T);
    for (size_t k = 0; k + 1 < sig.size(); ++k) {
        Token& t = T[sig[k]];
        // Example: Left(name, 2) becomes hm_left(name, 2), while left join is left alone because
        // no "(" follows.
        if ((IsWord(t, "left") || IsWord(t, "right")) && IsPunct(T[sig[k + 1]], "("))
            t.Text = QStringLiteral("hm_") + t.Text.toLower();
    }
}

// Words that end an operand of "&": keywords of clauses and of operators
// that bind looser than "&" (comparisons, logic), and the case form.
bool IsOperandBoundary(const Token& t) {
    // An operand of & stops at any of these words; "left" and "right" here are the join words,
    // because the function forms were already renamed to hm_left and hm_right.
    static const char* const words[] = {
        "select",  "distinct", "all",    "top",     "from",   "where",     "group", "having",
        "order",   "by",       "limit",  "union",   "except", "intersect", "as",    "into",
        "on",      "set",      "values", "and",     "or",     "not",       "is",    "like",
        "between", "in",       "escape", "collate", "glob",   "regexp",    "match", "exists",
        "case",    "when",     "then",   "else",    "end",    "asc",       "desc",  "join",
        "inner",   "outer",    "cross",  "natural", "left",   "right",     "using", "with",
        "xor",     "eqv",      "imp",    "mod"};
    if (t.Kind != Tk::Word) return false;
    for (const char* w : words)
        if (t.Text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A token a value can begin or end with (besides parentheses).
bool IsValueToken(const Token& t) {
    // By this point strings are all single-quoted, since RewriteLiterals runs first; a keyword is
    // no value, so it ends an operand.
    switch (t.Kind) {
        case Tk::Word:
            return !IsOperandBoundary(t);
        case Tk::Bracket:
        case Tk::Number:
        case Tk::SString:
            return true;
        default:
            return false;
    }
}

// Operators that bind tighter than Jet's "&".
bool IsArithmetic(const Token& t) {
    // An operand of & extends across these operators: in a + 1 & b the first operand is a + 1.
    return IsPunct(t, "+") || IsPunct(t, "-") || IsPunct(t, "*") || IsPunct(t, "/") ||
           IsPunct(t, "%") || IsPunct(t, "||");
}

// Jet's "&" takes Null as empty text, which SQLite's "||" does not: each
// chain "a & b & c" becomes hm_concat(a, b, c). Its operands reach as far as
// the operators that bind tighter (arithmetic); a chain whose operands cannot
// be told falls back to "||".
void RewriteAmpersand(std::vector<Token>& T) {
    // The lambdas below work on significant indices (positions in sig), not token positions. sig
    // and match are computed once, before any token text changes, and stay valid because texts
    // change only in place until the final rebuild.
    const std::vector<size_t> sig = Significant(T);
    const std::vector<long> match = MatchParens(T);
    const size_t n = sig.size();
    constexpr size_t none = size_t(-1);
    std::vector<size_t> sigAt(T.size(), none);  // token position -> significant index
    for (size_t k = 0; k < n; ++k) sigAt[sig[k]] = k;
    // The significant index of the parenthesis partnering significant index K, or none.
    const auto partner = [&](size_t k) {
        const long m = match[sig[k]];
        return m < 0 ? none : sigAt[size_t(m)];
    };
    // The significant index after the operand that begins at K; K when none does.
    const auto operandEnd = [&](size_t k) {
        size_t p = k, end = k;
        for (;;) {
            while (p < n && (IsPunct(T[sig[p]], "-") || IsPunct(T[sig[p]], "+"))) ++p;
            if (p >= n) return end;
            const Token& t = T[sig[p]];
            // A parenthesis counts as one value. A value token may be followed by .name parts and,
            // for a word, by a call's argument list: t.f(1) * 2 is one operand.
            if (IsPunct(t, "(")) {
                const size_t close = partner(p);
                if (close == none) return end;
                p = close + 1;
            } else if (IsValueToken(t)) {
                ++p;
                while (p + 1 < n && IsPunct(T[sig[p]], ".") && IsName(T[sig[p + 1]])) p += 2;
                if (t.Kind == Tk::Word && p < n && IsPunct(T[sig[p]], "(")) {
                    const size_t close = partner(p);
                    if (close == none) return end;
                    p = close + 1;
                }
            } else {
                // A keyword, comma or other operator stops the operand at the last complete value.
                // Returning K itself means there is no operand.
                return end;
            }
            end = p;
            if (p >= n || !IsArithmetic(T[sig[p]])) return end;
            ++p;
        }
    };
    // The significant index where the operand that ends at K begins; none
    // when it cannot be told.
    const auto isSign = [&](size_t k) {
        return IsPunct(T[sig[k]], "-") || IsPunct(T[sig[k]], "+");
    };
    const auto endsValue = [&](size_t k) {
        return IsPunct(T[sig[k]], ")") || IsValueToken(T[sig[k]]) || IsWord(T[sig[k]], "end");
    };
    // Walks back over values joined by arithmetic. A ")" jumps to its "(" and takes in a function
    // name before it; qualifiers and leading signs are taken in too. Example: in f(a) + b.c & d,
    // starting at c it takes b.c, steps over the +, and returns the index of f.
    const auto operandStart = [&](size_t k) {
        size_t p = k;
        for (;;) {
            const Token& t = T[sig[p]];
            size_t start;
            if (IsPunct(t, ")")) {
                start = partner(p);
                if (start == none) return none;
                if (start > 0 && T[sig[start - 1]].Kind == Tk::Word &&
                    !IsOperandBoundary(T[sig[start - 1]]))
                    --start;
            } else if (IsValueToken(t)) {
                start = p;
            } else {
                return none;
            }
            while (start >= 2 && IsPunct(T[sig[start - 1]], ".") && IsName(T[sig[start - 2]]))
                start -= 2;
            // Signs that follow no value belong to this operand.
            while (start > 0 && isSign(start - 1) && !(start >= 2 && endsValue(start - 2))) --start;
            if (start == 0 || !IsArithmetic(T[sig[start - 1]])) return start;
            const size_t op = start - 1;
            // "case ... end" is not followed back.
            if (op == 0 || IsWord(T[sig[op - 1]], "end")) return none;
            p = op - 1;
        }
    };
    // Text to insert before and after each token position; these texts accumulate, because chains
    // can nest inside parentheses.
    std::vector<QString> before(T.size()), after(T.size());
    std::vector<bool> done(n, false);
    for (size_t k = 0; k < n; ++k) {
        // done skips each & already taken into an earlier chain.
        if (!IsPunct(T[sig[k]], "&") || done[k]) continue;
        const size_t first = k > 0 ? operandStart(k - 1) : none;
        size_t last = operandEnd(k + 1);
        // With no clear operand on either side the & becomes ||, which SQLite evaluates to Null
        // when any operand is Null.
        if (first == none || last == k + 1) {
            T[sig[k]].Text = QStringLiteral("||");
            continue;
        }
        std::vector<size_t> links{k};
        // The chain grows while each next & has an operand after it; at the end, last is the index
        // just past the final operand. Example: x & y & z gives links at both & signs, and the
        // text hm_concat(x , y , z).
        while (last < n && IsPunct(T[sig[last]], "&")) {
            const size_t next = operandEnd(last + 1);
            if (next == last + 1) break;
            links.push_back(last);
            last = next;
        }
        // SQLite takes up to 127 arguments: a long chain nests calls, each
        // call's result the first argument of the next.
        constexpr size_t kArguments = 100;
        int calls = 1;
        for (size_t i = 0; i < links.size(); ++i) {
            const size_t operand = i + 1;  // the operand after this "&"
            // With kArguments 100, calls close at operands 100, 199, 298 and so on: the first call
            // takes operands 0 to 99, and each later call takes the previous result plus 99 more,
            // 100 arguments each time. Example: 150 operands give hm_concat(hm_concat(o0 … o99),
            // o100 … o149).
            const bool close =
                operand >= kArguments && (operand - kArguments) % (kArguments - 1) == 0;
            done[links[i]] = true;
            T[sig[links[i]]].Kind = Tk::Generated;
            T[sig[links[i]]].Text = close ? QStringLiteral("),") : QStringLiteral(",");
            if (close) ++calls;
        }
        // Every call opens before the first operand; each ")," closes the call inside it, and the
        // final ")" closes the outermost.
        before[sig[first]].prepend(QStringLiteral("hm_concat(").repeated(calls));
        after[sig[last - 1]].append(u')');
    }
    std::vector<Token> out;
    out.reserve(T.size() + 2 * n);
    for (size_t i = 0; i < T.size(); ++i) {
        // Inserted tokens take the Item of the token they wrap, so the added call text counts in
        // that result column's translated text.
        if (!before[i].isEmpty()) out.push_back({Tk::Generated, before[i], -1, 0, T[i].Item});
        out.push_back(std::move(T[i]));
        if (!after[i].isEmpty()) out.push_back({Tk::Generated, after[i], -1, 0, out.back().Item});
    }
    T = std::move(out);
}

// The result columns of the statement's first top-level select: each token
// of column N gets Item N. Returns the number of columns.
int MarkResultColumns(std::vector<Token>& T) {
    const std::vector<size_t> sig = Significant(T);
    size_t k = 0;
    // Finds the first select at depth 0; when there is none, k runs past the end and 0 columns are
    // returned.
    for (int depth = 0; k < sig.size(); ++k) {
        const Token& t = T[sig[k]];
        if (IsPunct(t, "("))
            ++depth;
        else if (IsPunct(t, ")"))
            --depth;
        else if (depth == 0 && IsWord(t, "select"))
            break;
    }
    ++k;
    // The select's own distinct or all, and top N with an optional percent, belong to no column.
    if (k < sig.size() && (IsWord(T[sig[k]], "distinct") || IsWord(T[sig[k]], "distinctrow") ||
                           IsWord(T[sig[k]], "all")))
        ++k;
    if (k + 1 < sig.size() && IsWord(T[sig[k]], "top") && T[sig[k + 1]].Kind == Tk::Number) {
        k += 2;
        if (k < sig.size() && IsWord(T[sig[k]], "percent")) ++k;
    }
    if (k >= sig.size()) return 0;
    static const char* const ends[] = {"from",  "into",  "where",  "group",     "having", "order",
                                       "limit", "union", "except", "intersect", "window"};
    // Commas at depth 0 separate columns. A ")" closing an outer parenthesis, a ";" or a clause
    // word ends the list. Example: select a, f(b, c) from t gives the columns 0 and 1; the comma
    // inside f( does not count.
    int item = 0, depth = 0;
    // Marking starts at the first column's token and takes blanks as well, so each column's joined
    // text keeps its spacing; the separating commas get no Item.
    for (size_t i = sig[k]; i < T.size(); ++i) {
        Token& t = T[i];
        if (IsPunct(t, "(")) {
            ++depth;
        } else if (IsPunct(t, ")")) {
            if (--depth < 0) break;
        } else if (depth == 0) {
            if (IsPunct(t, ",")) {
                ++item;
                continue;
            }
            if (IsPunct(t, ";")) break;
            bool end = false;
            for (const char* w : ends) end = end || IsWord(t, w);
            if (end) break;
        }
        t.Item = item;
    }
    return item + 1;
}

// "+" next to text (a string literal or a text function call) concatenates.
void RewriteConcatenation(std::vector<Token>& T) {
    const std::vector<size_t> sig = Significant(T);
    const std::vector<long> match = MatchParens(T);
    // The word before each significant "(" (by token position).
    std::vector<long> wordBefore(T.size(), -1);
    for (size_t k = 1; k < sig.size(); ++k)
        if (IsPunct(T[sig[k]], "(") && T[sig[k - 1]].Kind == Tk::Word)
            wordBefore[sig[k]] = long(sig[k - 1]);
    for (size_t k = 0; k < sig.size(); ++k) {
        Token& t = T[sig[k]];
        if (!IsPunct(t, "+")) continue;
        // Example: 'a' + x and ucase(x) + 1 both get ||, because one neighbour is text, while x +
        // 1 stays an addition.
        bool text = false;
        if (k > 0) {
            const Token& prev = T[sig[k - 1]];
            if (prev.Kind == Tk::SString) text = true;
            // For a ")" before the +, the word before its "(" names the function whose call just
            // ended.
            const long open = match[sig[k - 1]];
            if (IsPunct(prev, ")") && open >= 0 && wordBefore[size_t(open)] >= 0 &&
                IsTextFunction(T[size_t(wordBefore[size_t(open)])].Text))
                text = true;
        }
        if (k + 1 < sig.size()) {
            const Token& next = T[sig[k + 1]];
            if (next.Kind == Tk::SString) text = true;
            if (next.Kind == Tk::Word && IsTextFunction(next.Text) && k + 2 < sig.size() &&
                IsPunct(T[sig[k + 2]], "("))
                text = true;
        }
        if (text) t.Text = QStringLiteral("||");
    }
}

// select [distinct|all] top N ... -> select [distinct|all] ... limit N (at the
// end of the select's parenthesis level). One pass; the limit goes before the
// closing ")" of the enclosing parenthesis, or before a top-level ";", or at
// the end (Tail).
void RewriteTop(std::vector<Token>& T, QString& Tail) {
    const std::vector<size_t> sig = Significant(T);
    const std::vector<long> match = MatchParens(T);
    // Position of the first ";" at depth 0, where the limit of a select outside all parentheses
    // goes; -1 when there is none.
    long topLevelEnd = -1;
    {
        int depth = 0;
        for (size_t i = 0; i < T.size() && topLevelEnd < 0; ++i) {
            if (IsPunct(T[i], "(")) ++depth;
            if (IsPunct(T[i], ")")) --depth;
            if (depth == 0 && IsPunct(T[i], ";")) topLevelEnd = long(i);
        }
    }
    std::vector<size_t> opens;  // enclosing "(" positions
    for (size_t k = 0; k < sig.size(); ++k) {
        const size_t at = sig[k];
        if (IsPunct(T[at], "(")) {
            opens.push_back(at);
            continue;
        }
        if (IsPunct(T[at], ")")) {
            if (!opens.empty()) opens.pop_back();
            continue;
        }
        if (!IsWord(T[at], "select") || k + 2 >= sig.size()) continue;
        size_t q = k + 1;
        if (IsWord(T[sig[q]], "distinct") || IsWord(T[sig[q]], "all")) ++q;
        // Only top followed by a number is moved; top N percent is left as written.
        if (q + 1 >= sig.size() || !IsWord(T[sig[q]], "top") || T[sig[q + 1]].Kind != Tk::Number)
            continue;
        if (q + 2 < sig.size() && IsWord(T[sig[q + 2]], "percent")) continue;
        // Example: select top 5 * from t becomes select * from t limit 5; the top, the number and
        // one blank after them are emptied.
        const QString limit = QStringLiteral(" limit ") + T[sig[q + 1]].Text;
        T[sig[q]].Text.clear();
        T[sig[q + 1]].Text.clear();
        if (sig[q + 1] + 1 < T.size() && T[sig[q + 1] + 1].Kind == Tk::Space)
            T[sig[q + 1] + 1].Text.clear();
        // opens.back() is the innermost "(" around the select, so the limit goes before its
        // matching ")". An unmatched "(", or a statement with no top-level ";", sends the limit to
        // Tail.
        const long end = !opens.empty() ? match[opens.back()] : topLevelEnd;
        if (end >= 0)
            T[size_t(end)].Text.prepend(limit);
        else
            Tail += limit;
    }
}

// Top-level "into T" of a statement that begins with select.
QString RewriteSelectInto(std::vector<Token>& T) {
    // Returns the target table and empties into and its name, so select a into T from s becomes
    // select a from s. Only an into before the top-level from counts; with none, the result is a
    // null QString.
    const std::vector<size_t> sig = Significant(T);
    if (sig.empty() || !IsWord(T[sig[0]], "select")) return QString();
    int depth = 0;
    for (size_t k = 1; k + 1 < sig.size(); ++k) {
        const Token& t = T[sig[k]];
        if (IsPunct(t, "(")) ++depth;
        if (IsPunct(t, ")")) --depth;
        if (depth == 0 && IsWord(t, "into") && IsName(T[sig[k + 1]])) {
            const QString table = T[sig[k + 1]].Text;
            T[sig[k]].Text.clear();
            T[sig[k + 1]].Text.clear();
            return table;
        }
        if (depth == 0 && IsWord(t, "from")) break;
    }
    return QString();
}

// update a, b set a.x=b.y where ... -> update a set x=b.y from b where ...;
// qualified targets lose their qualifier in any update.
void RewriteUpdate(std::vector<Token>& T) {
    const std::vector<size_t> sig = Significant(T);
    // Needs update, a table name and at least two more tokens.
    if (sig.size() < 4 || !IsWord(T[sig[0]], "update") || !IsName(T[sig[1]])) return;
    size_t k = 2;
    QString others;
    // The extra tables after the first are collected in others and removed from the update clause.
    while (k + 1 < sig.size() && IsPunct(T[sig[k]], ",") && IsName(T[sig[k + 1]])) {
        others += (others.isEmpty() ? QString() : QStringLiteral(", ")) + T[sig[k + 1]].Text;
        T[sig[k]].Text.clear();
        T[sig[k + 1]].Text.clear();
        k += 2;
    }
    if (k >= sig.size() || !IsWord(T[sig[k]], "set")) return;
    // Assignment targets: after "set" and after each top-level ",".
    int depth = 0;
    size_t whereAt = T.size();
    bool target = true;
    for (size_t q = k + 1; q < sig.size(); ++q) {
        Token& t = T[sig[q]];
        if (IsPunct(t, "(")) ++depth;
        if (IsPunct(t, ")")) --depth;
        if (depth == 0 && IsWord(t, "where")) {
            whereAt = sig[q];
            break;
        }
        // A target is name . name = at the start of an assignment, and its qualifier and dot are
        // emptied: set a.x = b.y, z = 1 becomes set x = b.y, z = 1.
        if (target && q + 3 < sig.size() && IsName(t) && IsPunct(T[sig[q + 1]], ".") &&
            IsName(T[sig[q + 2]]) && IsPunct(T[sig[q + 3]], "=")) {
            t.Text.clear();
            T[sig[q + 1]].Text.clear();
        }
        target = depth == 0 && IsPunct(t, ",");
    }
    if (others.isEmpty()) return;
    const QString from = QStringLiteral(" from ") + others + QLatin1Char(' ');
    // Inserted before the top-level where, or at the end when there is none; the blanks around it
    // keep it apart from its neighbours.
    T.insert(T.begin() + long(whereAt), Token{Tk::Word, from});
}

// Maps the type word at T[i] (and drops a following "(n)") when it is a Jet
// type.
void MapTypeAt(std::vector<Token>& T, const std::vector<size_t>& sig, size_t k) {
    Token& t = T[sig[k]];
    if (t.Kind != Tk::Word) return;
    const QString mapped = JetColumnType(t.Text);
    // A type that comes back unchanged (an unknown type, or integer and real) keeps any size after
    // it. A mapped type loses a single size: varchar(50) becomes text collate nocase.
    if (mapped == t.Text) return;
    t.Text = mapped;
    if (k + 3 < sig.size() && IsPunct(T[sig[k + 1]], "(") && T[sig[k + 2]].Kind == Tk::Number &&
        IsPunct(T[sig[k + 3]], ")")) {
        for (size_t q = k + 1; q <= k + 3; ++q) T[sig[q]].Text.clear();
    }
}

// create table / alter table: Jet types, tables without columns.
void RewriteTableDefinition(std::vector<Token>& T, TjetStatement& Result) {
    const std::vector<size_t> sig = Significant(T);
    if (sig.size() < 3 || !IsWord(T[sig[1]], "table") || !IsName(T[sig[2]])) return;
    if (IsWord(T[sig[0]], "create")) {
        // SQLite needs at least one column, so create table T with no column list becomes create
        // table T (HmJetNoColumns integer).
        if (sig.size() == 3 || (sig.size() == 4 && IsPunct(T[sig[3]], ";"))) {
            T.insert(T.begin() + long(sig[2]) + 1,
                     Token{Tk::Word, QStringLiteral(" (") + JetPlaceholderColumn() +
                                         QStringLiteral(" integer)")});
            return;
        }
        if (sig.size() < 4 || !IsPunct(T[sig[3]], "(")) return;
        // Column definitions: a name, then its type.
        int depth = 0;
        // atName marks the start of a column definition at depth 1; the token after the name is
        // taken as its type.
        bool atName = true;
        for (size_t k = 3; k < sig.size(); ++k) {
            const Token& t = T[sig[k]];
            if (IsPunct(t, "(")) {
                ++depth;
                continue;
            }
            if (IsPunct(t, ")")) {
                --depth;
                continue;
            }
            if (depth == 1 && IsPunct(t, ",")) {
                atName = true;
                continue;
            }
            if (depth == 1 && atName && IsName(t)) {
                atName = false;
                if (k + 1 < sig.size()) MapTypeAt(T, sig, k + 1);
            }
        }
        return;
    }
    // alter table T add c type: the word column is added when missing, the type is mapped, and T
    // is reported in AlterTable.
    if (IsWord(T[sig[0]], "alter") && sig.size() >= 5 && IsWord(T[sig[3]], "add")) {
        size_t k = 4;
        if (IsWord(T[sig[k]], "column")) {
            ++k;
        } else {
            T[sig[3]].Text = QStringLiteral("add column");
        }
        if (k + 1 < sig.size() && IsName(T[sig[k]])) MapTypeAt(T, sig, k + 1);
        Result.AlterTable = T[sig[2]].Text;
    }
}

// ---- Values ---------------------------------------------------------------

QString ValueText(sqlite3_value* V) {
    // A NULL value gives a null QString; text is taken with its byte length, so zero bytes inside
    // it are kept.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(V));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(V)) : QString();
}

void ResultText(sqlite3_context* C, const QString& Text) {
    const QByteArray b = Text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before b goes away.
    sqlite3_result_text(C, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int Argc, sqlite3_value** Argv) {
    for (int i = 0; i < Argc; ++i)
        if (sqlite3_value_type(Argv[i]) == SQLITE_NULL) return true;
    return false;
}

// Characters counted as QString positions; out-of-range counts are clamped.
qsizetype Count(sqlite3_value* V) {
    // Clamped to [-1, INT_MAX], so every negative count is -1, which callers treat as invalid:
    // mid(s, 2, -7) gives NULL.
    const sqlite3_int64 n = sqlite3_value_int64(V);
    return qsizetype(std::clamp<sqlite3_int64>(n, -1, std::numeric_limits<int>::max()));
}

// Example: 'TRUE' and ' 2 ' are true, while 'yes', '' and '0' are false; a blob is read as text.
bool Truth(sqlite3_value* V) {
    switch (sqlite3_value_type(V)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
            return sqlite3_value_int64(V) != 0;
        case SQLITE_FLOAT:
            return sqlite3_value_double(V) != 0;
        default: {
            const QString s = ValueText(V).trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
            bool ok = false;
            const double d = s.toDouble(&ok);
            return ok && d != 0;
        }
    }
}

// Jet's "&": the operands as text, Null taken as empty text; Null when every
// operand is Null.
void FnConcat(sqlite3_context* C, int Argc, sqlite3_value** Argv) {
    // Numbers are taken in SQLite's text form: hm_concat(NULL, 'a', 3) is 'a3'. The length limit
    // is checked before each append, so an oversized result is reported as too big instead of
    // being built.
    const qint64 limit = sqlite3_limit(sqlite3_context_db_handle(C), SQLITE_LIMIT_LENGTH, -1);
    QByteArray r;
    bool any = false;
    for (int i = 0; i < Argc; ++i) {
        if (sqlite3_value_type(Argv[i]) == SQLITE_NULL) continue;
        any = true;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(Argv[i]));
        if (!p) return sqlite3_result_error_nomem(C);
        const int bytes = sqlite3_value_bytes(Argv[i]);
        if (r.size() + bytes > limit) return sqlite3_result_error_toobig(C);
        r.append(p, bytes);
    }
    if (!any) return sqlite3_result_null(C);
    sqlite3_result_text(C, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

void FnMid(sqlite3_context* C, int Argc, sqlite3_value** Argv) {
    // Start counts from 1 in QString units: mid('hello', 2, 3) is 'ell', mid('hello', 9) is '',
    // and a start below 1 or a negative length gives NULL.
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(C);
    const qsizetype start = Count(Argv[1]);
    const qsizetype length = Argc > 2 ? Count(Argv[2]) : -1;
    if (start < 1 || (Argc > 2 && length < 0)) return sqlite3_result_null(C);
    const QString s = ValueText(Argv[0]);
    ResultText(C, start > s.size() ? QString() : s.mid(start - 1, length));
}

void FnLeft(sqlite3_context* C, int Argc, sqlite3_value** Argv) {
    // left('abc', 5) is the whole 'abc'; right works the same from the other end.
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(C);
    const qsizetype n = Count(Argv[1]);
    if (n < 0) return sqlite3_result_null(C);
    ResultText(C, ValueText(Argv[0]).left(n));
}

void FnRight(sqlite3_context* C, int Argc, sqlite3_value** Argv) {
    if (AnyNull(Argc, Argv)) return sqlite3_result_null(C);
    const qsizetype n = Count(Argv[1]);
    if (n < 0) return sqlite3_result_null(C);
    ResultText(C, ValueText(Argv[0]).right(n));
}

void FnUcase(sqlite3_context* C, int, sqlite3_value** Argv) {
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(C);
    ResultText(C, ValueText(Argv[0]).toUpper());
}

void FnLcase(sqlite3_context* C, int, sqlite3_value** Argv) {
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(C);
    ResultText(C, ValueText(Argv[0]).toLower());
}

// Counts QString units, so a character outside the Basic Multilingual Plane counts 2.
void FnLen(sqlite3_context* C, int, sqlite3_value** Argv) {
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(C);
    sqlite3_result_int64(C, ValueText(Argv[0]).size());
}

// Both branches are computed before the call, as for any SQL function; the chosen value keeps its
// type.
void FnIif(sqlite3_context* C, int, sqlite3_value** Argv) {
    sqlite3_result_value(C, Truth(Argv[0]) ? Argv[1] : Argv[2]);
}

// nz(x) on NULL gives empty text, and nz(x, y) gives y.
void FnNz(sqlite3_context* C, int Argc, sqlite3_value** Argv) {
    if (sqlite3_value_type(Argv[0]) != SQLITE_NULL) return sqlite3_result_value(C, Argv[0]);
    if (Argc > 1) return sqlite3_result_value(C, Argv[1]);
    sqlite3_result_text(C, "", 0, SQLITE_STATIC);
}

// Jet Val: blanks are skipped anywhere; the longest leading number counts;
// "&H" and "&O" introduce hexadecimal and octal integers.
void FnVal(sqlite3_context* C, int, sqlite3_value** Argv) {
    if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(C);
    if (sqlite3_value_type(Argv[0]) == SQLITE_INTEGER ||
        sqlite3_value_type(Argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_value(C, Argv[0]);
    QString s = ValueText(Argv[0]);
    // Blanks are removed anywhere, so ' 1 2 3' reads as 123.
    s.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    if (s.size() > 2 && s[0] == u'&' &&
        (s[1] == u'H' || s[1] == u'h' || s[1] == u'O' || s[1] == u'o')) {
        const int base = (s[1] == u'H' || s[1] == u'h') ? 16 : 8;
        const auto digit = [base](QChar c) {
            return base == 16 ? (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'))
                              : (c >= u'0' && c <= u'7');
        };
        // At most 15 digits are taken after &H or &O, and the first invalid digit ends the number:
        // &H1FZ gives 31, &Hz gives 0.
        qsizetype e = 2;
        while (e < s.size() && e < 17 && digit(s[e])) ++e;
        bool ok = false;
        const qlonglong v = s.mid(2, e - 2).toLongLong(&ok, base);
        return sqlite3_result_int64(C, ok ? v : 0);
    }
    // d or D may mark the exponent: '1.5D2xyz' gives 150.0, and '-42abc' gives the integer -42.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(s);
    if (!m.hasMatch()) return sqlite3_result_int64(C, 0);
    QString text = m.captured(0);
    text.replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E')) {
        const qlonglong v = text.toLongLong(&ok);
        if (ok) return sqlite3_result_int64(C, v);
    }
    // A whole number too large for 64 bits, such as twenty nines, comes back as a double; an
    // overflowing value such as 1e999 gives 0.0.
    const double d = text.toDouble(&ok);
    sqlite3_result_double(C, ok && std::isfinite(d) ? d : 0.0);
}

// Floats are printed with 15 significant digits, so 0.1 + 0.2 prints as 0.3; other types use
// SQLite's text form.
void FnCstr(sqlite3_context* C, int, sqlite3_value** Argv) {
    switch (sqlite3_value_type(Argv[0])) {
        case SQLITE_NULL:
            return sqlite3_result_null(C);
        case SQLITE_FLOAT:
            return ResultText(C, QString::number(sqlite3_value_double(Argv[0]), 'g', 15));
        default:
            return ResultText(C, ValueText(Argv[0]));
    }
}

// instr([start,] s1, s2 [, compare]): compare 0 is binary; otherwise case
// is ignored (the default, as text columns compare).
void FnInstr(sqlite3_context* C, int Argc, sqlite3_value** Argv) {
    int a = 0;
    qsizetype start = 1;
    // With three or four arguments the first is the start; with two, the start is 1.
    if (Argc >= 3) {
        if (sqlite3_value_type(Argv[0]) == SQLITE_NULL) return sqlite3_result_null(C);
        start = Count(Argv[0]);
        a = 1;
    }
    if (start < 1 || sqlite3_value_type(Argv[a]) == SQLITE_NULL ||
        sqlite3_value_type(Argv[a + 1]) == SQLITE_NULL)
        return sqlite3_result_null(C);
    const Qt::CaseSensitivity cs =
        (Argc == 4 && sqlite3_value_int(Argv[3]) == 0) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString s1 = ValueText(Argv[a]);
    const QString s2 = ValueText(Argv[a + 1]);
    // instr(4, 'abcabc', 'c') is 6; a start past s1 gives 0, an empty s2 gives the start, and no
    // match gives 0.
    if (start > s1.size()) return sqlite3_result_int64(C, 0);
    if (s2.isEmpty()) return sqlite3_result_int64(C, start);
    sqlite3_result_int64(C, s1.indexOf(s2, start - 1, cs) + 1);
}

// The time is added only when it is not midnight, so a date alone prints as yyyy-mm-dd.
QString DateTimeText(int Y, int M, int D, int h, int n, int s) {
    QString r = QString::asprintf("%04d-%02d-%02d", Y, M, D);
    if (h || n || s) r += QString::asprintf(" %02d:%02d:%02d", h, n, s);
    return r;
}

// Prints the time even at midnight, unlike DateTimeText; milliseconds are dropped.
void FnNow(sqlite3_context* C, int, sqlite3_value**) {
    const TDateTime now = Now();
    int y, m, d, h, n, s, ms;
    DecodeDate(now, y, m, d);
    DecodeTime(now, h, n, s, ms);
    ResultText(C, QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s));
}

// Year, month and day of a date value: a TDateTime number, ISO text
// ("yyyy-mm-dd ..."), compact text ("yyyymmdd..."), or a Jet date text.
bool DateParts(sqlite3_value* V, int& Y, int& M, int& D) {
    switch (sqlite3_value_type(V)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double t = sqlite3_value_double(V);
            // A number beyond ±2958465 days, or not finite, counts as no date.
            if (!std::isfinite(t) || std::fabs(t) > 2958465.0) return false;
            DecodeDate(t, Y, M, D);
            return true;
        }
        default:
            break;
    }
    const QString s = ValueText(V).trimmed();
    // Eight digits, optionally followed by a six-digit time after _, T or a blank, are read as
    // yyyymmdd.
    static const QRegularExpression compact(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:[_T ]?\\d{6})?$"));
    const QRegularExpressionMatch m = compact.match(s);
    QString iso;
    if (m.hasMatch()) {
        iso = m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3);
    } else if (!JetDateToSQLite(s, iso)) {
        return false;
    }
    Y = iso.mid(0, 4).toInt();
    M = iso.mid(5, 2).toInt();
    D = iso.mid(8, 2).toInt();
    // The parts must also pass TryEncodeDate; otherwise the value counts as no date.
    TDateTime check;
    return TryEncodeDate(Y, M, D, check);
}

// Part 0, 1 and 2 pick the year, month and day; a value that is not a date gives NULL.
template <int Part>
void FnDatePart(sqlite3_context* C, int, sqlite3_value** Argv) {
    int y, m, d;
    if (!DateParts(Argv[0], y, m, d)) return sqlite3_result_null(C);
    sqlite3_result_int(C, Part == 0 ? y : Part == 1 ? m : d);
}

}  // namespace

// The column RewriteTableDefinition gives a table created without columns.
QString JetPlaceholderColumn() {
    return QStringLiteral("HmJetNoColumns");
}

// The lookup ignores case; unknown types come back as written. Date and time types become plain
// text, and text types get collate nocase.
QString JetColumnType(const QString& JetType) {
    static const QHash<QString, QString> types = [] {
        QHash<QString, QString> t;
        const QString text = QStringLiteral("text collate nocase");
        for (const char* n :
             {"varchar", "char", "text", "memo", "longtext", "longchar", "string", "note",
              "nvarchar", "nchar", "ntext", "character", "alphanumeric", "hyperlink"})
            t.insert(QString::fromLatin1(n), text);
        for (const char* n : {"int", "integer", "long", "short", "smallint", "byte", "tinyint",
                              "counter", "autoincrement", "bit", "yesno", "logical", "bigint",
                              "integer1", "integer2", "integer4", "boolean"})
            t.insert(QString::fromLatin1(n), QStringLiteral("integer"));
        for (const char* n : {"single", "double", "float", "real", "currency", "money", "decimal",
                              "numeric", "float4", "float8", "ieeesingle", "ieeedouble"})
            t.insert(QString::fromLatin1(n), QStringLiteral("real"));
        for (const char* n : {"datetime", "date", "time", "timestamp"})
            t.insert(QString::fromLatin1(n), QStringLiteral("text"));
        return t;
    }();
    return types.value(JetType.toLower(), JetType);
}

// Accepts y-m-d or y/m/d with a four-digit year, or m/d/y with a two- or four-digit year, then an
// optional h:nn[:ss] with an optional AM or PM. Result is yyyy-mm-dd, with the time added when it
// is not midnight.
bool JetDateToSQLite(const QString& Text, QString& Result) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})|(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4}))"
        "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(Text);
    if (!m.hasMatch()) return false;
    int y, mo, d;
    if (!m.captured(1).isEmpty()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else {
        mo = m.captured(4).toInt();
        d = m.captured(5).toInt();
        y = m.captured(6).toInt();
        // A two-digit year below 30 is in the 2000s: 29 gives 2029 and 30 gives 1930.
        if (m.captured(6).size() == 2) y += y < 30 ? 2000 : 1900;
    }
    int h = m.captured(7).toInt(), n = m.captured(8).toInt(), s = m.captured(9).toInt();
    const QString ampm = m.captured(10).toUpper();
    // With AM or PM the hour must be 1 to 12: 12 AM becomes hour 0, and 3 PM becomes hour 15.
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12) return false;
        if (ampm == QLatin1String("PM") && h < 12) h += 12;
        if (ampm == QLatin1String("AM") && h == 12) h = 0;
    }
    TDateTime check;
    if (!TryEncodeDate(y, mo, d, check) || h > 23 || n > 59 || s > 59) return false;
    Result = DateTimeText(y, mo, d, h, n, s);
    return true;
}

TjetStatement TranslateJetSQL(const QString& Jet) {
    TjetStatement result;
    std::vector<Token> tokens = Tokenize(Jet);
    // Columns are marked on the tokens as written, before any rewrite changes their texts.
    const int columns = MarkResultColumns(tokens);
    RewriteLiterals(tokens);
    RewriteAmpersand(tokens);
    RewriteConcatenation(tokens);
    result.IntoTable = RewriteSelectInto(tokens);
    RewriteUpdate(tokens);
    RewriteTableDefinition(tokens, result);
    QString tail;
    RewriteTop(tokens, tail);  // last: it writes into ")" and ";" tokens
    result.Sql = Joined(tokens) + tail;
    // Result columns whose text the rewriting changed keep the text as
    // written for their names.
    std::vector<QString> translated(size_t(std::max(columns, 0)));
    std::vector<qsizetype> from(translated.size(), -1), to(translated.size(), -1);
    for (const Token& t : tokens) {
        if (t.Item < 0 || size_t(t.Item) >= translated.size()) continue;
        const auto c = size_t(t.Item);
        translated[c] += t.Text;
        if (t.At < 0) continue;
        // from and to span the original text of each column using the tokens that have a position;
        // inserted tokens count only in the translated text.
        if (from[c] < 0) from[c] = t.At;
        to[c] = t.At + t.Size;
    }
    for (size_t c = 0; c < translated.size(); ++c) {
        if (from[c] < 0) continue;
        const QString written = Jet.mid(from[c], to[c] - from[c]).trimmed();
        const QString sql = translated[c].trimmed();
        // Example: for select a & b from t, column 0 translates to hm_concat(a , b) and maps to
        // the written text a & b.
        if (!sql.isEmpty() && sql != written) result.ColumnNames.insert(sql, written);
    }
    return result;
}

// Each name and argument count is registered separately, so mid, nz and instr take only the listed
// counts, while -1 lets hm_concat take any number. now is not marked deterministic, since its
// result changes between calls. The first failure stops the loop and returns its code, and
// functions registered before it stay registered.
int RegisterJetFunctions(sqlite3* Db) {
    struct Fn {
        const char* Name;
        int Args;
        void (*Run)(sqlite3_context*, int, sqlite3_value**);
        bool Deterministic;
    };
    static const Fn fns[] = {
        {"hm_concat", -1, FnConcat, true},
        {"mid", 2, FnMid, true},
        {"mid", 3, FnMid, true},
        {"hm_left", 2, FnLeft, true},
        {"hm_right", 2, FnRight, true},
        {"ucase", 1, FnUcase, true},
        {"lcase", 1, FnLcase, true},
        {"len", 1, FnLen, true},
        {"iif", 3, FnIif, true},
        {"nz", 1, FnNz, true},
        {"nz", 2, FnNz, true},
        {"val", 1, FnVal, true},
        {"cstr", 1, FnCstr, true},
        {"instr", 2, FnInstr, true},
        {"instr", 3, FnInstr, true},
        {"instr", 4, FnInstr, true},
        {"now", 0, FnNow, false},
        {"year", 1, FnDatePart<0>, true},
        {"month", 1, FnDatePart<1>, true},
        {"day", 1, FnDatePart<2>, true},
    };
    for (const Fn& f : fns) {
        const int flags = SQLITE_UTF8 | (f.Deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(Db, f.Name, f.Args, flags, nullptr, f.Run,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}
