#pragma once
// TtagListDisplaySettings: how a track or queue list shows its tracks (the
// unknown-artist text, track numbers, the details line, the sort order of
// tracks without track numbers), read from and written to one settings
// section by its owner.
//
// Keys: "DisplayTrackDetails" (false), "DisplayTrackNumbers" (true when
// missing), "UnknownArtistString" (empty), "SortNoTrackNumbers" (the sort
// type's number, 3 = tstTrackTitle; a number that is no sort type reads as 3).
#include <QString>

#include "foundation/objects/component.h"
#include "foundation/objects/qz_classes.h"
#include "library/audio_tag_list.h"

class TMemIniFile;

class TtagListDisplaySettings : public TComponent {
public:
    explicit TtagListDisplaySettings(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    // Every setter stores and calls Changed, even for the same value.
    const QString& UnknownArtistString() const { return FUnknownArtistString; }
    void SetUnknownArtistString(const QString& Value);
    bool DisplayTrackNumbers() const { return FDisplayTrackNumbers; }
    void SetDisplayTrackNumbers(bool Value);
    bool DisplayTrackDetails() const { return FDisplayTrackDetails; }
    void SetDisplayTrackDetails(bool Value);
    TaudioTagSortType SortNoTrackNumbers() const { return FSortNoTrackNumbers; }
    // A value that is no sort type becomes tstTrackTitle.
    void SetSortNoTrackNumbers(int Value);

    void BeginUpdate() { ++FUpdateCount; }
    // At 0 (never below) Changed.
    void EndUpdate();
    // OnChange, unless an update is open.
    void Changed();
    int UpdateCount() const { return FUpdateCount; }

    // One OnChange for the four keys.
    void LoadFromIniFile(const TMemIniFile& Ini, const QString& Section);
    void SaveToIniFile(TMemIniFile& Ini, const QString& Section) const;

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

private:
    TNotifyEvent FOnChange;
    QString FUnknownArtistString;
    bool FDisplayTrackNumbers = false;
    bool FDisplayTrackDetails = false;
    TaudioTagSortType FSortNoTrackNumbers = tstTrackTitle;
    int FUpdateCount = 0;
};
