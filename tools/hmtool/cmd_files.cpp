// hmtool dump and m3u: tag-list files as text and as M3U playlists.
#include <QByteArray>
#include <QFileInfo>
#include <cstdio>

#include "library/audio_tag_list.h"
#include "library/tag_list_files.h"
#include "tools/hmtool/commands.h"

namespace {

// One value on one line: line breaks are written as "\n".
QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

void Print(const QString& name, const QString& value) {
    std::printf("%s=%s\n", name.toUtf8().constData(), OneLine(value).toUtf8().constData());
}

QString ModeText(uint8_t mode) {
    QStringList names;
    if (mode & ModeBit(lmRandom)) names << "lmRandom";
    if (mode & ModeBit(lmLoop)) names << "lmLoop";
    if (mode & ModeBit(lmResetOnActivate)) names << "lmResetOnActivate";
    return "[" + names.join(',') + "]";
}

// One tag-list stream: the header fields, then each record's entries in
// stream order. False when it is damaged.
bool DumpTagList(TbinaryReader& in) {
    TtagListHeader header;
    if (!ReadTagListHeader(in, header)) return false;
    Print("Title", header.Title);
    Print("Active", header.Active ? "True" : "False");
    Print("PlayMode", ModeText(header.PlayMode));
    Print("Filename", header.Filename);
    Print("Count", QString::number(header.Count));
    for (int32_t i = 0; i < header.Count; ++i) {
        std::printf("[Tag %d]\n", int(i));
        QString className;
        std::vector<TrecordEntry> entries;
        const bool ok = ReadRecordEntries(in, className, entries);
        if (className != "TaudioTag") Print("Class", className);
        for (const TrecordEntry& e : entries) Print(e.Name, e.Value);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// dump FILE: a tag-list ("ZATL") or list-of-lists ("ZALL") file as text.
int CmdDump(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: hmtool dump FILE\n");
        return 2;
    }
    QByteArray bytes;
    if (!LoadBytesFromFile(args[0], bytes)) {
        std::fprintf(stderr, "cannot read %s\n", args[0].toUtf8().constData());
        return 1;
    }
    TbinaryReader in(bytes);
    bool ok = true;
    int32_t lists = 0;
    if (ReadIndexHeader(in, "ZALL", lists)) {
        std::printf("ZALL\n");
        Print("Lists", QString::number(lists));
        for (int32_t i = 0; ok && i < lists; ++i) {
            std::printf("[List %d]\n", int(i));
            ok = DumpTagList(in);
        }
    } else if (bytes.startsWith("ZATL")) {
        std::printf("ZATL\n");
        ok = DumpTagList(in);
    } else {
        std::fprintf(stderr, "%s is not a tag-list file\n", args[0].toUtf8().constData());
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "damaged at byte %lld\n", static_cast<long long>(in.Position()));
        return 1;
    }
    return 0;
}

// m3u IN.dat OUT.m3u: the tag list of IN.dat as an extended M3U playlist.
int CmdM3U(const QStringList& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hmtool m3u IN.dat OUT.m3u\n");
        return 2;
    }
    TaudioTagList list;
    if (!list.LoadFromFile(args[0])) {
        std::fprintf(stderr, "cannot load %s\n", args[0].toUtf8().constData());
        return 1;
    }
    if (!list.ExportM3U(args[1], false, false, true)) {
        std::fprintf(stderr, "cannot write %s\n", args[1].toUtf8().constData());
        return 1;
    }
    std::printf("%d tracks\n", list.GetCount());
    return 0;
}
