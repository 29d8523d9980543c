// hmtool tags.
#include <sys/stat.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/runtime/clock.h"
#include "foundation/objects/published_properties.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/sysutils.h"
#include "library/audio_tag.h"
#include "library/tagger_loader.h"
#include "tools/hmtool/commands.h"
#include "tools/hmtool/tagger_folder.h"

namespace {

// One value on one line: line breaks are written as "\n".
QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

void AppendOneLine(std::string& out, const QString& text) {
    const bool plain = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    const QByteArray bytes = plain ? text.toUtf8() : OneLine(text).toUtf8();
    out.append(bytes.constData(), size_t(bytes.size()));
}

template <typename Number>
void AppendNumber(std::string& out, Number value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, size_t(end - digits));
}

// DateTimeToStr of the value, remembering the last one asked: the files of a
// folder mostly share their times to the second, the tags' discovery times
// differ by microseconds.
void AppendDateTime(std::string& out, TDateTime value) {
    static TDateTime lastValue = 0;
    static QByteArray lastText;
    static bool have = false;
    if (!have || value != lastValue) {
        lastText = DateTimeToStr(value).toUtf8();
        lastValue = value;
        have = true;
    }
    out.append(lastText.constData(), size_t(lastText.size()));
}

// A published field of the tag written straight from its accessor, without
// going through Variant.
using TfieldWriter = void (*)(std::string&, const TaudioTag&);
struct TdirectField {
    const char* Name;
    TfieldWriter Write;
};
const TdirectField kDirectFields[] = {
    {"RelativePath", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.RelativePath()); }},
    {"Filename", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.Filename()); }},
    {"Artist", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.Artist()); }},
    {"Title", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.Title()); }},
    {"Album", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.Album()); }},
    {"Comment", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.Comment()); }},
    {"TrackNo", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.TrackNo()); }},
    {"Date", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.Date()); }},
    {"GenreID", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.GenreID()); }},
    {"GenreString", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.GenreString()); }},
    {"BitRate", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.BitRate()); }},
    {"Duration", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.Duration()); }},
    {"SampleRate", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.SampleRate()); }},
    {"Channels", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.Channels()); }},
    {"ChannelMode", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.ChannelMode()); }},
    {"TagType", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.TagType()); }},
    {"ModDate", [](std::string& o, const TaudioTag& t) { AppendDateTime(o, t.ModDate()); }},
    {"DiscoverDate", [](std::string& o, const TaudioTag& t) { AppendDateTime(o, t.DiscoverDate()); }},
    {"MediaType", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.MediaType()); }},
    {"Data", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.Data()); }},
    {"TrackIndex", [](std::string& o, const TaudioTag& t) { AppendNumber(o, t.TrackIndex()); }},
    {"RealArtist", [](std::string& o, const TaudioTag& t) { AppendOneLine(o, t.RealArtist()); }},
};

// The published fields in table order, each with its direct writer (nullptr:
// through Variant, for a field this list does not know).
struct TprintedField {
    const TpropInfo* Prop;
    TfieldWriter Write;
};
const std::vector<TprintedField>& PrintedFields() {
    static const std::vector<TprintedField> fields = [] {
        std::vector<TprintedField> list;
        for (const TpropInfo* p : GetPropList(&TaudioTag::Table())) {
            if (p->Kind == TpropKind::StringList) continue;
            TfieldWriter write = nullptr;
            for (const TdirectField& d : kDirectFields)
                if (std::strcmp(d.Name, p->Name) == 0) write = d.Write;
            list.push_back({p, write});
        }
        return list;
    }();
    return fields;
}

// The file's modification time as FileDateToDateTime gives it: from the time
// the read found (ModifiedMs), else from a stat; none for a missing file.
void SetModDateFromFile(TaudioTag& tag, const QString& file, const int64_t* modifiedMs) {
    int64_t ms = 0;
    if (modifiedMs) {
        ms = *modifiedMs;
    } else {
        struct stat info;
        if (::stat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
        ms = int64_t(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    }
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(ms);
    if (!modified.isValid()) throw EConvertError("Invalid argument to date encode");
    tag.SetModDate(QDateTimeToDateTime(modified));
}

// The listing of the folder of the file read now, handed to the loader for
// its CD+G look-up: each folder is listed once.
class TfolderListings {
public:
    void Use(const QString& file) {
        const qsizetype slash = file.lastIndexOf(u'/');
        if (slash < 0) {
            FScope.reset();
            return;
        }
        const QString folder = file.left(slash + 1);
        if (FScope && folder == FFolder) return;
        FScope.reset();
        FFolder = folder;
        auto at = FListings.find(folder);
        if (at == FListings.end())
            at = FListings.emplace(folder, QDir(folder).entryInfoList(QDir::Files | QDir::Hidden |
                                                                      QDir::System)).first;
        FScope.emplace(folder, at->second);
    }

private:
    std::map<QString, QFileInfoList> FListings;
    QString FFolder;
    std::optional<TtaggerFolderListing> FScope;
};

// The tag's published fields, then its extra fields, one per line.
void PrintFields(TaudioTag& tag, const QString& file, const int64_t* modifiedMs = nullptr) {
    SetModDateFromFile(tag, file, modifiedMs);
    std::string out;
    out.reserve(2048);
    for (const TprintedField& f : PrintedFields()) {
        out += f.Prop->Name;
        out += '=';
        if (f.Write)
            f.Write(out, tag);
        else
            AppendOneLine(out, GetPropValue(&tag, *f.Prop).ToString());
        out += '\n';
    }
    const TXMLerStringList& extra = tag.ExtraFields();
    for (int i = 0; i < extra.Count(); ++i) {
        AppendOneLine(out, extra[i]);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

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
    TfolderListings listings;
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
        listings.Use(file);
        int64_t modified = 0;
        bool timed = false;
        if (TtaggerRecordRef record = loader.ReadTags(file, TtagReadReport::Log)) {
            tag->FillFromTaggerRecord(record);
            timed = record.FileModified(modified);
            if (raw && !record.FileMissing()) {
                PrintFields(*tag, file, timed ? &modified : nullptr);
                PrintRawExtraFields(record.Record());
                std::printf("\n");
                continue;
            }
        } else {
            std::fprintf(stderr, "hmtool: no tags read from \"%s\"\n", file.toUtf8().constData());
            result = 1;
        }
        PrintFields(*tag, file, timed ? &modified : nullptr);
        std::printf("\n");
    }
    return result;
}

// The subcommands: name, argument synopsis, one line of help, handler (gets
