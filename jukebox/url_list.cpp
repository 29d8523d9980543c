/*
 * Keeps a list of internet radio stations as Name=URL texts, each paired with a shared TaudioTag
 * track whose title and filename follow the entry. Every mutation ends in Changed, which sorts the
 * entries by name and then by address ignoring case, rebuilds FTracks from the entries' tracks and
 * fires OnChange. While BeginUpdate/EndUpdate is open, Changed does nothing, so a batch gives one
 * sort and one callback at the end. Lookups by name or address scan linearly, compare without case
 * and return an empty string or null on no match.
 */
#include "jukebox/url_list.h"

#include <algorithm>

#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/services/utils.h"
#include "library/audio_tag_list.h"

namespace {

QString EntryName(const QString& Text) {
    const qsizetype p = Text.indexOf('=');
    return p < 0 ? Text : Text.left(p);
}

QString EntryURL(const QString& Text) {
    const qsizetype p = Text.indexOf('=');
    return p < 0 ? QString() : Text.mid(p + 1);
}

// Any std::exception raised while loading is logged and turned into false, and Lines is then left
// untouched.
bool ReadLines(const QString& FileName, QStringList& Lines) {
    try {
        TStringList s;
        s.LoadFromFile(FileName);
        Lines = s.ToStringList();
        return true;
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot read the station list %1: %2").arg(FileName, e.what()));
        return false;
    }
}

}  // namespace

// FTracks only mirrors the tracks held as shared pointers by the entries; Changed rebuilds it, and
// it is told not to own them.
TurlList::TurlList() : FTracks(std::make_unique<TaudioTagList>()) {
    FTracks->SetTitle("Internet Radio");
    FTracks->SetInternalTitle("Internet Radio");
    FTracks->SetOwnsObjects(false);
}

TurlList::~TurlList() = default;

void TurlList::SplitLine(const QString& Line, QString& Name, QString& URL) {
    Name = EntryName(Line);
    URL = EntryURL(Line);
}

// Every station track gets media type 4, with the station name as its title and the address as its
// filename.
TaudioTagPtr TurlList::MakeStationTrack(const QString& Name, const QString& URL) {
    auto t = std::make_shared<TaudioTag>();
    t->SetMediaType(4);
    t->SetTitle(Name);
    t->SetFilename(URL);
    return t;
}

QString TurlList::GetName(int Index) const {
    if (Index < 0 || Index >= Count()) return QString();
    return EntryName(FEntries[size_t(Index)].Text);
}

QString TurlList::GetURL(int Index) const {
    if (Index < 0 || Index >= Count()) return QString();
    return EntryURL(FEntries[size_t(Index)].Text);
}

// Returns the first match in the current order; inside an update bracket that order may not be
// sorted yet.
int TurlList::IndexOfName(const QString& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(EntryName(FEntries[size_t(i)].Text), Name)) return i;
    return -1;
}

QString TurlList::GetURLByName(const QString& Name) const {
    return GetURL(IndexOfName(Name));
}

TaudioTagPtr TurlList::GetTrack(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FEntries[size_t(Index)].Track;
}

int TurlList::IndexOfURL(const QString& URL) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(EntryURL(FEntries[size_t(i)].Text), URL)) return i;
    return -1;
}

QString TurlList::FindNameByURL(const QString& URL) const {
    return GetName(IndexOfURL(URL));
}

TaudioTagPtr TurlList::GetTrackByURL(const QString& URL) const {
    return GetTrack(IndexOfURL(URL));
}

void TurlList::GetNames(TStringList& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const Tentry& e : FEntries) Strings.Add(EntryName(e.Text));
    Strings.EndUpdate();
}

QStringList TurlList::GetEntryTexts() const {
    QStringList r;
    r.reserve(Count());
    for (const Tentry& e : FEntries) r.append(e.Text);
    return r;
}

void TurlList::AddStation(const QString& Name, const QString& URL, bool WithTrack) {
    // The entry text is rebuilt from Name and URL; an entry made without a track is left out of
    // FTracks by Changed.
    FEntries.push_back({Name + "=" + URL, WithTrack ? MakeStationTrack(Name, URL) : nullptr});
    Changed();
}

void TurlList::SetURL(const QString& Name, const QString& URL) {
    const int i = IndexOfName(Name);
    if (i < 0) {
        AddStation(Name, URL, true);
        return;
    }
    Tentry& e = FEntries[size_t(i)];
    // An existing name takes the new spelling, and the same track object is updated instead of
    // being replaced.
    e.Text = Name + "=" + URL;
    if (e.Track) {
        // Holders share the station's track and see its new address.
        e.Track->SetTitle(Name);
        e.Track->SetFilename(URL);
    }
    Changed();
}

void TurlList::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    // Erasing drops only the list's reference to the track; other holders of the shared pointer
    // keep it.
    FEntries.erase(FEntries.begin() + Index);
    Changed();
}

void TurlList::DeleteByName(const QString& Name) {
    const int i = IndexOfName(Name);
    if (i >= 0) Delete(i);
}

void TurlList::Clear() {
    // Clear raises no change; its callers here follow it with Changed or EndUpdate.
    FEntries.clear();
}

bool TurlList::LoadFromFile(const QString& FileName) {
    // A missing file is not an error: the list stays as it was and the result is true.
    if (!SafeFileExists(FileName)) return true;
    QStringList lines;
    if (!ReadLines(FileName, lines)) return false;
    LoadFromStrings(lines);
    return true;
}

void TurlList::LoadFromStrings(const QStringList& Lines) {
    // The Changed after Clear, the one after each AddStation and the final one each fire OnChange
    // unless a bracket is open, so three lines give five callbacks.
    Clear();
    Changed();
    for (const QString& line : Lines) {
        QString name, url;
        SplitLine(line, name, url);
        AddStation(name, url, true);
    }
    Changed();
}

void TurlList::MergeFromFile(const QString& FileName) {
    if (!SafeFileExists(FileName)) return;
    QStringList lines;
    if (!ReadLines(FileName, lines)) return;
    BeginUpdate();
    for (const QString& line : lines) {
        QString name, url;
        SplitLine(line, name, url);
        // Names already present, ignoring case, keep their old address; because entries are
        // appended at once, a name repeated later in the same file is skipped too.
        if (IndexOfName(name) >= 0) continue;
        // Appended directly without Changed, so the single sort and callback come from EndUpdate.
        FEntries.push_back({name + "=" + url, MakeStationTrack(name, url)});
    }
    EndUpdate();
}

bool TurlList::SaveToFile(const QString& FileName) const {
    try {
        TStringList s(GetEntryTexts());
        s.SaveToFile(FileName);
        return true;
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot write the station list %1: %2").arg(FileName, e.what()));
        return false;
    }
}

void TurlList::EndUpdate() {
    // An unmatched EndUpdate takes the count to -1; the count is clamped to zero and Changed is
    // still called.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

void TurlList::AssignTo(TPersistent* Dest) {
    auto* other = dynamic_cast<TurlList*>(Dest);
    if (!other) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (other == this) return;
    // The texts are taken before other is cleared, and each copied station gets a new track, so
    // the two lists share no tracks.
    const QStringList texts = GetEntryTexts();
    other->BeginUpdate();
    other->Clear();
    for (const QString& t : texts) {
        QString name, url;
        SplitLine(t, name, url);
        other->AddStation(name, url, true);
    }
    other->EndUpdate();
}

void TurlList::Changed() {
    if (FUpdateCount > 0) return;
    // stable_sort keeps entries whose name and address compare equal in their current order.
    // Example: for x=b and X=A the names are equal, so the address decides and X=A comes first.
    std::stable_sort(FEntries.begin(), FEntries.end(), [](const Tentry& a, const Tentry& b) {
        const int c = CompareText(EntryName(a.Text), EntryName(b.Text));
        if (c != 0) return c < 0;
        return CompareText(EntryURL(a.Text), EntryURL(b.Text)) < 0;
    });
    // FTracks is rebuilt in sorted entry order and skips entries without a track, so Tracks()
    // index i matches entry i only when every entry has a track.
    FTracks->BeginUpdate();
    FTracks->Clear();
    for (const Tentry& e : FEntries)
        if (e.Track) FTracks->InsertTag(e.Track, FTracks->Count());
    FTracks->EndUpdate();
    if (FOnChange) FOnChange(this);
}
