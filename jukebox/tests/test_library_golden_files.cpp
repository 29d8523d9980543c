// The fixed library of the library tests' golden files, started up from its
// data folder with and without index files: every file the library writes
// again is byte for byte the golden one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "jukebox/jukebox_loader.h"
#include "jukebox/tests/jukebox_fixture.h"
#include "library/tagger_lists_groupings.h"
#include "library/tests/golden_library.h"

namespace {

const QStringList kIndexFiles = {"albums.idx", "artists.idx", "titles.idx", "genres.idx",
                                 "years.idx"};

class GoldenStartup : public JukeboxFixture, public ::testing::TestWithParam<bool> {
protected:
    void StartUp(bool Indexes) {
        auto clock = golden::FixedClock();
        TClockOverride clockOverride(clock);
        QStringList files = {"jukebox.dat", "playlists.dat", "dyninfo.dat"};
        if (Indexes) files += kIndexFiles;
        for (const QString& name : files)
            ASSERT_TRUE(QFile::copy(golden::Folder() + '/' + name, Path(name))) << name.toStdString();
        Library->SetEnableIndexes(Indexes);
        TlocalJukeboxLoader loader;
        loader.SetJukeboxList(Library.get());
        loader.LoadAll();
        ASSERT_EQ(Library->GlobalList().Count(), golden::kTracks);
    }
};

TEST_P(GoldenStartup, WritesTheGoldenFilesAgain) {
    const bool indexes = GetParam();
    StartUp(indexes);
    if (HasFatalFailure()) return;
    const QString out = Path("out");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(Library->AlbumList().SaveIndexFile(out + "/albums.idx"));
    ASSERT_TRUE(Library->ArtistList().SaveIndexFile(out + "/artists.idx"));
    ASSERT_TRUE(Library->TitleList().SaveIndexFile(out + "/titles.idx"));
    ASSERT_TRUE(Library->GenreList().SaveIndexFile(out + "/genres.idx"));
    ASSERT_TRUE(Library->YearList().SaveIndexFile(out + "/years.idx"));
    // Genre and year groups loaded are sorted again at every change of
    // their collection (tags of an equal title change places each time):
    // the start-up sorts them twice, back to the order they were saved in.
    for (const QString& name : kIndexFiles) golden::Check(out + '/' + name, name);

    ASSERT_TRUE(Library->SaveGlobalList());
    ASSERT_TRUE(Library->SavePlaylists());
    ASSERT_TRUE(Library->SaveStatistics());
    ASSERT_TRUE(TcustomJukeboxList::ExportLibraryCSV(Path("jukebox.csv"), Library->GlobalList(),
                                                     nullptr, nullptr));
    for (const QString& name : {"jukebox.dat", "playlists.dat", "dyninfo.dat", "jukebox.csv"})
        golden::Check(Path(name), name);
    golden::Check(Path("dyninfo.csv"), "reread_dyninfo.csv");
}

INSTANTIATE_TEST_SUITE_P(IndexFiles, GoldenStartup, ::testing::Values(true, false));

}  // namespace
