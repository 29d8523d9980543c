#pragma once
// Cover pictures of tracks and albums: a picture file next to the music or
// in a cover folder, found through name masks (TcoverArtMaskList) or the
// built-in names, or the picture embedded in an MP3 file's ID3v2 tag.
//
// Names made of artists and albums never leave the folder searched: path
// separators in them become "_", and a mask that would lead outside the
// folder is skipped. Picture files are found whatever the case of their
// names.
#include <QImage>
#include <QString>

#include "foundation/lists/string_objects.h"
#include "library/audio_tag_list.h"

class TcoverArtMaskList : public TmyStringList {
public:
    TcoverArtMaskList();

    bool SkipTrackFolder = false;
    QString CoverFolder;
    bool UseEmbeddedArt = false;
    bool EmbeddedArtFirst = false;

    // The default masks ("%t", "%a - %b", ... "Folder").
    void SetDefaults();

    // The nine characters " * / : < > ? \ | become "_".
    static QString MakeSafeName(const QString& Text);

    // Pass 1 (TrackFolder exists, not SkipTrackFolder): the masks, then
    // "%f" (MediaFile's name) and "%d" (the folder's first picture) in
    // TrackFolder; pass 2 (Folder exists): the masks in Folder. Each mask
    // tries ".jpg", then ".bmp". True with the first existing file.
    bool SearchCover(const QString& Artist, const QString& Album, QString& FileName,
                     bool SkipTrackFolder, const QString& Folder, const QString& TrackFolder,
                     const QString& MediaFile) const;
    // SearchCover with the list's own SkipTrackFolder and CoverFolder.
    bool FindCoverArt(const QString& Artist, const QString& Album, QString& FileName,
                      const QString& TrackFolder, const QString& MediaFile) const;
    // SearchCover for a tag: its artist, album, folder and file.
    bool FindForTag(const TaudioTag& Tag, const QString& Folder, QString& FileName,
                    bool SkipTrackFolder) const;
    // Picture is cleared; the embedded picture of MediaFile first when
    // UseEmbeddedArt and EmbeddedArtFirst; else the file FileName; else,
    // UseEmbeddedArt without EmbeddedArtFirst, the embedded picture.
    bool LoadCoverPicture(const QString& FileName, const QString& MediaFile,
                          QImage& Picture) const;
};

// The picture in an MP3 file's ID3v2 tag: a JPEG ("image/jpg" or
// "image/jpeg", data starting FF D8 FF) or else a PNG ("image/png"). On
// failure Picture is cleared.
bool ExtractEmbeddedPicture(const QString& FileName, QImage& Picture);

// The cover file of a tag: through MaskList when given, else the built-in
// names in Folder (when not empty) and the track's folder (unless
// SkipTrackFolder), then the first ".jpg" or ".bmp" of the track's folder.
// True with FileName when one was found; else FileName is empty.
bool FindCoverFile(const TaudioTag& Tag, const QString& Folder, bool SkipTrackFolder,
                   QString& FileName, const TcoverArtMaskList* MaskList);
// The cover of the list's first tag; false for an empty list.
bool FindAlbumCoverFile(const TaudioTagList& List, const QString& Folder, bool SkipTrackFolder,
                        QString& FileName, const TcoverArtMaskList* MaskList);
// The cover of a tag into Picture (FileName: where it came from; the tag's
// CoverFile is set). Without FilesFirst the embedded picture (UseEmbedded)
// comes before the files, with it after them. Errors are swallowed.
bool LoadCoverArt(TaudioTag& Tag, const QString& Folder, QImage& Picture, QString& FileName,
                  const TcoverArtMaskList* MaskList, bool SkipTrackFolder, bool FilesFirst,
                  bool UseEmbedded);
