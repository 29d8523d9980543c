/*
 * Splits a stored command line into tokens through repeated GetParam calls, each returning the
 * position where the next call starts. ParamCount, ParamStr and Parse all walk the text from its
 * start this way, so token 0 is the first token and later calls count on from there. Parse then
 * copies argument 0 and the remaining tokens, each less one switch character, into the target
 * string list within a single update.
 */
#include "foundation/lists/qz_advanced_string_list.h"

#include <QCoreApplication>

namespace {
// A NUL ends the command line as it would end a C string.
inline char16_t At(const QString& s, qsizetype i) {
    return i < s.size() ? s[i].unicode() : 0;
}
}  // namespace

qsizetype TcustomCommandLineParser::GetParam(qsizetype Position, QString& Arg) const {
    const QString& s = FCommandLine;
    qsizetype p = std::max<qsizetype>(Position, 0);
    for (;;) {
        while (At(s, p) != 0 && At(s, p) <= ' ') ++p;
        if (At(s, p) == '"' && At(s, p + 1) == '"')
            p += 2;
        else
            break;
    }
    Arg.clear();
    // Quoted stretches join the token with their quotes dropped, so a"b c"d gives ab cd; an
    // unclosed quote runs to the end of the text.
    while (At(s, p) > ' ') {
        if (At(s, p) == '"') {
            ++p;
            const qsizetype start = p;
            while (At(s, p) != 0 && At(s, p) != '"') ++p;
            Arg.append(QStringView(s).mid(start, p - start));
            if (At(s, p) != 0) ++p;
        } else {
            const qsizetype start = p;
            while (At(s, p) > ' ' && At(s, p) != '"') ++p;
            Arg.append(QStringView(s).mid(start, p - start));
        }
    }
    return p;
}

int TcustomCommandLineParser::ParamCount() const {
    QString arg;
    qsizetype p = GetParam(0, arg);
    int count = 0;
    for (;;) {
        p = GetParam(p, arg);
        // An empty token marks the end, since empty quote pairs never form a token.
        if (arg.isEmpty()) break;
        ++count;
    }
    return count;
}

QString TcustomCommandLineParser::StripSwitch(QString Arg) const {
    if (!Arg.isEmpty() && FSwitchChars.contains(Arg[0])) Arg.remove(0, 1);
    return Arg;
}

QString TcustomCommandLineParser::ParamStr(int Index) const {
    if (Index == 0 && FModuleNameFirst) return StripSwitch(QCoreApplication::applicationFilePath());
    QString arg;
    qsizetype p = 0;
    for (int i = 0; i <= Index; ++i) {
        p = GetParam(p, arg);
        if (arg.isEmpty()) break;
    }
    return StripSwitch(arg);
}

void TcustomCommandLineParser::Parse(const QString& Text) {
    FCommandLine = Text;
    // One pass over the text: the tokens are what ParamStr(0..ParamCount)
    // would give one by one.
    QStringList args;
    QString arg;
    qsizetype p = GetParam(0, arg);
    // The first token is still read so that the loop starts after it, even when the program path
    // replaces it.
    args.append(FModuleNameFirst ? QCoreApplication::applicationFilePath() : arg);
    for (;;) {
        p = GetParam(p, arg);
        if (arg.isEmpty()) break;
        args.append(arg);
    }
    if (!FTarget) return;
    // The target is filled inside one update, so it sends a single change notification; EndUpdate
    // also runs when an exception is thrown.
    FTarget->BeginUpdate();
    try {
        FTarget->Clear();
        for (const QString& a : args) FTarget->Add(StripSwitch(a));
    } catch (...) {
        FTarget->EndUpdate();
        throw;
    }
    FTarget->EndUpdate();
}

void ParseRemoteCommandLine(TStringList* Target, const QString& Text) {
    TremoteCommandLineParser parser(Target);
    parser.Parse(Text);
}
