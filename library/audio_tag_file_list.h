#pragma once
// TaudioTagFileList: tags keyed by file name (a sorted file-name list whose
// objects are the tags; the same file may appear more than once).
// TpopularityTagList keeps one tag per file and counts in its Data how often
// the file was added, its ModDate the time of the last add.
//
// The list holds a reference to every tag it lists, so a tag lives at least
// as long as its line; OwnsTags is kept for the callers that ask.
#include <QString>
#include <map>
#include <memory>

#include "foundation/objects/qz_classes.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag.h"

class TaudioTagList;

class TaudioTagFileList : public TObject {
public:
    TaudioTagFileList();
    ~TaudioTagFileList() override;
    TaudioTagFileList(const TaudioTagFileList&) = delete;
    TaudioTagFileList& operator=(const TaudioTagFileList&) = delete;

    // Sorted file names, objects the tags. Change it through this class:
    // a line removed directly keeps its tag referenced until Clear.
    TStringList& Files() { return FFiles; }
    const TStringList& Files() const { return FFiles; }
    bool OwnsTags() const { return FOwnsTags; }
    void SetOwnsTags(bool Value) { FOwnsTags = Value; }
    // Raised on every change of Files (Sender: this list).
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    // Adds (Filename, Tag) to Files.
    virtual void AddTag(const TaudioTagPtr& Tag);
    // Inside one update: without KeepExisting Clear; then each tag (each
    // object of Strings that is a tag, each tag of List) through AddTag, as
    // a clone when AsCopies.
    void AddTagsFromStrings(const TStringList& Strings, bool KeepExisting, bool AsCopies);
    void AddList(const TaudioTagList& List, bool KeepExisting, bool AsCopies);
    void Clear();
    // Nothing out of range.
    void Delete(int Index);
    int GetCount() const { return FFiles.Count(); }
    // nullptr out of range.
    TaudioTagPtr GetTag(int Index) const;
    // Replaces the entries with the tags of a tag-list file; nothing when the
    // file does not exist. False when it could not be read completely.
    bool LoadFromFile(const QString& FileName);

protected:
    // Lists the tag under its file name and keeps it referenced.
    void AddEntry(const TaudioTagPtr& Tag);

private:
    void Release(TObject* Object);

    TStringList FFiles;
    bool FOwnsTags = true;
    TNotifyEvent FOnChange;
    // The tags listed, with the number of lines each one has.
    std::map<const TObject*, std::pair<TaudioTagPtr, int>> FHeld;
};

class TpopularityTagList : public TaudioTagFileList {
public:
    TpopularityTagList();
    // A file not yet listed: a clone with Data + 1 and ModDate now; a listed
    // file: its tag's Data + 1 and ModDate now.
    void AddTag(const TaudioTagPtr& Tag) override;
};
