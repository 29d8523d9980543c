#pragma once
// TaudioTagCoverJob: the cover of a track for TimageGetter::LoadCoverArt.
// The worker searches and loads with a copy of the tag; the tag's cover file
// (the file found, or "*NOTFOUND*") is written back on the owner's thread,
// and only while the tag still exists.
#include <memory>

#include "library/audio_tag.h"
#include "library/tagger_lists_cover_art.h"
#include "skin/image_getter.h"

struct TcoverSearchSettings {
    QString Folder;  // the cover folder (or mask folder)
    bool SkipTrackFolder = false;
    bool FilesFirst = false;
    bool UseEmbedded = false;
    // Read by the worker; nobody may change it while a search runs.
    std::shared_ptr<const TcoverArtMaskList> MaskList;
};

class TaudioTagCoverJob : public TcoverArtJob {
public:
    static constexpr const char* NotFound = "*NOTFOUND*";

    TaudioTagCoverJob(const TaudioTagPtr& Tag, TcoverSearchSettings Settings);
    QImage Load(const std::atomic<bool>& Terminated) override;
    void Apply() override;
    // What Apply writes (after Load).
    const QString& FoundCoverFile() const { return FFound; }

private:
    std::weak_ptr<TaudioTag> FTag;
    TaudioTagPtr FCopy;
    QString FAudioFile, FCoverFile, FFound;
    TcoverSearchSettings FSettings;
};

// Starts the cover load of Tag in Getter (nullptr clears).
void LoadCoverArt(TimageGetter& Getter, const TaudioTagPtr& Tag,
                  const TcoverSearchSettings& Settings);
