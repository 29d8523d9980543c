// hmtool: the developers' command-line window into the Harmolina libraries.
// Each subcommand prints plain, stable text; the table below lists them.
#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/hmtool/commands.h"

namespace {

// the arguments after the name; returns the exit code).
struct Tcommand {
    // Compared exactly, case included, with the first argument after the program name; the lookup
    // stops at the first entry with an equal name.
    const char* Name;
    // Shown only in the help text, after the name; it is never parsed.
    const char* Args;
    // Printed on its own line under Name and Args, indented six spaces.
    const char* Help;
    // Receives the arguments that follow the command name, without the name itself; its return
    // value becomes hmtool's exit code.
    int (*Run)(const QStringList& args);
};

// The help lists the commands in this order and the lookup walks the table from the top, so of two
// entries with the same name only the first could run.
const Tcommand kCommands[] = {
    {"like", "PATTERN TEXT", "match TEXT against a LIKE pattern (% _ [set] \\%)", CmdLike},
    {"msg", "[--file FILE] ID [ARG...]",
     "display message ID formatted with ARGs (integers as numbers), FILE overriding texts",
     CmdMsg},
    {"eval", "[--row NAME=VALUE,...] EXPR", "evaluate a formula (against a row of text fields): type TAB text",
     CmdEval},
    {"query", "QUERY FILE.csv", "the rows a SELECT/ORDERBY/DISTINCT/TOP query selects from a CSV file", CmdQuery},
    {"tags", "[--raw] [--plugins DIR] FILE...",
     "every field of the tag of each FILE read through the tagger plug-ins of DIR, with the "
     "settings of ~/.config/harmolina/TAG_Settings.ini",
     CmdTags},
    {"stats", "FILE", "the play-statistics records of a statistics file (dyninfo.dat)", CmdStats},
    {"groups", "[--decades] FILE.dat",
     "the albums, artists, genres and years (or decades) of a saved tag list with their track counts",
     CmdGroups},
    {"play", "[--device NAME | --null] FILE...",
     "play the files one after another through the player, one line per event (--null: fake sink)",
     CmdPlay},
    {"dump", "FILE", "a tag-list (ZATL) or list-of-lists (ZALL) file: header fields, then each tag's Name=Value lines",
     CmdDump},
    {"m3u", "IN.dat OUT.m3u", "export the tag list of IN.dat as an extended M3U playlist", CmdM3U},
    {"scan", "[--plugins DIR] FOLDER OUT.dat",
     "read a folder tree through the tagger plug-ins (with the folder caches) into a tag-list "
     "file; an OUT.dat named jukebox.dat also gets the library export jukebox.csv beside it",
     CmdScan},
    {"db", "build DATAFOLDER | query DATAFOLDER SQL",
     "build jukebox.mdb from the folder's jukebox.csv (written by scan ... DATAFOLDER/jukebox.dat) "
     "and dyninfo.csv, or print the rows of an SQL statement (Jet SQL accepted) tab-separated, "
     "header first (a column without alias headed by its expression as written)",
     CmdDb},
    {"jukebox", "DATAFOLDER [queue FILE... | next N]",
     "load a data folder: the lists' counts and the next track TAB its source code; queue files "
     "and save; or take the next N tracks as if started (file TAB source code)",
     CmdJukebox},
    {"gallery", "DIR",
     "draw sample sheets of the painting, nine-part, state-strip, tinting and layout routines into "
     "PNG files in DIR (offscreen)",
     CmdGallery},
};

// Writes to standard output as part of the plain, stable text the tool prints; help always ends
// with exit code 0.
void PrintHelp() {
    std::printf(
        "Usage: hmtool COMMAND [ARGUMENTS...]\n"
        "\n"
        "The developers' window into the Harmolina libraries.\n"
        "\n"
        "Commands:\n"
        "  --help, help     show this text\n");
    for (const Tcommand& c : kCommands) std::printf("  %s %s\n      %s\n", c.Name, c.Args, c.Help);
}

// Accepts "-h" as well, although the help text names only "--help" and "help".
bool IsHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 ||
           std::strcmp(arg, "help") == 0;
}

}  // namespace

// Picks the application type from the first argument, builds the application, then dispatches to a
// command. The exit code is 0 for help, 2 for an unknown command, and otherwise whatever the
// command returns.
int main(int argc, char** argv) {
    // The help needs no application object.
    if (argc < 2 || IsHelp(argv[1])) {
        PrintHelp();
        return 0;
    }
    // The player and the gallery's controls need a widget application;
    // without a display the player draws offscreen.
    const bool gallery = argc > 1 && std::strcmp(argv[1], "gallery") == 0;
    const bool widgets = gallery || (argc > 1 && std::strcmp(argv[1], "play") == 0);
    // Offscreen is forced only when none of the three variables is set, so an explicit
    // QT_QPA_PLATFORM always stays. For example, play with DISPLAY set keeps the real platform,
    // while gallery with DISPLAY set but no QT_QPA_PLATFORM still goes offscreen through the next
    // test.
    if (widgets && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The gallery always draws offscreen unless told otherwise.
    if (gallery && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The qputenv calls must run before this constructor, which chooses the platform plug-in. The
    // unique_ptr destroys the application when main returns, after the command has finished.
    std::unique_ptr<QCoreApplication> app(widgets ? new QApplication(argc, argv)
                                                  : new QCoreApplication(argc, argv));
    // Drops the program name, so args[0] is the command.
    const QStringList args = app->arguments().mid(1);
    // Checked again on the application's own argument list, with the same three spellings that
    // IsHelp accepts.
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp();
        return 0;
    }
    for (const Tcommand& c : kCommands)
        if (args[0] == QLatin1String(c.Name)) return c.Run(args.mid(1));
    // Unknown commands are reported on standard error, so standard output carries only command
    // text.
    std::fprintf(stderr, "hmtool: unknown command \"%s\" (try --help)\n",
                 args[0].toUtf8().constData());
    return 2;
}
