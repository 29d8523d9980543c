#pragma once
// The 148 numbered genre names of the ID3v1 tag, with lookups from number to
// name and from name to number. 255 is the number of "no genre".
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class Tgenre {
public:
    Tgenre(int index, const QString& name) : Index(index), Name(name) {}
    int Index;
    QString Name;
};

class TgenresList {
public:
    static constexpr int kGenreCount = 148;
    static constexpr uint8_t kNoGenre = 255;

    TgenresList();  // loaded

    bool Loaded() const { return FLoaded; }
    // True loads the table, false clears it.
    void SetLoaded(bool flag);
    void Load();
    void Clear();
    int GetCount() const { return int(FByIndex.size()); }

    // The entry at position index; nullptr outside 0 .. count - 1.
    const Tgenre* GetGenre(int index) const;
    // The entry whose name equals name ignoring case; nullptr when none.
    const Tgenre* FindGenre(const QString& name) const;
    // The number of that entry; 255 when the name is unknown.
    uint8_t GetGenreIndex(const QString& name) const;
    // The name of number index; empty outside the table.
    QString GetGenreName(int index) const;
    // The names in alphabetical order (ignoring case).
    void GetGenreNames(QStringList& list) const;
    // The entries in the same order, for callers that keep the entry with the name.
    const std::vector<const Tgenre*>& ByName() const { return FByName; }

private:
    bool FLoaded = false;
    std::vector<std::unique_ptr<Tgenre>> FByIndex;
    std::vector<const Tgenre*> FByName;
};

// The one table of this module, loaded on first use.
const TgenresList& Genres();
