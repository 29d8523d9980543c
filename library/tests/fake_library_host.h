#pragma once
// Stand-ins for the jukebox's library list and jukebox: a data folder, the
// statistics, the lock, one tag list per media kind with its sorted file
// index, the rating weights and the random rules.
#include <array>
#include <memory>

#include "foundation/objects/qz_classes.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"
#include "library/library_host.h"
#include "library/rating_weights.h"

class TfakeLibraryHost : public IlibraryHost {
public:
    TfakeLibraryHost() {
        for (size_t k = 0; k < Lists.size(); ++k) {
            Indexes[k].SetSorted(true);
            Lists[k].SetFileIndex(&Indexes[k]);
        }
    }
    ~TfakeLibraryHost() override { Stats.SetTagLookup(nullptr); }

    QString DataFolder() const override { return Folder; }
    bool StatisticsEnabled() const override { return Enabled; }
    TdynamicTagInfoList& Statistics() override { return Stats; }
    TlockObject& Lock() override { return ListLock; }
    TaudioTagList& TagList(TmediaKind Kind) override { return Lists[size_t(Kind)]; }
    TStringList* FileIndex(TmediaKind Kind) override { return &Indexes[size_t(Kind)]; }

    // A new track of the audio list.
    TaudioTagPtr AddTrack(const QString& FileName, const QString& Artist = QString()) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(FileName);
        tag->SetArtist(Artist);
        tag->SetMediaType(mtAudio);
        Lists[mkAudio].AddTag(tag);
        return tag;
    }

    QString Folder;
    bool Enabled = true;
    TlockObject ListLock;
    std::array<TStringList, 4> Indexes;
    std::array<TaudioTagList, 4> Lists;
    TdynamicTagInfoList Stats;
};

class TfakeJukeboxHost : public IjukeboxHost {
public:
    IlibraryHost& Library() override { return Host; }
    TratingWeightsList& RatingWeights() override { return Weights; }
    TdynamicRandomRules& RandomRules() override { return Rules; }

    TfakeLibraryHost Host;
    TratingWeightsList Weights;
    TdynamicRandomRules Rules;
};
