/*
 * The fixed table of numbered genre names is loaded into two views. FByIndex owns one Tgenre per
 * table entry in number order. FByName holds pointers into those objects, sorted by CompareNames,
 * for binary-search lookup by name. Genres() returns one process-wide list built on first use.
 */
#include "library/genres.h"

#include <algorithm>

namespace {

// A name's position is its genre number: entry 0 is "Blues" and entry 17 is "Rock"; lookups by
// name must match these spellings, with case aside.
const char* const kGenreNames[TgenresList::kGenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethinic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop Folk", "Eurodance", "Dream",
    "Southern Rocky", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "ShowTunes",
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion",
    "Bebob", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock",
    "Progressive Rock", "Psychadelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club",
    "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A Capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass",
    "Club-House", "Hardcore", "Terror", "Indie", "Britpop", "Negerpunk", "Polsk Punk", "Beat",
    "Christian Gangsta", "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian",
    "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "Jpop", "Synthpop"};

// Case-insensitive order folding only a-z (the system's text comparison).
int CompareNames(const QString& a, const QString& b) {
    // Only a-z is folded, by subtracting 32; every other code unit compares by value, so "rock"
    // equals "Rock" but "é" and "É" differ. When one name is a prefix of the other, the shorter
    // sorts first: "Rock" comes before "Rock & Roll".
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i].unicode(), cb = b[i].unicode();
        if (ca >= 'a' && ca <= 'z') ca = char16_t(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = char16_t(cb - 32);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// Construction loads the table at once, so a newly made list is filled.
TgenresList::TgenresList() { SetLoaded(true); }

void TgenresList::SetLoaded(bool flag) {
    if (flag)
        Load();
    else
        Clear();
    FLoaded = flag;
}

void TgenresList::Load() {
    // Load starts from an empty list, so calling it again rebuilds the list rather than appending
    // to it.
    Clear();
    FByIndex.reserve(kGenreCount);
    for (int i = 0; i < kGenreCount; ++i) {
        FByIndex.push_back(std::make_unique<Tgenre>(i, QString::fromLatin1(kGenreNames[i])));
        // The raw pointer stays valid while FByIndex owns the object, because unique_ptr keeps
        // each Tgenre in place even when the vector grows.
        const Tgenre* g = FByIndex.back().get();
        // Insertion into sorted order: lower_bound finds the first name not less than this one, so
        // FByName stays sorted after every step.
        auto pos = std::lower_bound(FByName.begin(), FByName.end(), g,
                                    [](const Tgenre* x, const Tgenre* y) {
                                        return CompareNames(x->Name, y->Name) < 0;
                                    });
        // A name equal to one already present, case aside, is left out of FByName, so a lookup by
        // name finds the lower genre number while FByIndex still holds both entries.
        if (pos != FByName.end() && CompareNames((*pos)->Name, g->Name) == 0) continue;
        FByName.insert(pos, g);
    }
}

void TgenresList::Clear() {
    // FByName is cleared before the objects its pointers refer to are freed.
    FByName.clear();
    FByIndex.clear();
}

const Tgenre* TgenresList::GetGenre(int index) const {
    // Any index outside 0 .. GetCount() - 1, including a negative one, gives nullptr.
    if (index < 0 || index >= GetCount()) return nullptr;
    return FByIndex[size_t(index)].get();
}

const Tgenre* TgenresList::FindGenre(const QString& name) const {
    // The search uses the same comparison as the sort, so it agrees with FByName's order.
    auto pos = std::lower_bound(
        FByName.begin(), FByName.end(), name,
        [](const Tgenre* x, const QString& n) { return CompareNames(x->Name, n) < 0; });
    if (pos != FByName.end() && CompareNames((*pos)->Name, name) == 0) return *pos;
    return nullptr;
}

uint8_t TgenresList::GetGenreIndex(const QString& name) const {
    const Tgenre* g = FindGenre(name);
    // The genre number is narrowed to uint8_t; an unknown name gives kNoGenre.
    return g ? uint8_t(g->Index) : kNoGenre;
}

QString TgenresList::GetGenreName(int index) const {
    const Tgenre* g = GetGenre(index);
    return g ? g->Name : QString();
}

void TgenresList::GetGenreNames(QStringList& list) const {
    list.clear();
    list.reserve(qsizetype(FByName.size()));
    // Names come in name order, not number order, with one entry per name that is equal with case
    // aside.
    for (const Tgenre* g : FByName) list.append(g->Name);
}

const TgenresList& Genres() {
    // A function-local static is initialized once, on the first call, with thread-safe
    // initialization, and is then shared by every caller.
    static const TgenresList genres;
    return genres;
}
