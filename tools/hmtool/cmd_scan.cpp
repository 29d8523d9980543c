// hmtool scan.
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "jukebox/jukebox_list.h"
#include "library/audio_tag_list.h"
#include "library/tagger_loader.h"
#include "tools/hmtool/commands.h"
#include "tools/hmtool/tagger_folder.h"

// scan [--plugins DIR] FOLDER OUT.dat: reads FOLDER and its subfolders as
// the library does (each folder's cache file "zentrova.zbf" used when it is
// up to date and written when it is not), saves the tags as a tag-list file
// and prints "N folders, M tags" (and ", K names skipped (not valid
// UTF-8)" when files or folders had names Qt cannot decode). An OUT
// named jukebox.dat is a data folder's library: the library export
// jukebox.csv (what "hmtool db build" reads) is written beside it, as the
// program writes it. Exit code 1 when the folder or the plug-ins are
// missing or a file could not be written.
int CmdScan(const QStringList& args) {
    QStringList rest = args;
    QString plugins = DefaultTaggerFolder();
    if (rest.size() >= 2 && rest[0] == QLatin1String("--plugins")) {
        plugins = rest[1];
        rest = rest.mid(2);
    }
    if (rest.size() != 2 || rest[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: hmtool scan [--plugins DIR] FOLDER OUT.dat\n");
        return 2;
    }
    // Library files hold absolute file names.
    const QString folder = QFileInfo(rest[0]).absoluteFilePath(), out = rest[1];
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "hmtool: no folder \"%s\"\n", folder.toUtf8().constData());
        return 1;
    }
    TtaggerLoader& loader = TaggerLoader();
    PrepareTaggerLoader(loader, plugins);
    if (loader.GetCount() == 0) {
        std::fprintf(stderr, "hmtool: no tagger plug-in in \"%s\"\n", plugins.toUtf8().constData());
        FreeTaggerLoader();
        return 1;
    }
    int folders = 0;
    TaudioTagList list;
    list.SetSaveDataFiles(true);
    list.SetNoShuffle(true);
    list.SetOnDirProcess([&](TObject*, const QString&) { ++folders; });
    list.ScanFolders({folder}, false, false, nullptr);
    const bool saved = list.SaveToFile(out);
    QString csv;
    bool exported = true;
    if (saved && QFileInfo(out).fileName() == QLatin1String("jukebox.dat")) {
        csv = QFileInfo(out).dir().filePath(QStringLiteral("jukebox.csv"));
        exported = TcustomJukeboxList::ExportLibraryCSV(csv, list, nullptr, nullptr);
    }
    FreeTaggerLoader();
    if (!saved || !exported) {
        std::fprintf(stderr, "hmtool: cannot write \"%s\"\n",
                     (saved ? csv : out).toUtf8().constData());
        return 1;
    }
    std::printf("%d folders, %d tags", folders, list.Count());
    // Names Qt cannot decode (each is logged).
    if (list.SkippedFileNames() > 0)
        std::printf(", %d names skipped (not valid UTF-8)", list.SkippedFileNames());
    std::printf("\n");
    return 0;
}
