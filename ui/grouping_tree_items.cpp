// The tree nodes of the library's groupings (TaudioTagAlbumList and
// TaudioTagArtist, library/tagger_lists_groupings.h), kept with the widgets.
#include <QStringList>
#include <QTreeWidgetItem>

#include "library/tagger_lists_groupings.h"

// Appends one child per album, titled with the album's title, in list order; a null Node adds
// nothing.
void TaudioTagAlbumList::AddToTreeView(QTreeWidgetItem* Node) const {
    if (!Node) return;
    for (int i = 0; i < GetCount(); ++i)
        Node->addChild(new QTreeWidgetItem(QStringList{GetAlbum(i)->Title()}));
}

// Returns the new artist node, or nullptr when Node is null or the artist is CD-only and IncludeCD
// is false; with WithAlbums, CD-only albums are skipped under the same rule.
QTreeWidgetItem* TaudioTagArtist::AddToTreeView(QTreeWidgetItem* Node, bool WithAlbums,
                                                bool IncludeCD) const {
    if (!Node) return nullptr;
    if (!IncludeCD && CDOnly()) return nullptr;
    auto* item = new QTreeWidgetItem(QStringList{GetArtistName()});
    Node->addChild(item);
    if (WithAlbums) {
        for (int i = 0; i < FAlbums->GetCount(); ++i) {
            const TaudioTagAlbum* album = FAlbums->GetAlbum(i);
            if (!IncludeCD && album->CDOnly()) continue;
            item->addChild(new QTreeWidgetItem(QStringList{album->Title()}));
        }
    }
    return item;
}
