// hmtool like, msg.
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "foundation/runtime/delphi_format.h"
#include "foundation/services/display_messages.h"
#include "foundation/formula/my_masks.h"
#include "tools/hmtool/commands.h"


// like PATTERN TEXT: "match" or "no match".
int CmdLike(const QStringList& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hmtool like PATTERN TEXT\n");
        return 2;
    }
    std::printf("%s\n", MatchesPattern(args[1], args[0]) ? "match" : "no match");
    return 0;
}

// A decimal integer argument ("-12", "3") is passed as an integer, anything
// else as text.
static TVarRec MessageArg(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || text.trimmed() != text || text.startsWith(QLatin1Char('+'))) return TVarRec(text);
    if (value >= INT32_MIN && value <= INT32_MAX) return TVarRec(int(value));
    return TVarRec(value);
}

// msg [--file FILE] ID [ARG...]: the display message ID formatted with the
// arguments, after loading the message file when one is given.
int CmdMsg(const QStringList& args) {
    QStringList rest = args;
    if (rest.size() >= 2 && rest[0] == QLatin1String("--file")) {
        if (!LoadDisplayMessages(rest[1])) {
            std::fprintf(stderr, "hmtool: cannot read message file \"%s\"\n",
                         rest[1].toUtf8().constData());
            return 1;
        }
        rest = rest.mid(2);
    }
    if (rest.isEmpty() || rest[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: hmtool msg [--file FILE] ID [ARG...]\n");
        return 2;
    }
    std::vector<TVarRec> values;
    for (const QString& a : rest.mid(1)) values.push_back(MessageArg(a));
    const QString text = FormatDisplayMessage(rest[0], std::span<const TVarRec>(values));
    std::printf("%s\n", text.toUtf8().constData());
    return 0;
}
