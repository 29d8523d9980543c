#pragma once
// TurlList: the internet-radio stations of a library. Each station is a name
// and a stream address, paired with a track (media type 4) so that it can be
// queued and played like a file. Tracks are shared: removing or replacing a
// station never frees a track that someone else still holds.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/objects/qz_classes.h"
#include "library/audio_tag.h"

class TStringList;
class TaudioTagList;
class TurlList;

using TurlListChangeEvent = std::function<void(TurlList* Sender)>;

class TurlList : public TPersistent {
public:
    TurlList();
    ~TurlList() override;

    int Count() const { return int(FEntries.size()); }
    // Empty out of range.
    QString GetName(int Index) const;
    QString GetURL(int Index) const;
    // The address stored under Name (ignoring case); empty when none.
    QString GetURLByName(const QString& Name) const;
    // nullptr out of range or when the entry has no track.
    TaudioTagPtr GetTrack(int Index) const;
    // The first entry whose address equals URL ignoring case.
    QString FindNameByURL(const QString& URL) const;
    TaudioTagPtr GetTrackByURL(const QString& URL) const;
    int IndexOfURL(const QString& URL) const;
    int IndexOfName(const QString& Name) const;
    // Clears Strings and adds every name in order, inside one update.
    void GetNames(TStringList& Strings) const;
    // The entry texts: name, "=" and address.
    QStringList GetEntryTexts() const;

    // Adds a station, or gives the station of that name the new address
    // (its track takes the name and address).
    void SetURL(const QString& Name, const QString& URL);
    void Delete(int Index);
    void DeleteByName(const QString& Name);

    // Reads name=address lines; a missing file leaves the list as it was.
    // False when the file could not be read.
    bool LoadFromFile(const QString& FileName);
    // Replaces every station; each addition runs the change processing.
    void LoadFromStrings(const QStringList& Lines);
    // Adds the stations of the file whose names are not present yet.
    void MergeFromFile(const QString& FileName);
    // Writes the entry texts one per line (through a temporary file). False
    // when it could not be written.
    bool SaveToFile(const QString& FileName) const;

    void BeginUpdate() { ++FUpdateCount; }
    // At 0 (never below) the change processing runs.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // One track per station that has one, in station order.
    TaudioTagList& Tracks() const { return *FTracks; }

    const TurlListChangeEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TurlListChangeEvent Handler) { FOnChange = std::move(Handler); }

    // Parses one line: the name is the text before the first "=".
    static void SplitLine(const QString& Line, QString& Name, QString& URL);
    static TaudioTagPtr MakeStationTrack(const QString& Name, const QString& URL);

protected:
    void AssignTo(TPersistent* Dest) override;
    // Sorts the stations, rebuilds the track list and calls OnChange;
    // nothing while an update is open.
    void Changed();

private:
    struct Tentry {
        QString Text;
        TaudioTagPtr Track;
    };
    void AddStation(const QString& Name, const QString& URL, bool WithTrack);
    void Clear();

    std::unique_ptr<TaudioTagList> FTracks;
    std::vector<Tentry> FEntries;
    int FUpdateCount = 0;
    TurlListChangeEvent FOnChange;
};
