// hmtool stats.
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "foundation/runtime/delphi_format.h"
#include "library/dynamic_tag_info.h"
#include "tools/hmtool/commands.h"

// A date as "yyyy-mm-dd hh:nn:ss", or "never" for 0.
static QString DateText(TDateTime value) {
    return value == 0 ? QStringLiteral("never") : FormatDateTime("yyyy-mm-dd hh:nn:ss", value);
}

// stats FILE: the records of a statistics file in list order, one line each,
// fields separated by tabs under a header line, then the record count. A
// file that is not a statistics file (TdynamicTagInfoList::IsStatisticsContent)
// is refused; an empty file is a valid one without records.
int CmdStats(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: hmtool stats FILE\n");
        return 2;
    }
    if (!QFileInfo(args[0]).isFile()) {
        std::fprintf(stderr, "hmtool: no statistics file \"%s\"\n", args[0].toUtf8().constData());
        return 1;
    }
    TdynamicTagInfoList stats;
    if (!stats.LoadFromFile(args[0])) {
        std::fprintf(stderr, "hmtool: cannot read \"%s\"\n", args[0].toUtf8().constData());
        return 1;
    }
    // Read again for the check: LoadFromFile has bounded the size.
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly) ||
        !TdynamicTagInfoList::IsStatisticsContent(file.read(TdynamicTagInfoList::MaxFileSize))) {
        std::fprintf(stderr, "hmtool: \"%s\" is not a statistics file\n",
                     args[0].toUtf8().constData());
        return 1;
    }
    std::printf("Filename\tRating\tTimesPlayed\tLastPlayed\tTimesQueued\tLastQueued\tFirstSeen\n");
    for (int i = 0; i < stats.Count(); ++i) {
        const TdynamicTagInfoPtr info = stats.GetInfoAt(i);
        const QString line =
            QStringList({info->FileName(), info->GetRatingText(),
                         QString::number(info->TimesPlayed()), DateText(info->LastPlayed()),
                         QString::number(info->TimesQueued()), DateText(info->LastQueued()),
                         DateText(info->FirstSeen())})
                .join(QLatin1Char('\t'));
        std::printf("%s\n", line.toUtf8().constData());
    }
    std::printf("%d records\n", stats.Count());
    return 0;
}
