// hmtool: the developers' command-line window into the Harmolina libraries.
// Each subcommand prints plain, stable text.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/clock.h"
#include "foundation/display_messages.h"
#include "foundation/my_masks.h"
#include "foundation/published_properties.h"
#include "library/audio_tag.h"
#include "library/tagger_loader.h"

namespace {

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
TVarRec MessageArg(const QString& text) {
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

// One value on one line: line breaks are written as "\n".
QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

// tags --plugins DIR FILE...: every field of the tag each file gives through
// the tagger plug-ins of DIR (all of them enabled, their default settings),
// as Name=Value lines in published order, then the extra fields, then an
// empty line. Exit code 1 when a file gave no tags.
int CmdTags(const QStringList& args) {
    if (args.size() < 3 || args[0] != QLatin1String("--plugins")) {
        std::fprintf(stderr, "usage: hmtool tags --plugins DIR FILE...\n");
        return 2;
    }
    QTemporaryDir settings;  // the tool leaves no settings file behind
    TtaggerLoader loader;
    loader.SetSettingsFolder(settings.path());
    loader.SetSupportLevel(0xFFFFFFFFu);
    loader.SetMediaSupportLevel(0xFFFFFFFFu);
    loader.SetPluginFolder(args[1]);
    if (loader.GetCount() == 0) {
        std::fprintf(stderr, "hmtool: no tagger plug-in in \"%s\"\n", args[1].toUtf8().constData());
        return 1;
    }
    int result = 0;
    for (const QString& file : args.mid(2)) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(file);
        if (TtaggerRecordRef record = loader.ReadTags(file, TtagReadReport::Log)) {
            tag->FillFromTaggerRecord(record);
        } else {
            std::fprintf(stderr, "hmtool: no tags read from \"%s\"\n", file.toUtf8().constData());
            result = 1;
        }
        if (QFileInfo(file).isFile()) tag->SetModDate(FileDateToDateTime(QFileInfo(file)));
        for (const TpropInfo* p : GetPropList(tag->PublishedProperties())) {
            if (p->Kind == TpropKind::StringList) continue;
            const QString value = GetPropValue(tag.get(), *p).ToString();
            std::printf("%s=%s\n", p->Name, OneLine(value).toUtf8().constData());
        }
        for (int i = 0; i < tag->ExtraFields().Count(); ++i)
            std::printf("%s\n", OneLine(tag->ExtraFields()[i]).toUtf8().constData());
        std::printf("\n");
    }
    return result;
}

// The subcommands: name, argument synopsis, one line of help, handler (gets
// the arguments after the name; returns the exit code).
struct Tcommand {
    const char* Name;
    const char* Args;
    const char* Help;
    int (*Run)(const QStringList& args);
};

const Tcommand kCommands[] = {
    {"like", "PATTERN TEXT", "match TEXT against a LIKE pattern (% _ [set] \\%)", CmdLike},
    {"msg", "[--file FILE] ID [ARG...]",
     "display message ID formatted with ARGs (integers as numbers), FILE overriding texts",
     CmdMsg},
    {"tags", "--plugins DIR FILE...",
     "every field of the tag of each FILE read through the tagger plug-ins of DIR", CmdTags},
};

void PrintHelp() {
    std::printf(
        "Usage: hmtool COMMAND [ARGUMENTS...]\n"
        "\n"
        "The developers' window into the Harmolina libraries.\n"
        "\n"
        "Commands:\n"
        "  --help, help     show this text\n");
    for (const Tcommand& c : kCommands) {
        const QString head = QString("%1 %2").arg(c.Name, c.Args);
        std::printf("  %s\n      %s\n", head.toUtf8().constData(), c.Help);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp();
        return 0;
    }
    for (const Tcommand& c : kCommands)
        if (args[0] == QLatin1String(c.Name)) return c.Run(args.mid(1));
    std::fprintf(stderr, "hmtool: unknown command \"%s\" (try --help)\n",
                 args[0].toUtf8().constData());
    return 2;
}
