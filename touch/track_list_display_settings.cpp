/*
 * Keeps a track list's display options and reports edits to a single OnChange handler. BeginUpdate
 * raises a counter that keeps Changed silent, and the matching EndUpdate sends one notification;
 * LoadFromIniFile applies its four setter calls this way.
 */
#include "touch/track_list_display_settings.h"

#include "foundation/formats/ini_files.h"

void TtagListDisplaySettings::SetUnknownArtistString(const QString& Value) {
    FUnknownArtistString = Value;
    Changed();
}

void TtagListDisplaySettings::SetDisplayTrackNumbers(bool Value) {
    FDisplayTrackNumbers = Value;
    Changed();
}

void TtagListDisplaySettings::SetDisplayTrackDetails(bool Value) {
    FDisplayTrackDetails = Value;
    Changed();
}

void TtagListDisplaySettings::SetSortNoTrackNumbers(int Value) {
    FSortNoTrackNumbers =
        Value >= tstTitle && Value <= tstiTunesID ? TaudioTagSortType(Value) : tstTrackTitle;
    Changed();
}

void TtagListDisplaySettings::EndUpdate() {
    // An unpaired EndUpdate still notifies: the counter drops to -1, is reset to 0 and Changed
    // fires.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

void TtagListDisplaySettings::Changed() {
    if (FUpdateCount == 0 && FOnChange) FOnChange(this);
}

void TtagListDisplaySettings::LoadFromIniFile(const TMemIniFile& Ini, const QString& Section) {
    // If the caller already opened an update, this EndUpdate leaves the counter above zero, so the
    // notification waits for the caller's own EndUpdate.
    BeginUpdate();
    SetDisplayTrackDetails(Ini.ReadBool(Section, "DisplayTrackDetails", false));
    SetDisplayTrackNumbers(Ini.ReadBool(Section, "DisplayTrackNumbers", true));
    SetUnknownArtistString(Ini.ReadString(Section, "UnknownArtistString", QString()));
    SetSortNoTrackNumbers(Ini.ReadInteger(Section, "SortNoTrackNumbers", tstTrackTitle));
    EndUpdate();
}

void TtagListDisplaySettings::SaveToIniFile(TMemIniFile& Ini, const QString& Section) const {
    Ini.WriteBool(Section, "DisplayTrackDetails", FDisplayTrackDetails);
    Ini.WriteBool(Section, "DisplayTrackNumbers", FDisplayTrackNumbers);
    Ini.WriteString(Section, "UnknownArtistString", FUnknownArtistString);
    Ini.WriteInteger(Section, "SortNoTrackNumbers", int(FSortNoTrackNumbers));
}
