// hmtool tags.
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "foundation/clock.h"
#include "foundation/published_properties.h"
#include "library/audio_tag.h"
#include "library/tagger_loader.h"
#include "tools/hmtool/commands.h"

// One value on one line: line breaks are written as "\n".
static QString OneLine(QString text) {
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
