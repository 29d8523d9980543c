// The tree nodes of the album and artist groupings: one node per album,
// artists with or without their albums, optical-only groups left out.
#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include "library/audio_tag.h"
#include "library/tagger_lists_groupings.h"

namespace {

TaudioTagPtr Track(const QString& file, const QString& artist, const QString& album,
                   uint32_t trackNo = 0, const QString& title = QStringLiteral("t")) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetAlbum(album);
    tag->SetTitle(title);
    tag->SetTrackNo(trackNo);
    tag->SetMediaType(mtAudio);
    return tag;
}

class Groupings : public ::testing::Test {
protected:
    void SetUp() override { FMode = GetCompilationMode(); }
    void TearDown() override { SetCompilationMode(FMode); }
    int FMode = 1;
};

TEST_F(Groupings, TreeViewNodes) {
    SetCDROMDrives({"/cdrom/"});
    TaudioTagAlbumList albums;
    TaudioTagArtistList artists;
    for (const auto& t :
         {Track("/cdrom/a/1.mp3", "Alpha", "Disc"), Track("/m/a/1.mp3", "Alpha", "Hd"),
          Track("/cdrom/b/1.mp3", "Beta", "Other")}) {
        albums.AddTag(t);
        artists.AddTag(t);
    }
    artists.LinkAlbums(albums);
    QTreeWidgetItem root;
    albums.AddToTreeView(&root);
    EXPECT_EQ(root.childCount(), 3);
    QTreeWidgetItem tree;
    QTreeWidgetItem* alpha = artists.GetArtistByName("Alpha")->AddToTreeView(&tree, true, false);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->text(0), "Alpha");
    ASSERT_EQ(alpha->childCount(), 1);  // the CD-only album is left out
    EXPECT_EQ(alpha->child(0)->text(0), "Hd");
    EXPECT_EQ(artists.GetArtistByName("Beta")->AddToTreeView(&tree, true, false), nullptr);
    EXPECT_NE(artists.GetArtistByName("Beta")->AddToTreeView(&tree, false, true), nullptr);
    // An artist without tags has none off a CD either.
    TaudioTagArtist empty;
    empty.SetTitle("Nobody");
    EXPECT_EQ(empty.AddToTreeView(&tree, true, false), nullptr);
    EXPECT_NE(empty.AddToTreeView(&tree, true, true), nullptr);
    SetCDROMDrives({});
}

}  // namespace
