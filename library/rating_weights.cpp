/*
 * Holds the rating-weight preset catalogue, the random-play rules and the per-media credit prices,
 * each stored in and read from an INI section. TratingWeightsList builds its fixed catalogue in
 * the constructor, so the catalogue exists before LoadFromIni clamps the saved selection against
 * its count. Accessors that take a rating or an index answer 0 or nullptr when it is out of range,
 * and never throw.
 */
#include "library/rating_weights.h"

#include <algorithm>
#include <limits>

#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "library/audio_tag.h"

// ---- TratingWeights ---------------------------------------------------------

TratingWeights::TratingWeights(int32_t W0, int32_t W1, int32_t W2, int32_t W3, int32_t W4,
                               int32_t W5)
    : FWeights{W0, W1, W2, W3, W4, W5} {}

int32_t TratingWeights::GetWeight(int Rating) const {
    // Index 0 holds the weight for rating 0 and index 5 the weight for rating 5.
    return Rating >= 0 && Rating <= 5 ? FWeights[size_t(Rating)] : 0;
}

void TratingWeights::SetWeight(int Rating, int32_t Value) {
    // Out-of-range ratings are dropped silently, so the array is never written past its six slots.
    if (Rating >= 0 && Rating <= 5) FWeights[size_t(Rating)] = Value;
}

// ---- TratingWeightsList -----------------------------------------------------

TratingWeightsList::TratingWeightsList() : TmyObjectList(true) {
    // The catalogue is rebuilt on every construction; nothing of it is loaded from settings.
    BuildPresets();
}

void TratingWeightsList::AddWeights(int32_t W0, int32_t W1, int32_t W2, int32_t W3, int32_t W4,
                                    int32_t W5) {
    Add(new TratingWeights(W0, W1, W2, W3, W4, W5));
}

TratingWeights* TratingWeightsList::GetPreset(int Index) const {
    // Items are cast without a check; the list only ever holds TratingWeights, because AddWeights
    // is the only way entries are added.
    return Index >= 0 && Index < Count() ? static_cast<TratingWeights*>(Items(Index)) : nullptr;
}

void TratingWeightsList::SetSelectedIndex(int32_t Value) {
    // With 10 presets, 12 becomes 0 and -3 becomes -1. With an empty list, 0 passes the first test
    // but fails the second, so it becomes -1.
    if (Value >= Count()) Value = 0;
    if (Value < 0 || Value >= Count()) Value = -1;
    FSelectedIndex = Value;
}

void TratingWeightsList::LoadFromIni(const TMemIniFile& Ini, const QString& Section) {
    // SelectedIndex is read first and clamped against the catalogue that already exists; the
    // default of 3 is an index into that catalogue.
    SetSelectedIndex(Ini.ReadInteger(Section, "SelectedIndex", 3));
    FActive = Ini.ReadBool(Section, "Active", false);
}

void TratingWeightsList::SaveToIni(TMemIniFile& Ini, const QString& Section) const {
    Ini.WriteBool(Section, "Active", FActive);
    Ini.WriteInteger(Section, "SelectedIndex", FSelectedIndex);
}

void TratingWeightsList::GetDisplayStrings(TStringList& Strings) const {
    Strings.BeginUpdate();
    try {
        Strings.Clear();
        for (int i = 0; i < Count(); ++i) {
            TratingWeights* preset = GetPreset(i);
            QStringList parts;
            // Ratings are listed from 5 down to 0, so the heaviest weight usually comes first.
            for (int rating = 5; rating >= 0; --rating)
                parts << QString("%1(%2%)").arg(rating).arg(preset->GetWeight(rating));
            // Each line's object is the preset itself, still owned by this list.
            Strings.AddObject(parts.join(QLatin1String(", ")), preset);
        }
    } catch (...) {
        Strings.EndUpdate();
        throw;
    }
    Strings.EndUpdate();
}

void TratingWeightsList::BuildPresets() {
    // Candidate weights: 0, 1.5, 3.125, then doubling.
    const auto next = [](double v) { return v == 0 ? 1.5 : v == 1.5 ? 3.125 : v * 2; };
    const auto rnd = [](double v) { return int32_t(Round(v)); };
    BeginUpdate();
    try {
        Clear();
        // Each inner loop starts at the value of the loop outside it, so every preset has w0 ≤ w1
        // ≤ w2 ≤ w3 ≤ w4. The bounds 16, 20, 25, 33 and 50 cap each level.
        for (double w0 = 0; w0 <= 16; w0 = next(w0))
            for (double w1 = w0; w1 <= 20; w1 = next(w1))
                for (double w2 = w1; w2 <= 25; w2 = next(w2))
                    for (double w3 = w2; w3 <= 33; w3 = next(w3))
                        for (double w4 = w3; w4 <= 50; w4 = next(w4)) {
                            const double sum = w0 + w1 + w2 + w3 + w4;
                            if (sum >= 100) continue;
                            // Rating 5 takes whatever remains of 100 after the rounded sum. For
                            // example, w0 to w3 = 0 and w4 = 6.25 give sum 6.25, rounded to 6, so
                            // w5 = 94 and the preset is (0,0,0,0,6,94).
                            const int32_t w5 = 100 - rnd(sum);
                            // Keeps rating 5 at least as heavy as rating 4, so the whole preset
                            // stays non-decreasing.
                            if (w5 >= w4)
                                AddWeights(rnd(w0), rnd(w1), rnd(w2), rnd(w3), rnd(w4), w5);
                        }
    } catch (...) {
        // The update count stays balanced if building a preset throws.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- TdynamicRandomRules ----------------------------------------------------

void TdynamicRandomRules::LoadFromIni(const TMemIniFile& Ini, const QString& Section) {
    Enabled = Ini.ReadBool(Section, "Enabled", false);
    TrackMinutes = Ini.ReadInteger(Section, "TrackMinutes", 480);
    ArtistMinutes = Ini.ReadInteger(Section, "ArtistMinutes", 60);
    MaxSearchDepth = Ini.ReadInteger(Section, "MaxSearchDepth", 100);
}

void TdynamicRandomRules::SaveToIni(TMemIniFile& Ini, const QString& Section) const {
    Ini.WriteBool(Section, "Enabled", Enabled);
    Ini.WriteInteger(Section, "TrackMinutes", TrackMinutes);
    Ini.WriteInteger(Section, "ArtistMinutes", ArtistMinutes);
    Ini.WriteInteger(Section, "MaxSearchDepth", MaxSearchDepth);
}

// ---- TtagCreditValues -------------------------------------------------------

int32_t TtagCreditValues::GetCreditValue(uint32_t MediaType) const {
    // mtKaraoke and mtKaraokeVideo are both priced at the karaoke value.
    switch (MediaType) {
        case mtAudio:
            return FAudioValue;
        case mtVideo:
            return FVideoValue;
        case mtKaraoke:
        case mtKaraokeVideo:
            return FKaraokeValue;
        default:
            return 0;
    }
}

int32_t TtagCreditValues::GetTagCreditValue(const TaudioTag* Tag) const {
    return Tag ? GetCreditValue(Tag->MediaType()) : 0;
}

int32_t TtagCreditValues::GetTotalCredits(const TStringList& Strings) const {
    // The total is kept in 64 bits and clamped to the 32-bit maximum after each addition. Every
    // value added is 0 or more, so the total can only saturate upward and never wraps.
    int64_t total = 0;
    for (int i = 0; i < Strings.Count(); ++i)
        if (const auto* tag = dynamic_cast<const TaudioTag*>(Strings.Objects(i)))
            total = std::min<int64_t>(total + GetTagCreditValue(tag),
                                      std::numeric_limits<int32_t>::max());
    return int32_t(total);
}

void TtagCreditValues::LoadFromIni(const TMemIniFile& Ini, const QString& Section) {
    // Each default is the current value, so a missing key keeps the current price. A stored value
    // of 0 or less becomes 1 through the setter.
    SetAudioValue(Ini.ReadInteger(Section, "AudioValue", FAudioValue));
    SetVideoValue(Ini.ReadInteger(Section, "VideoValue", FVideoValue));
    SetKaraokeValue(Ini.ReadInteger(Section, "KaraokeValue", FKaraokeValue));
}

void TtagCreditValues::SaveToIni(TMemIniFile& Ini, const QString& Section) const {
    Ini.WriteInteger(Section, "AudioValue", FAudioValue);
    Ini.WriteInteger(Section, "VideoValue", FVideoValue);
    Ini.WriteInteger(Section, "KaraokeValue", FKaraokeValue);
}
