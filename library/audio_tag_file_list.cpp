/*
 * Keeps tags in a sorted file-name list and holds a shared reference to each listed tag in FHeld,
 * counted per line, so a tag lives while any line names it. Adds go through AddEntry and removals
 * through Delete or Clear, which keep counts and lines in step, and GetTag finds a line's tag
 * through that map. The bulk adds and LoadFromFile run inside one list update, which is closed on
 * an exception too. TpopularityTagList ignores duplicate names and counts repeats in the held
 * clone's Data instead.
 */
#include "library/audio_tag_file_list.h"

#include <QFileInfo>

#include "foundation/runtime/clock.h"
#include "library/audio_tag_list.h"

TaudioTagFileList::TaudioTagFileList() {
    FFiles.SetSorted(true);
    FFiles.SetDuplicates(dupAccept);
    // Forwards every change of the file list with this list, not FFiles, as the sender.
    FFiles.SetOnChange([this](TObject*) {
        if (FOnChange) FOnChange(this);
    });
}

TaudioTagFileList::~TaudioTagFileList() {
    // Detaches the handler, whose lambda captures this, before the members are destroyed.
    FFiles.SetOnChange(nullptr);
}

void TaudioTagFileList::AddEntry(const TaudioTagPtr& Tag) {
    if (!Tag) return;
    // Keyed by the raw pointer, which is also the line's object, so GetTag can map a line back to
    // its shared tag; the count is the number of lines naming it.
    auto& held = FHeld[Tag.get()];
    if (!held.first) held.first = Tag;
    ++held.second;
    const int before = FFiles.Count();
    FFiles.AddObject(Tag->Filename(), Tag.get());
    // With dupIgnore an equal name adds no line, so the count just taken is given back; the tag is
    // then dropped again if no line holds it.
    if (FFiles.Count() == before) Release(Tag.get());  // a duplicate the list ignored
}

void TaudioTagFileList::Release(TObject* Object) {
    const auto it = FHeld.find(Object);
    // The last line gone drops the reference, which may destroy the tag.
    if (it != FHeld.end() && --it->second.second <= 0) FHeld.erase(it);
}

void TaudioTagFileList::AddTag(const TaudioTagPtr& Tag) {
    AddEntry(Tag);
}

void TaudioTagFileList::AddTagsFromStrings(const TStringList& Strings, bool KeepExisting,
                                           bool AsCopies) {
    FFiles.BeginUpdate();
    try {
        if (!KeepExisting) Clear();
        for (int i = 0; i < Strings.Count(); ++i) {
            auto* tag = dynamic_cast<TaudioTag*>(Strings.Objects(i));
            if (!tag) continue;
            // A tag already owned by a shared_ptr is shared; one that is not, or any tag when
            // AsCopies, is added as a clone.
            TaudioTagPtr shared = AsCopies ? nullptr : tag->weak_from_this().lock();
            AddTag(shared ? shared : tag->Clone());
        }
    } catch (...) {
        FFiles.EndUpdate();
        throw;
    }
    FFiles.EndUpdate();
}

void TaudioTagFileList::AddList(const TaudioTagList& List, bool KeepExisting, bool AsCopies) {
    const std::vector<TaudioTagPtr> tags = List.Items();
    FFiles.BeginUpdate();
    try {
        if (!KeepExisting) Clear();
        for (const TaudioTagPtr& t : tags) AddTag(AsCopies ? t->Clone() : t);
    } catch (...) {
        FFiles.EndUpdate();
        throw;
    }
    FFiles.EndUpdate();
}

void TaudioTagFileList::Delete(int Index) {
    if (Index < 0 || Index >= FFiles.Count()) return;
    // The object is taken before its line is deleted so its reference can be released afterwards.
    TObject* object = FFiles.Objects(Index);
    FFiles.Delete(Index);
    Release(object);
}

void TaudioTagFileList::Clear() {
    FFiles.BeginUpdate();
    // Deleting from the end keeps the lower indexes valid; the Clear and clear after it also drop
    // lines added to Files directly and their references.
    for (int i = FFiles.Count() - 1; i >= 0; --i) Delete(i);
    FFiles.Clear();
    FHeld.clear();
    FFiles.EndUpdate();
}

TaudioTagPtr TaudioTagFileList::GetTag(int Index) const {
    if (Index < 0 || Index >= FFiles.Count()) return nullptr;
    const auto it = FHeld.find(FFiles.Objects(Index));
    // A line added to Files directly has no held entry and gives nullptr.
    return it != FHeld.end() ? it->second.first : nullptr;
}

bool TaudioTagFileList::LoadFromFile(const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return false;
    bool ok = false;
    FFiles.BeginUpdate();
    try {
        Clear();
        TaudioTagList list;
        list.SetNoShuffle(true);
        ok = list.LoadFromFile(FileName, false, QChar(0));
        // The tags read are kept even when the load reports failure, so a partly read file gives
        // its readable tags.
        for (const TaudioTagPtr& t : list.Items()) AddTag(t);
    } catch (...) {
        FFiles.EndUpdate();
        throw;
    }
    FFiles.EndUpdate();
    return ok;
}

// ---- TpopularityTagList

TpopularityTagList::TpopularityTagList() {
    // Together with AddEntry's count check, an already listed name adds no second line.
    Files().SetDuplicates(dupIgnore);
}

void TpopularityTagList::AddTag(const TaudioTagPtr& Tag) {
    if (!Tag) return;
    const int i = Files().IndexOf(Tag->Filename());
    // A tag already listed under this name is counted in place and the given tag stays unchanged.
    if (TaudioTagPtr held = i >= 0 ? GetTag(i) : nullptr) {
        held->SetData(held->Data() + 1);
        held->SetModDate(Now());
        return;
    }
    TaudioTagPtr copy = Tag->Clone();
    // Counting starts from the given tag's Data, so a tag with Data 0 is listed with 1, the next
    // add of its file makes it 2.
    copy->SetData(Tag->Data() + 1);
    copy->SetModDate(Now());
    AddEntry(copy);
}
