// hmtool: the developers' command-line window into the Harmolina libraries.
// Each subcommand prints plain, stable text.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

void PrintHelp() {
    std::printf(
        "Usage: hmtool COMMAND [ARGUMENTS...]\n"
        "\n"
        "The developers' window into the Harmolina libraries.\n"
        "\n"
        "Commands:\n"
        "  --help, help     show this text\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp();
        return 0;
    }
    std::fprintf(stderr, "hmtool: unknown command \"%s\" (try --help)\n", args[0].toUtf8().constData());
    return 2;
}
