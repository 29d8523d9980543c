/*
 * Loads a track's cover picture for the image getter and records which cover file was used. Load
 * first trusts the cover file already on the tag, taking the embedded picture when it names the
 * audio file itself, or reading a size-limited image file otherwise. Failing that, it runs a cover
 * search on a private copy of the tag. Apply later writes the result to the original tag, only if
 * that tag still exists.
 */
#include "ui/pictures/audio_tag_cover_job.h"

#include <QFile>
#include <QFileInfo>

TaudioTagCoverJob::TaudioTagCoverJob(const TaudioTagPtr& Tag, TcoverSearchSettings Settings)
    : FTag(Tag),
      FCopy(Tag->Clone()),
      FAudioFile(Tag->Filename()),
      FCoverFile(Tag->CoverFile()),
      FSettings(std::move(Settings)) {}

QImage TaudioTagCoverJob::Load(const std::atomic<bool>& Terminated) {
    QImage picture;
    if (!FCoverFile.isEmpty() && QFileInfo(FCoverFile).isFile()) {
        if (FCoverFile == FAudioFile) {
            ExtractEmbeddedPicture(FAudioFile, picture);
        } else {
            QFile file(FCoverFile);
            if (file.size() <= TimageDownloadLimits().MaxBytes && file.open(QIODevice::ReadOnly))
                picture = DecodeImageData(file.readAll());
        }
        // FFound is set even when decoding fails or the file exceeds the size limit, so Apply
        // still keeps the existing cover file.
        FFound = FCoverFile;
        return picture;
    }
    if (Terminated) return {};
    QString fileName;
    FCopy->SetCoverFile(QString());
    if (LoadCoverArt(*FCopy, FSettings.Folder, picture, fileName, FSettings.MaskList.get(),
                     FSettings.SkipTrackFolder, FSettings.FilesFirst, FSettings.UseEmbedded))
        FFound = FCopy->CoverFile();
    else
        FFound = NotFound;
    return picture;
}

void TaudioTagCoverJob::Apply() {
    if (auto tag = FTag.lock(); tag && !FFound.isEmpty()) tag->SetCoverFile(FFound);
}

void LoadCoverArt(TimageGetter& Getter, const TaudioTagPtr& Tag,
                  const TcoverSearchSettings& Settings) {
    Getter.LoadCoverArt(Tag ? std::make_shared<TaudioTagCoverJob>(Tag, Settings) : nullptr);
}
