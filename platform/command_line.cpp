/*
 * Reads the running Qt application's arguments, minus the program path, and builds tools on them:
 * a joined argument text, switch lookup and character filters. A switch is an argument starting
 * with '-'. Its name runs up to the first '=' and its value follows it, with a leading and a
 * trailing quote each removed. Each function without a list reads ProgramParams, and its overload
 * works on a given list. With no QCoreApplication instance the arguments are empty, so lookups
 * find nothing.
 */
#include "platform/command_line.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList ProgramParams() {
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::arguments().mid(1);
}

int ParamCount() {
    return int(ProgramParams().size());
}

// Unlike ProgramParams, index 0 here is the program path, and indexes out of range give an empty
// string.
QString ParamStr(int Index) {
    if (!QCoreApplication::instance() || Index < 0) return {};
    const QStringList args = QCoreApplication::arguments();
    return Index < args.size() ? args[Index] : QString();
}

QString StripSwitchChar(const QString& Arg) {
    return Arg.startsWith('-') ? Arg.mid(1) : Arg;
}

namespace {

// A relative parameter that names an existing file, made absolute.
QString AbsoluteIfFile(const QString& Param) {
    // Only relative parameters naming an existing file change; switches, absolute paths and
    // unknown names pass through.
    if (Param.isEmpty() || Param.startsWith('-') || QDir::isAbsolutePath(Param)) return Param;
    const QFileInfo info(Param);
    return info.exists() ? info.absoluteFilePath() : Param;
}

}  // namespace

QString GetCommandLineArgs() {
    return GetCommandLineArgs(ProgramParams());
}

// A single parameter is returned bare. Otherwise each parameter is followed by CRLF, so an empty
// list gives "". Example: ["a","-b"], with no file a, gives "a\r\nb\r\n".
QString GetCommandLineArgs(const QStringList& Params) {
    if (Params.size() == 1) return StripSwitchChar(AbsoluteIfFile(Params[0]));
    QString text;
    for (const QString& p : Params) text += StripSwitchChar(AbsoluteIfFile(p)) + "\r\n";
    return text;
}

bool FindCmdLineSwitchValue(const QString& Name, const QString& SwitchChars, bool IgnoreCase,
                            QString& Value) {
    return FindCmdLineSwitchValue(ProgramParams(), Name, SwitchChars, IgnoreCase, Value);
}

// SwitchChars is ignored; only '-' starts a switch and the first match wins. "-v" without '='
// still returns true with an empty value. -out="a b" gives a b.
bool FindCmdLineSwitchValue(const QStringList& Params, const QString& Name,
                            const QString& /*SwitchChars*/, bool IgnoreCase, QString& Value) {
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& p : Params) {
        if (!p.startsWith('-')) continue;
        const qsizetype eq = p.indexOf('=');
        const QString name = (eq < 0 ? p : p.left(eq)).mid(1);
        if (name.compare(Name, cs) != 0) continue;
        QString v = eq < 0 ? QString() : p.mid(eq + 1);
        if (v.startsWith('"')) v.remove(0, 1);
        if (v.endsWith('"')) v.chop(1);
        Value = v;
        return true;
    }
    return false;
}

bool HasCmdLineSwitch(const QString& Name, const QString& SwitchChars, bool IgnoreCase) {
    return HasCmdLineSwitch(ProgramParams(), Name, SwitchChars, IgnoreCase);
}

bool HasCmdLineSwitch(const QStringList& Params, const QString& Name, const QString& SwitchChars,
                      bool IgnoreCase) {
    QString unused;
    return FindCmdLineSwitchValue(Params, Name, SwitchChars, IgnoreCase, unused);
}

// Keeps characters of S that occur in CharSet, in order. A blank is turned into '_' only when
// CharSet contains a blank.
QString FilterChars(const QString& S, const QString& CharSet, bool SpacesToUnderscore) {
    QString out;
    out.reserve(S.size());
    for (const QChar c : S) {
        if (!CharSet.contains(c)) continue;
        out += (SpacesToUnderscore && c == ' ') ? QChar('_') : c;
    }
    return out;
}

QString AlphaNumericOnly(const QString& S, bool SpacesToUnderscore) {
    static const QString alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return FilterChars(S, alnum, SpacesToUnderscore);
}
