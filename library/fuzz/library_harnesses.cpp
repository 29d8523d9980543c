/*
 * Fuzz entry points for the library's binary readers. Each one picks a reader by the input's first
 * four bytes, loads the input and hands the result to RoundTrip. RoundTrip saves the result, loads
 * the saved bytes into a fresh object and saves that object again. It aborts through Finding when
 * a reload that must succeed fails, or when the two saves differ. TquietLog silences logging for
 * each call, and the index harness reads against a fixed six-tag master built for every input;
 * exceptions of the library's Exception type count as rejected input, while any other exception
 * escapes the harness.
 */
#include "library/fuzz/library_harnesses.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/formats/binary_stream.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"
#include "library/audio_tag_list_list.h"
#include "library/tag_list_files.h"
#include "library/tagger_lists_groupings.h"

namespace {

// A broken promise of the code under test: reported as a crash.
[[noreturn]] void Finding(const char* What, const QByteArray& First, const QByteArray& Second) {
    // Both byte arrays are printed as space-separated hex, so the place where the two saves
    // diverge can be found by eye.
    std::fprintf(stderr, "fuzz finding: %s\n%s\n--\n%s\n", What, First.toHex(' ').constData(),
                 Second.toHex(' ').constData());
    std::abort();
}

class TquietLog {
public:
    // The previous sink is kept while the no-op one is installed and put back by the destructor,
    // so the silence lasts exactly as long as the object, even when an exception leaves the
    // harness.
    TquietLog() : FPrevious(SetLogSink([](const QString&) {})) {}
    ~TquietLog() { SetLogSink(FPrevious); }

private:
    TlogSink FPrevious;
};

QByteArray Magic(const uint8_t* data, size_t size) {
    // At most four bytes: an input shorter than four bytes gives a shorter array that equals no
    // magic, so it goes to the default reader.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 4)));
}

// A zero date is not stored, and a new tag's discover date is the time it
// was made: a tag read with a zero discover date would come back with the
// time of reading. Such tags get a fixed date before the round trip.
void FixZeroDates(const TaudioTagList& List) {
    for (const TaudioTagPtr& tag : List.Items())
        if (tag->DiscoverDate() == 0) tag->SetDiscoverDate(1);
}
void FixZeroDates(const TaudioTagListList& Lists) {
    for (int i = 0; i < Lists.GetCount(); ++i) FixZeroDates(*Lists.GetList(i));
}
template <class L>
void FixZeroDates(const L&) {}  // index files hold no dates

// Load, then save; the saved bytes must read back (Load true) and save to
// the same bytes again.
template <class L, class Load, class Save>
void RoundTrip(L& First, Load&& LoadInto, Save&& SaveFrom, bool MustLoad) {
    // Dates are fixed in First itself, before its first save, so the saved bytes and the reloaded
    // copy carry the same non-zero dates.
    FixZeroDates(First);
    QByteArray saved;
    TbinaryWriter out(saved);
    SaveFrom(First, out);
    L second;
    TbinaryReader in(saved);
    const bool ok = LoadInto(second, in);
    // Second is passed empty because a failed load leaves no second save to show.
    if (MustLoad && !ok) Finding("the saved bytes do not load", saved, QByteArray());
    QByteArray again;
    TbinaryWriter out2(again);
    SaveFrom(second, out2);
    // The input bytes are never compared, only the first save against the second, so any encoding
    // the reader accepts passes as long as the output of its own writer is stable.
    if (again != saved) Finding("saving what was read back changes the bytes", saved, again);
}

void FuzzTagList(const QByteArray& bytes) {
    TaudioTagList list;
    TbinaryReader in(bytes);
    list.LoadFromBinaryStream(in);
    // Reads every loaded tag's file name, title and extra-field count; the total matters only when
    // it equals size_t(-1), which aborts.
    size_t total = 0;
    for (const TaudioTagPtr& tag : list.Items())
        total += size_t(tag->Filename().size() + tag->Title().size() + tag->ExtraFields().Count());
    if (total == size_t(-1)) std::abort();
    // MustLoad is true, so even an empty list produced from bad input must reload from its own
    // save.
    RoundTrip(
        list, [](TaudioTagList& l, TbinaryReader& r) { return l.LoadFromBinaryStream(r); },
        [](const TaudioTagList& l, TbinaryWriter& w) { l.SaveToBinaryStream(w); }, true);
}

void FuzzListOfLists(const QByteArray& bytes) {
    TaudioTagListList lists;
    TbinaryReader in(bytes);
    lists.LoadFromStream(in);
    // A reload is required only when the input yielded at least one list.
    RoundTrip(
        lists, [](TaudioTagListList& l, TbinaryReader& r) { return l.LoadFromStream(r); },
        [](const TaudioTagListList& l, TbinaryWriter& w) { l.SaveToStream(w); }, lists.GetCount() > 0);
}

void FuzzRecords(const QByteArray& bytes) {
    // As the record dump reads them, then as tags.
    TbinaryReader in(bytes);
    QString className;
    std::vector<TrecordEntry> entries;
    // Record entries are read until the end or the first failure; what was read is discarded.
    while (!in.AtEnd() && ReadRecordEntries(in, className, entries)) {
    }
    TbinaryReader tags(bytes);
    TaudioTagList list;
    TaudioTagPtr tag;
    // A second reader starts again at the first byte; a successful read that yields a null tag
    // adds nothing.
    while (!tags.AtEnd() && ReadAudioTagRecord(tags, tag))
        if (tag) list.AddTag(tag);
    RoundTrip(
        list,
        [](TaudioTagList& l, TbinaryReader& r) {
            // Returns false at the first unreadable record, so the saved bytes must consist
            // entirely of readable records.
            TaudioTagPtr t;
            while (!r.AtEnd())
                if (!ReadAudioTagRecord(r, t))
                    return false;
                else if (t)
                    l.AddTag(t);
            return true;
        },
        [](const TaudioTagList& l, TbinaryWriter& w) {
            for (const TaudioTagPtr& t : l.Items()) WriteAudioTagRecord(w, *t);
        },
        true);
}

// The master the index files refer to by position.
void FillMaster(TaudioTagList& Master) {
    // Rows 0 and 1 share every field, and row 5 leaves artist, album, genre and date empty.
    const char* rows[][5] = {
        // folder, artist, album, genre, date
        {"/m/a/", "Alpha", "Hits", "Rock", "1991"},
        {"/m/a/", "Alpha", "Hits", "Rock", "1991"},
        {"/m/b/", "Beta", "Hits", "Pop", "1995"},
        {"/m/c/", "Alpha", "Mix", "Pop", "2003"},
        {"/m/c/", "Gamma", "Mix", "", "2009"},
        {"/m/d/", "", "", "", ""},
    };
    int n = 0;
    for (const auto& r : rows) {
        auto tag = std::make_shared<TaudioTag>();
        // n numbers the rows: row 3 becomes "/m/c/3.mp3" with title "T3", track 7 and master index
        // 3; track numbers fall from 10 as the file names rise.
        tag->SetFilename(QString("%1%2.mp3").arg(r[0]).arg(n));
        tag->SetArtist(QString::fromLatin1(r[1]));
        tag->SetAlbum(QString::fromLatin1(r[2]));
        tag->SetTitle(QString("T%1").arg(n));
        tag->SetTrackNo(uint32_t(10 - n));
        tag->SetGenreString(QString::fromLatin1(r[3]));
        tag->SetDate(QString::fromLatin1(r[4]));
        tag->SetMediaType(mtAudio);
        tag->SetMasterIndex(n++);
        Master.AddTag(tag);
    }
}

template <class L>
void FuzzIndex(const QByteArray& bytes, const TaudioTagList& master) {
    L list;
    TbinaryReader in(bytes);
    // Whether this first load succeeded decides whether the reload of the saved bytes must
    // succeed.
    const bool ok = list.LoadIndexFromStream(in, master);
    RoundTrip(
        list, [&master](L& l, TbinaryReader& r) { return l.LoadIndexFromStream(r, master); },
        [](const L& l, TbinaryWriter& w) { l.SaveIndexToStream(w); }, ok);
}

}  // namespace

int FuzzTagListFile(const uint8_t* data, size_t size) {
    TquietLog quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray magic = Magic(data, size);
    try {
        // Anything not starting with "ZALL" or "TPF0", including "ZATL" and inputs shorter than
        // four bytes, goes to the plain tag-list reader.
        if (magic == "ZALL")
            FuzzListOfLists(bytes);
        else if (magic == "TPF0")
            FuzzRecords(bytes);
        else
            FuzzTagList(bytes);
    } catch (const Exception&) {
    }
    // Always 0; a finding shows only through Finding's abort.
    return 0;
}

int FuzzIndexFile(const uint8_t* data, size_t size) {
    TquietLog quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray magic = Magic(data, size);
    try {
        // The master is built again on each call from the fixed rows and reaches the readers only
        // as a const reference.
        TaudioTagList master;
        FillMaster(master);
        if (magic == "IXAL") {
            FuzzIndex<TaudioTagAlbumList>(bytes, master);
        } else if (magic == "IXAR") {
            FuzzIndex<TaudioTagArtistList>(bytes, master);
        } else if (magic == "IXGR") {
            FuzzIndex<TaudioTagGenreList>(bytes, master);
        } else if (magic == "IXYR") {
            FuzzIndex<TaudioTagYearList>(bytes, master);
        } else {
            // Any other prefix, "IXTL" among them, is read as the index of a plain tag list.
            TaudioTagList list;
            TbinaryReader in(bytes);
            const bool ok = list.LoadIndexFromStream(in, master);
            RoundTrip(
                list, [&master](TaudioTagList& l, TbinaryReader& r) { return l.LoadIndexFromStream(r, master); },
                [](const TaudioTagList& l, TbinaryWriter& w) { l.SaveIndexToStream(w); }, ok);
        }
    } catch (const Exception&) {
    }
    return 0;
}

const TfuzzHarness* LibraryFuzzHarnesses(size_t& count) {
    // Static storage keeps the returned pointer valid after the call; count is 2, the figure the
    // corpus test asserts.
    static const TfuzzHarness harnesses[] = {{"taglist", &FuzzTagListFile}, {"index", &FuzzIndexFile}};
    count = std::size(harnesses);
    return harnesses;
}
