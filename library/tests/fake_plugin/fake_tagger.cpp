// A tagger plug-in for the loader's tests. Its "media files" are small text
// files of lines Key=Value: Artist, Title, Album, Comment, Year, Genre and
// TagType set the texts, TrackNo, GenreIndex, BitRate, Duration, SampleRate,
// Channels and MediaType the numbers, any other key an extra field. A file
// that starts with "!fail" is not read; one that starts with "!throw" makes
// Read raise. The build makes several libraries from this file, each with its
// own name, extensions and levels (FAKE_* definitions).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "library/tagger_record.h"

// extern "C" keeps the names unmangled, and default visibility keeps them exported even when the
// build hides symbols by default. The host can then look up GetTagger by name, and the tests can
// do the same for the counter functions.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef FAKE_NO_ENTRY

namespace {

// One static record per library built from this file. GetTagger fills its descriptor and
// functions, and Read overwrites its numbers on each successful read.
TaggerRecord gRecord;
enum { kArtist, kTitle, kAlbum, kComment, kYear, kGenre, kSlots };
std::string gTexts[kSlots];
std::string gTagType;
std::vector<std::pair<std::string, std::string>> gExtra;
std::vector<std::string> gExtensions;
// Each counter only ever increases. FakeTaggerCounters hands them to the tests.
int gReads = 0, gConfigures = 0, gInits = 0, gDones = 0;
void* gLastParent = nullptr;

// Copies Text zero-terminated into Buffer, cut on a UTF-8 character boundary.
void CopyCut(const std::string& Text, char* Buffer, size_t Size) {
    if (!Buffer || Size == 0) return;
    // Example: Text "héllo" (6 bytes, é is C3 A9) with Size 3 gives n = 2. Text[2] is the
    // continuation byte A9, so n drops to 1 and only "h" is copied. The loop never runs when the
    // whole text fits, because then n equals Text.size().
    size_t n = std::min(Text.size(), Size - 1);
    while (n > 0 && n < Text.size() && (static_cast<unsigned char>(Text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(Buffer, Text.data(), n);
    Buffer[n] = 0;
}

// Setter and getter in one, as TaggerTextProc requires. The returned pointer stays valid until the
// slot is set again or a successful Read clears it.
const char* TextSlot(int Slot, const char* Text) {
    if (Text) gTexts[Slot] = Text;
    return gTexts[Slot].c_str();
}
const char* GetArtist(const char* t) {
    return TextSlot(kArtist, t);
}
const char* GetTitle(const char* t) {
    return TextSlot(kTitle, t);
}
const char* GetAlbum(const char* t) {
    return TextSlot(kAlbum, t);
}
const char* GetComment(const char* t) {
    return TextSlot(kComment, t);
}
const char* GetYear(const char* t) {
    return TextSlot(kYear, t);
}
const char* GetGenre(const char* t) {
    return TextSlot(kGenre, t);
}
const char* GetTagType() {
    return gTagType.c_str();
}

int32_t GetExtraFieldCount() {
    return int32_t(gExtra.size());
}
// An index out of range gives two empty texts. IsText is 1 for every field, even when the value
// holds a number.
void GetExtraField(int32_t Index, char* Name, size_t NameSize, char* Value, size_t ValueSize,
                   int32_t* IsText) {
    const bool valid = Index >= 0 && size_t(Index) < gExtra.size();
    CopyCut(valid ? gExtra[size_t(Index)].first : std::string(), Name, NameSize);
    CopyCut(valid ? gExtra[size_t(Index)].second : std::string(), Value, ValueSize);
    if (IsText) *IsText = 1;
}

int32_t GetExtensionCount() {
    return int32_t(gExtensions.size());
}
// An index out of range writes an empty extension.
void GetExtension(int32_t Index, char* Buffer, size_t Size) {
    CopyCut(Index >= 0 && size_t(Index) < gExtensions.size() ? gExtensions[size_t(Index)]
                                                             : std::string(),
            Buffer, Size);
}

TaggerBool Configure(void* Parent) {
    ++gConfigures;
    gLastParent = Parent;
    return 1;
}
// The application handle is ignored; only the library handle is kept in Reserved1.
TaggerBool Init(intptr_t, void* Library) {
    ++gInits;
    gRecord.Reserved1 = Library;
    return 1;
}
TaggerBool Done() {
    ++gDones;
    return 1;
}

// Adds its own section to the settings file, as a plug-in with options does.
void SaveSettings(const char* IniFile) {
    // The existing file is read first. If the plug-in's own section is already there, nothing is
    // added, so repeated saves do not grow the file.
    std::string content;
    if (FILE* f = std::fopen(IniFile, "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
        std::fclose(f);
    }
    const std::string section = std::string("[Own ") + FAKE_NAME + "]";
    if (content.find(section) != std::string::npos) return;
    if (FILE* f = std::fopen(IniFile, "ab")) {
        std::fprintf(f, "%s\r\nSaved=1\r\n", section.c_str());
        std::fclose(f);
    }
}
// Nothing is read back; only SaveSettings touches the file.
void LoadSettings(const char*) {}

TaggerBool Read(const char* FileName) {
    ++gReads;
    FILE* f = std::fopen(FileName, "rb");
    if (!f) return 0;
    std::string content;
    char chunk[4096];
    size_t n;
    // Reading stops once 64 KiB are in, so a longer file is parsed only in part.
    while (content.size() < 65536 && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        content.append(chunk, n);
    std::fclose(f);
    // Both prefix tests run before anything is cleared. A missing, failing or throwing file
    // therefore leaves the previous file's values in the record.
    if (content.rfind("!throw", 0) == 0) throw std::runtime_error("damaged file");
    if (content.rfind("!fail", 0) == 0) return 0;

    // Every value is reset before parsing, so a key the file lacks gives an empty text, zero,
    // genre 255, audio media or tag type "fake".
    for (std::string& t : gTexts) t.clear();
    gTagType = "fake";
    gExtra.clear();
    gRecord.TrackNo = gRecord.BitRate = gRecord.Duration = gRecord.SampleRate = gRecord.Channels =
        0;
    gRecord.GenreIndex = TAGGER_NO_GENRE;
    gRecord.MediaType = TAGGER_MEDIA_AUDIO;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        // The CR is stripped so CRLF files parse alike. A line without '=' is skipped, and the
        // value runs from the first '=' to the line's end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // This is computed for every key but used only by the numeric ones. "7x" gives 7, and a
        // non-numeric value gives 0.
        const int32_t number = int32_t(std::strtol(value.c_str(), nullptr, 10));
        static const char* const texts[kSlots] = {"Artist",  "Title", "Album",
                                                  "Comment", "Year",  "Genre"};
        bool known = false;
        for (int i = 0; i < kSlots; ++i)
            if (key == texts[i]) gTexts[i] = value, known = true;
        if (known) continue;
        if (key == "TagType")
            gTagType = value;
        else if (key == "TrackNo")
            gRecord.TrackNo = number;
        else if (key == "GenreIndex")
            gRecord.GenreIndex = number;
        else if (key == "BitRate")
            gRecord.BitRate = number;
        else if (key == "Duration")
            gRecord.Duration = number;
        else if (key == "SampleRate")
            gRecord.SampleRate = number;
        else if (key == "Channels")
            gRecord.Channels = number;
        else if (key == "MediaType")
            gRecord.MediaType = number;
        else
            gExtra.emplace_back(key, value);
    }
    return 1;
}

}  // namespace

// Fields left unset, such as Write and GetExtensionList, stay null because the record is static.
// FileTypes joins FAKE_NAME by literal concatenation, so FAKE_NAME must be a string literal.
FAKE_EXPORT TaggerRecord* GetTagger() {
    gRecord.ID = "fake";
    gRecord.Name = FAKE_NAME;
    gRecord.FileTypes = FAKE_NAME " Files";
    gRecord.Version = FAKE_VERSION;
    gRecord.SupportLevel = FAKE_SUPPORT;
    gRecord.MediaSupportLevel = FAKE_MEDIA;
    gRecord.GetArtist = GetArtist;
    gRecord.GetTitle = GetTitle;
    gRecord.GetAlbum = GetAlbum;
    gRecord.GetComment = GetComment;
    gRecord.GetYear = GetYear;
    gRecord.GetGenre = GetGenre;
    gRecord.GetExtraFieldCount = GetExtraFieldCount;
    gRecord.GetExtraField = GetExtraField;
    gRecord.GetTagType = GetTagType;
    gRecord.Configure = Configure;
    gRecord.Init = Init;
    gRecord.Read = Read;
    gRecord.Done = Done;
    gRecord.LoadSettings = LoadSettings;
    gRecord.SaveSettings = SaveSettings;
    gRecord.GetExtensionCount = GetExtensionCount;
    gRecord.GetExtension = GetExtension;
    // Cleared so that a second call does not append the list twice.
    gExtensions.clear();
    std::string exts = FAKE_EXTS;
    // Splitting runs while start ≤ size, so every comma yields an entry. Example: "abc,def" gives
    // "abc" then "def". An empty FAKE_EXTS gives one empty extension, and "a,,b" keeps the empty
    // middle one.
    for (size_t start = 0; start <= exts.size();) {
        size_t end = exts.find(',', start);
        if (end == std::string::npos) end = exts.size();
        gExtensions.push_back(exts.substr(start, end - start));
        start = end + 1;
    }
    return &gRecord;
}

// What the tests ask of the plug-in: its call counts and the window handed
// to Configure.
FAKE_EXPORT void FakeTaggerCounters(int* Reads, int* Configures, int* Inits, int* Dones) {
    *Reads = gReads;
    *Configures = gConfigures;
    *Inits = gInits;
    *Dones = gDones;
}
// Null until Configure has been called.
FAKE_EXPORT void* FakeTaggerLastParent() {
    return gLastParent;
}

#else

// A library in the plug-in folder that is no plug-in: it lacks GetTagger.
FAKE_EXPORT int NotATagger() {
    // The only export of this build. With GetTagger absent, the library exports a function but has
    // no entry point.
    return 0;
}

#endif
