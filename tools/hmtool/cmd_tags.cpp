// hmtool tags.
#include <QFileInfo>
#include <algorithm>
#include <vector>
#include <cstdio>

#include "foundation/runtime/clock.h"
#include "foundation/objects/published_properties.h"
#include "library/audio_tag.h"
#include "library/tagger_loader.h"
#include "tools/hmtool/commands.h"
#include "tools/hmtool/tagger_folder.h"

// One value on one line: line breaks are written as "\n".
static QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

// The tag's published fields, then its extra fields, one per line.
static void PrintFields(TaudioTag& tag, const QString& file) {
    if (QFileInfo(file).isFile()) tag.SetModDate(FileDateToDateTime(QFileInfo(file)));
    for (const TpropInfo* p : GetPropList(tag.PublishedProperties())) {
        if (p->Kind == TpropKind::StringList) continue;
        const QString value = GetPropValue(&tag, *p).ToString();
        std::printf("%s=%s\n", p->Name, OneLine(value).toUtf8().constData());
    }
    for (int i = 0; i < tag.ExtraFields().Count(); ++i)
        std::printf("%s\n", OneLine(tag.ExtraFields()[i]).toUtf8().constData());
}

// The extra fields exactly as the plug-in hands them out, with its text flag.
static void PrintRawExtraFields(TaggerRecord* record) {
    if (!record || !record->GetExtraFieldCount || !record->GetExtraField) return;
    std::vector<char> name(TAGGER_EXTRA_FIELD_BUFFER_SIZE), value(TAGGER_EXTRA_FIELD_BUFFER_SIZE);
    const int32_t count = std::min<int32_t>(record->GetExtraFieldCount(), 65536);
    for (int32_t i = 0; i < count; ++i) {
        name[0] = value[0] = 0;
        int32_t isText = 0;
        record->GetExtraField(i, name.data(), name.size(), value.data(), value.size(), &isText);
        name.back() = value.back() = 0;
        std::printf("raw.%d: %s=%s (%s)\n", int(i), OneLine(QString::fromUtf8(name.data())).toUtf8().constData(),
                    OneLine(QString::fromUtf8(value.data())).toUtf8().constData(), isText ? "text" : "number");
    }
}

// tags [--raw] [--plugins DIR] FILE...: every field of the tag each file
// gives through the tagger plug-ins of DIR (with the user's tagger settings,
// see PrepareTaggerLoader), as Name=Value lines in published order, then the
// extra fields, then (with --raw) the extra fields as the plug-in returned
// them, then an empty line. A file whose format no plug-in reads is named on
// standard error and gets no lines. Exit code 1 when a file gave no tags.
int CmdTags(const QStringList& args) {
    QStringList rest = args;
    bool raw = false;
    QString folder = DefaultTaggerFolder();
    while (!rest.isEmpty() && rest[0].startsWith(QLatin1String("--"))) {
        if (rest[0] == QLatin1String("--raw")) {
            raw = true;
            rest.removeFirst();
        } else if (rest[0] == QLatin1String("--plugins") && rest.size() >= 2) {
            folder = rest[1];
            rest = rest.mid(2);
        } else {
            break;
        }
    }
    if (rest.isEmpty() || rest[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: hmtool tags [--raw] [--plugins DIR] FILE...\n");
        return 2;
    }
    TtaggerLoader loader;
    PrepareTaggerLoader(loader, folder);
    if (loader.GetCount() == 0) {
        std::fprintf(stderr, "hmtool: no tagger plug-in in \"%s\"\n", folder.toUtf8().constData());
        return 1;
    }
    int result = 0;
    for (const QString& file : rest) {
        const QString noTagger = NoTaggerText(loader, file);
        if (!noTagger.isEmpty()) {
            std::fprintf(stderr, "hmtool: %s (\"%s\")\n", noTagger.toUtf8().constData(),
                         file.toUtf8().constData());
            result = 1;
            continue;
        }
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(file);
        if (TtaggerRecordRef record = loader.ReadTags(file, TtagReadReport::Log)) {
            tag->FillFromTaggerRecord(record);
            if (raw && !record.FileMissing()) {
                PrintFields(*tag, file);
                PrintRawExtraFields(record.Record());
                std::printf("\n");
                continue;
            }
        } else {
            std::fprintf(stderr, "hmtool: no tags read from \"%s\"\n", file.toUtf8().constData());
            result = 1;
        }
        PrintFields(*tag, file);
        std::printf("\n");
    }
    return result;
}

// The subcommands: name, argument synopsis, one line of help, handler (gets
