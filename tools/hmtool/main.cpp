// hmtool: the developers' command-line window into the Harmolina libraries.
// Each subcommand prints plain, stable text.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/display_messages.h"
#include "foundation/my_csv.h"
#include "foundation/my_masks.h"
#include "foundation/qz_string_list.h"
#include "foundation/qz_table_interface_helpers.h"
#include "foundation/variant_expressions.h"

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

// eval [--row NAME=VALUE,...] EXPR: the value's type name, a TAB and its
// text. The row's fields are texts; the list is split like a CSV line, so a
// quoted item may hold commas.
int CmdEval(const QStringList& args) {
    QStringList rest = args;
    TstringTableRow row;
    row.SetNameValueMode(true);
    bool withRow = false;
    if (rest.size() >= 2 && rest[0] == QLatin1String("--row")) {
        SplitCSVText(rest[1], row);
        withRow = true;
        rest = rest.mid(2);
    }
    if (rest.size() != 1) {
        std::fprintf(stderr, "usage: hmtool eval [--row NAME=VALUE,...] EXPR\n");
        return 2;
    }
    TveEvaluator evaluator;
    evaluator.SetExpression(rest[0]);
    TveEvaluateDetails details;
    details.SetVariableProc(ResolveRowVariable);
    details.SetFunctionProc(ResolveRowFunction);
    details.SetRow(withRow ? &row : nullptr);
    const Variant value = evaluator.Evaluate(withRow ? &details : nullptr);
    std::printf("%s\t%s\n", VarTypeAsText(value.VarType()).toUtf8().constData(),
                VarToStr(value).toUtf8().constData());
    return 0;
}

// query QUERY FILE.csv: the rows the query selects from the CSV file (its
// first line names the fields), one CSV line each.
int CmdQuery(const QStringList& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hmtool query QUERY FILE.csv\n");
        return 2;
    }
    TcsvFile csv;
    if (!csv.LoadFromFile(args[1])) {
        std::fprintf(stderr, "hmtool: cannot read CSV file \"%s\"\n", args[1].toUtf8().constData());
        return 1;
    }
    TqzObjectList rows(false);
    SelectRows(&csv, &rows, args[0]);
    for (TObject* o : rows.ItemArray()) {
        if (auto* row = dynamic_cast<TstringTableRow*>(o)) std::printf("%s\n", JoinCSVText(*row).toUtf8().constData());
    }
    return 0;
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
    {"eval", "[--row NAME=VALUE,...] EXPR", "evaluate a formula (against a row of text fields): type TAB text",
     CmdEval},
    {"query", "QUERY FILE.csv", "the rows a SELECT/ORDERBY/DISTINCT/TOP query selects from a CSV file", CmdQuery},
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
