// hmtool groups.
#include <QFileInfo>
#include <cstdio>

#include "library/audio_tag_list.h"
#include "library/tagger_lists_groupings.h"
#include "tools/hmtool/commands.h"

namespace {

// Prints the heading with the number of groups, then one line per group: title, the album artist
// when WithAlbumArtist is set, and track count, tab-separated; the cast is unchecked, so
// WithAlbumArtist must only be true for an album grouping.
void PrintGroups(const char* Heading, const TtagGroupList& Groups, bool WithAlbumArtist) {
    std::printf("%s %d\n", Heading, Groups.GetCount());
    for (int i = 0; i < Groups.GetCount(); ++i) {
        const TaudioTagList* list = Groups.GetList(i);
        QString line = list->Title();
        if (WithAlbumArtist)
            line += QLatin1Char('\t') + static_cast<const TaudioTagAlbum*>(list)->AlbumArtist();
        line += QLatin1Char('\t') + QString::number(list->GetCount());
        std::printf("%s\n", line.toUtf8().constData());
    }
}

}  // namespace

// groups [--decades] FILE: the albums (title, album artist, tracks), artists,
// genres and years (or decades) of a saved tag list, each group with its
// track count, in the groupings' order.
int CmdGroups(const QStringList& args) {
    QStringList rest = args;
    // removeAll drops every "--decades", wherever it stands and however often it appears, so rest
    // must then hold exactly the file; "--decades a.dat" leaves ["a.dat"], while two file names or
    // none give the usage text and exit code 2.
    const bool decades = rest.removeAll(QStringLiteral("--decades")) > 0;
    if (rest.size() != 1) {
        std::fprintf(stderr, "usage: hmtool groups [--decades] FILE.dat\n");
        return 2;
    }
    const QString file = rest[0];
    TaudioTagList master;
    // The isFile test comes first, so a folder or a missing path gets the same message and exit
    // code 1 as a file that does not load.
    if (!QFileInfo(file).isFile() || !master.LoadFromFile(file)) {
        std::fprintf(stderr, "hmtool: cannot read the tag list \"%s\"\n",
                     file.toUtf8().constData());
        return 1;
    }
    TaudioTagAlbumList albums;
    TaudioTagArtistList artists;
    TaudioTagGenreList genres;
    TaudioTagYearList years;
    // The mode is set before any tag is added, so every tag is grouped by that mode.
    years.SetMode(decades ? ymDecades : ymYears);
    // Each grouping is opened with BeginUpdate, then fed every tag of the master list in one pass,
    // and only printed after its EndUpdate.
    albums.BeginUpdate();
    artists.BeginUpdate();
    genres.BeginUpdate();
    years.BeginUpdate();
    for (const TaudioTagPtr& tag : master.Items()) {
        albums.AddTag(tag);
        artists.AddTag(tag);
        genres.AddTag(tag);
        years.AddTag(tag);
    }
    albums.EndUpdate();
    artists.EndUpdate();
    genres.EndUpdate();
    years.EndUpdate();
    PrintGroups("albums", albums, true);
    PrintGroups("artists", artists, false);
    PrintGroups("genres", genres, false);
    PrintGroups(decades ? "decades" : "years", years, false);
    return 0;
}
