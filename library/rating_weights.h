#pragma once
// The settings that steer random play and coin-operated pricing: the
// catalogue of rating-weight presets (how much more often a track of one
// star rating is drawn than one of another), the random-play rules (keep a
// recently played track or artist from coming up again too soon) and the
// credit values of audio, video and karaoke tracks. The play statistics
// (library/dynamic_tag_info.h) apply the first two.
#include <QString>
#include <array>
#include <cstdint>

#include "foundation/objects/event_lists.h"
#include "foundation/lists/my_object_list.h"

class TMemIniFile;
class TStringList;
class TaudioTag;
class TaudioTagList;

// Six weights, index = star rating 0 to 5; percentages in the catalogue. A
// weight of 0 or less takes the rating class out of the weighted order.
class TratingWeights : public TObject {
public:
    TratingWeights(int32_t W0, int32_t W1, int32_t W2, int32_t W3, int32_t W4, int32_t W5);
    // 0 for a rating outside 0 .. 5.
    int32_t GetWeight(int Rating) const;
    // Nothing for a rating outside 0 .. 5.
    void SetWeight(int Rating, int32_t Value);

private:
    std::array<int32_t, 6> FWeights;
};

// The fixed catalogue of 229 weight presets, built when the list is made,
// and the operator's choice among them.
class TratingWeightsList : public TmyObjectList {
public:
    TratingWeightsList();

    // Appends a preset with these weights.
    void AddWeights(int32_t W0, int32_t W1, int32_t W2, int32_t W3, int32_t W4, int32_t W5);
    // nullptr out of range.
    TratingWeights* GetPreset(int Index) const;
    TratingWeights* GetSelected() const { return GetPreset(FSelectedIndex); }
    int32_t SelectedIndex() const { return FSelectedIndex; }
    // A value at or beyond the count becomes 0; then a value still out of
    // range (negative, or anything in an empty list) becomes -1.
    void SetSelectedIndex(int32_t Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }

    // "SelectedIndex" (default 3) and "Active" (default false).
    void LoadFromIni(const TMemIniFile& Ini, const QString& Section);
    // "Active", then "SelectedIndex".
    void SaveToIni(TMemIniFile& Ini, const QString& Section) const;
    // Replaces Strings with one line per preset, "5(94%), 4(6%), 3(0%),
    // 2(0%), 1(0%), 0(0%)", the preset as the line's object; one update.
    void GetDisplayStrings(TStringList& Strings) const;

    // Clears and fills the catalogue (one change notification).
    void BuildPresets();

private:
    int32_t FSelectedIndex = -1;
    bool FActive = false;
};

// Rules that keep recently played tracks and artists from coming up again.
class TdynamicRandomRules : public TObject {
public:
    bool Enabled = false;
    // A track played less than this many minutes ago is pushed back.
    int32_t TrackMinutes = 480;
    // A track whose artist was played less than this many minutes ago is
    // pushed back.
    int32_t ArtistMinutes = 60;
    // How many candidates may be pushed back before the search gives up.
    int32_t MaxSearchDepth = 100;

    // "Enabled" (false), "TrackMinutes" (480), "ArtistMinutes" (60),
    // "MaxSearchDepth" (100).
    void LoadFromIni(const TMemIniFile& Ini, const QString& Section);
    void SaveToIni(TMemIniFile& Ini, const QString& Section) const;
};

// Credits a track costs by media kind.
class TtagCreditValues : public TObject {
public:
    int32_t AudioValue() const { return FAudioValue; }
    int32_t VideoValue() const { return FVideoValue; }
    int32_t KaraokeValue() const { return FKaraokeValue; }
    // Each setter stores 1 for a value of 0 or less.
    void SetAudioValue(int32_t Value) { FAudioValue = Value > 0 ? Value : 1; }
    void SetVideoValue(int32_t Value) { FVideoValue = Value > 0 ? Value : 1; }
    void SetKaraokeValue(int32_t Value) { FKaraokeValue = Value > 0 ? Value : 1; }

    // Audio (1), video (2), karaoke (8 and 16); any other kind costs 0.
    int32_t GetCreditValue(uint32_t MediaType) const;
    // 0 for nullptr.
    int32_t GetTagCreditValue(const TaudioTag* Tag) const;
    // The sum over the tags held as the objects of Strings (lines without a
    // tag are skipped); at most the largest 32-bit value.
    int32_t GetTotalCredits(const TStringList& Strings) const;

    // "AudioValue", "VideoValue", "KaraokeValue", each defaulting to the
    // current value.
    void LoadFromIni(const TMemIniFile& Ini, const QString& Section);
    void SaveToIni(TMemIniFile& Ini, const QString& Section) const;

private:
    int32_t FAudioValue = 1;
    int32_t FVideoValue = 1;
    int32_t FKaraokeValue = 1;
};

// Listeners told that a member list of a list of tag lists changed:
// (ListOfLists, List), in registration order.
class TlistPlaylistChangeEventList
    : public TtypedEventList<TeventRaisePolicy::Propagate, TObject*, TaudioTagList*> {};
