// The tagger loader against real plug-in libraries (the test plug-ins built
// beside this program) and the tag's reading through it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/runtime/clock.h"
#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag.h"
#include "library/tagger_loader.h"
#include "platform/dialog_service.h"
#include "platform/log.h"

namespace {

// Folder of the built test plug-ins, supplied by the build as HM_FAKE_PLUGIN_DIR.
const QString kPlugins = HM_FAKE_PLUGIN_DIR;

struct Counters {
    int Reads = 0, Configures = 0, Inits = 0, Dones = 0;
};

// The call counts of a loaded test plug-in.
Counters CountersOf(const QString& LibraryFile) {
    // RTLD_NOLOAD only finds a library that is already mapped and never loads it. The counts
    // therefore stay zero when the loader never opened the plug-in. dlclose drops the reference
    // this dlopen added.
    Counters c;
    void* handle = dlopen(QFile::encodeName(LibraryFile).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return c;
    auto counters =
        reinterpret_cast<void (*)(int*, int*, int*, int*)>(dlsym(handle, "FakeTaggerCounters"));
    if (counters) counters(&c.Reads, &c.Configures, &c.Inits, &c.Dones);
    dlclose(handle);
    return c;
}

// True only when the file opens and every byte is written.
bool WriteText(const QString& FileName, const QByteArray& Text) {
    QFile f(FileName);
    return f.open(QIODevice::WriteOnly) && f.write(Text) == Text.size();
}

// A plug-in folder, a settings folder and a media folder, with the test
// plug-ins copied in under the names a test asks for.
class LoaderTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary root. The recording dialog service is swapped in so
    // messages can be inspected, and TearDown puts the previous one back.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* d : {"plugins", "settings", "media"}) QDir(root.path()).mkpath(d);
        previousDialogs = SetDialogService(&dialogs);
    }
    void TearDown() override { SetDialogService(previousDialogs); }

    QString PluginFile(const QString& Name) const { return root.filePath("plugins/" + Name); }
    QString Media(const QString& Name) const { return root.filePath("media/" + Name); }
    // Copies a built plug-in, optionally under another file name, so that prefix and
    // duplicate-name handling can be exercised.
    void Install(const QString& Built, const QString& As = QString()) {
        ASSERT_TRUE(QFile::copy(kPlugins + "/" + Built, PluginFile(As.isEmpty() ? Built : As)))
            << Built.toStdString();
    }
    void InstallAudioPlugins() {
        Install("TAG_fake.so");
        Install("tag_other.so");  // "Alpha": mp3, mp4
        Install("TAG_Beta.so");   // "Beta": mp4, ogg
    }
    // A loader on the folders with the given levels.
    std::unique_ptr<TtaggerLoader> MakeLoader(uint32_t Support = 1, uint32_t Media = 1) {
        // The plug-in folder is set last, after the settings folder and both levels, so those are
        // already in place when plug-ins are taken from the folder.
        auto loader = std::make_unique<TtaggerLoader>();
        loader->SetSettingsFolder(root.filePath("settings"));
        loader->SetSupportLevel(Support);
        loader->SetMediaSupportLevel(Media);
        loader->SetPluginFolder(root.filePath("plugins"));
        return loader;
    }
    // Names in loader order. The tests show this is plug-in name order, not file name order.
    static QStringList Names(TtaggerLoader& Loader) {
        QStringList names;
        for (int i = 0; i < Loader.GetCount(); ++i) names << Loader.GetPlugin(i)->Name();
        return names;
    }

    QTemporaryDir root;
    TrecordingDialogService dialogs;
    IdialogService* previousDialogs = nullptr;
};

// With support level 0 nothing is kept, yet the fake plug-in was still initialised and released.
// At levels 1 and 1, Gamma is excluded by its media level. The entry-less and broken libraries are
// dropped, and so is the copy without the TAG_ prefix. The prefix matches in any case, since
// tag_other.so and Tag_video.so load. Alpha comes first even though it lives in tag_other.so.
// Raising the media level to 3 adds Gamma, and support level 2 keeps nothing.
TEST_F(LoaderTest, KeepsThePluginsThatMatchTheLevels) {
    InstallAudioPlugins();
    Install("Tag_video.so");                  // "Gamma": video only
    Install("TAG_noentry.so");                // no GetTagger
    Install("TAG_fake.so", "other_fake.so");  // no prefix
    ASSERT_TRUE(WriteText(PluginFile("TAG_broken.so"), "not a library"));

    auto none = MakeLoader(0, 0xFFFFFFFF);
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(CountersOf(PluginFile("TAG_fake.so")).Dones, 1);  // initialised, then let go

    auto loader = MakeLoader(1, 1);
    EXPECT_EQ(Names(*loader), QStringList({"Alpha", "Beta", "Fake"}));
    EXPECT_EQ(loader->GetPlugin(3), nullptr);
    EXPECT_EQ(loader->GetRecord(-1), nullptr);
    EXPECT_EQ(loader->GetPlugin(0)->FileName(), PluginFile("tag_other.so"));
    EXPECT_EQ(loader->SettingsFileName(), root.filePath("settings/TAG_Settings.ini"));

    loader->SetMediaSupportLevel(3);
    EXPECT_EQ(Names(*loader), QStringList({"Alpha", "Beta", "Fake", "Gamma"}));
    loader->SetSupportLevel(2);
    EXPECT_EQ(loader->GetCount(), 0);
}

// Whether the library is mapped in this process.
bool Mapped(const QString& LibraryFile) {
    void* handle = dlopen(QFile::encodeName(LibraryFile).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// A library without the entry point is closed at once, and a reload closes it again. A library
// whose entry ran stays mapped even when its levels reject it.
TEST_F(LoaderTest, OnlyLibrariesWhoseCodeRanStayMapped) {
    Install("TAG_fake.so");
    Install("TAG_noentry.so");
    Install("Tag_video.so");  // initialised, then let go: its levels do not match
    {
        auto loader = MakeLoader(1, 1);
        EXPECT_EQ(Names(*loader), QStringList({"Fake"}));
        EXPECT_FALSE(Mapped(PluginFile("TAG_noentry.so")));  // closed at once
        EXPECT_TRUE(Mapped(PluginFile("Tag_video.so")));
        loader->Load();  // a reload opens and closes it again
        EXPECT_FALSE(Mapped(PluginFile("TAG_noentry.so")));
    }
    // Unloaded plug-ins keep their code: it may have made objects that live on.
    EXPECT_TRUE(Mapped(PluginFile("TAG_fake.so")));
    EXPECT_TRUE(Mapped(PluginFile("Tag_video.so")));
}

// Level 5 (1|4) keeps the same plug-ins, so there is no re-initialisation, though the new level is
// still stored. Level 3 (1|2) admits Gamma, which triggers one reload and four plug-ins. Level 2
// alone keeps only Gamma.
TEST_F(LoaderTest, MediaLevelReloadsOnlyWhenTheKeptSetChanges) {
    InstallAudioPlugins();
    Install("Tag_video.so");
    auto loader = MakeLoader(1, 1);
    const int inits = CountersOf(PluginFile("TAG_fake.so")).Inits;
    loader->SetMediaSupportLevel(1 | 4);  // no plug-in serves stream addresses
    EXPECT_EQ(CountersOf(PluginFile("TAG_fake.so")).Inits, inits);
    EXPECT_EQ(loader->MediaSupportLevel(), 5u);
    loader->SetMediaSupportLevel(1 | 2);
    EXPECT_EQ(CountersOf(PluginFile("TAG_fake.so")).Inits, inits + 1);
    EXPECT_EQ(loader->GetCount(), 4);
    loader->SetMediaSupportLevel(2);
    EXPECT_EQ(Names(*loader), QStringList({"Gamma"}));
}

// Extensions are listed per plug-in in name order, with duplicates kept. Each carries its serving
// plug-in: index 2, the second "mp4", belongs to Beta. "clip.MP4" matches without regard to case
// and is read by Alpha, the first plug-in serving mp4. Beta reads nothing.
TEST_F(LoaderTest, FirstPluginInNameOrderServesAnExtension) {
    InstallAudioPlugins();
    auto loader = MakeLoader();
    TStringList extensions;
    loader->GetExtensions(extensions);
    EXPECT_EQ(extensions.ToStringList(), QStringList({"mp3", "mp4", "mp4", "ogg", "fake"}));
    EXPECT_EQ(static_cast<TtaggerPlugin*>(extensions.Objects(2))->Name(), "Beta");

    ASSERT_TRUE(WriteText(Media("clip.MP4"), "Title=Clip\n"));
    {
        TtaggerRecordRef record = loader->ReadTags(Media("clip.MP4"));
        ASSERT_TRUE(record);
        EXPECT_EQ(TaggerText(record->Name), "Alpha");
        EXPECT_EQ(TaggerText(record->GetTitle(nullptr)), "Clip");
    }
    EXPECT_EQ(CountersOf(PluginFile("tag_other.so")).Reads, 1);
    EXPECT_EQ(CountersOf(PluginFile("TAG_Beta.so")).Reads, 0);

    // Disabled, a plug-in serves nothing at once.
    loader->GetPlugin(0)->SetEnabled(false);
    // After Alpha is disabled and the table rebuilt, mp4 falls to Beta and mp3 has no plug-in.
    loader->BuildExtensions();
    EXPECT_EQ(TaggerText(loader->FindRecord(Media("clip.mp4"))->Name), "Beta");
    EXPECT_FALSE(loader->FindRecord(Media("a.mp3")));
    EXPECT_EQ(CountersOf(PluginFile("TAG_Beta.so")).Reads, 0);  // FindRecord reads nothing
}

// No extension, an unserved extension, and a dotted folder with a file lacking an extension all
// give an empty record. The refused file gives nothing and shows no dialog.
TEST_F(LoaderTest, ReadTagsEdgeCases) {
    InstallAudioPlugins();
    auto loader = MakeLoader();
    ASSERT_TRUE(WriteText(Media("song"), "Title=x\n"));
    EXPECT_FALSE(loader->ReadTags(Media("song")));
    EXPECT_FALSE(loader->ReadTags(Media("a.wav")));
    EXPECT_FALSE(loader->ReadTags(root.filePath("media.d/song")));

    // A file the plug-in refuses gives nothing.
    ASSERT_TRUE(WriteText(Media("bad.mp3"), "!fail"));
    EXPECT_FALSE(loader->ReadTags(Media("bad.mp3")));
    EXPECT_TRUE(dialogs.Entries().empty());

    // A missing file: the plug-in's record, emptied of the file read before.
    ASSERT_TRUE(WriteText(Media("full.mp3"),
                          "Artist=A\nTitle=T\nAlbum=L\nComment=C\nYear=1999\nGenre=Rock\n"
                          "GenreIndex=17\nTrackNo=3\nBitRate=128\nDuration=200\n"
                          "SampleRate=44100\nChannels=2\nTagType=id3V2\nUSLT=words\n"));
    ASSERT_TRUE(loader->ReadTags(Media("full.mp3")));
    TtaggerRecordRef missing = loader->ReadTags(Media("x.mp3"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing.FileMissing());
    EXPECT_EQ(TaggerText(missing->Name), "Alpha");
    TaudioTag tag;
    tag.SetFilename(Media("x.mp3"));
    tag.FillFromTaggerRecord(missing);
    // Checks fields 1 to 13, each empty or zero. This proves nothing from full.mp3 leaks into the
    // record returned for the missing file.
    for (int i = 1; i < 15; ++i) {
        if (i == 14) continue;  // RelativePath is not the record's
        const Variant v = tag.GetFieldValue(i);
        EXPECT_TRUE(v.IsText() ? v.ToString().isEmpty() : v.ToInt32() == 0)
            << tag.FieldName(i).toStdString();
    }
    EXPECT_EQ(tag.GenreID(), 255u);
    EXPECT_EQ(tag.ExtraFields().Count(), 0);
    EXPECT_EQ(tag.TagType(), "");
}

// A throwing read shows one dialog with the file name, caption and MB_OK. With the Log report the
// same text goes to the log sink instead and no dialog is added.
TEST_F(LoaderTest, ReadErrorsGoToTheDialogOrTheLog) {
    InstallAudioPlugins();
    auto loader = MakeLoader();
    ASSERT_TRUE(WriteText(Media("damaged.mp3"), "!throw"));
    EXPECT_FALSE(loader->ReadTags(Media("damaged.mp3")));
    ASSERT_EQ(dialogs.Entries().size(), 1u);
    EXPECT_EQ(dialogs.Entries()[0].Text, "Error in file: " + Media("damaged.mp3"));
    EXPECT_EQ(dialogs.Entries()[0].Caption, "Tag Read Error");
    EXPECT_EQ(dialogs.Entries()[0].Flags, MB_OK);

    QStringList log;
    // The previous sink is restored right after the call, so later logging is unaffected.
    const TlogSink old = SetLogSink([&](const QString& m) { log << m; });
    EXPECT_FALSE(loader->ReadTags(Media("damaged.mp3"), TtagReadReport::Log));
    SetLogSink(old);
    EXPECT_EQ(dialogs.Entries().size(), 1u);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("Error in file: " + Media("damaged.mp3")));

    // The plug-in is free again afterwards.
    ASSERT_TRUE(WriteText(Media("ok.mp3"), "Title=ok\n"));
    EXPECT_TRUE(loader->ReadTags(Media("ok.mp3")));
}

// A .cdg file with the same base name, in any case, marks the track as CDG; "b.cdg.txt" does not
// count. Once B.Cdg exists, the next read of b.mp3 reports CDG, so the check runs on each read.
TEST_F(LoaderTest, CdgBesideTheFileMakesKaraoke) {
    InstallAudioPlugins();
    auto loader = MakeLoader();
    ASSERT_TRUE(WriteText(Media("a.mp3"), "Title=a\n"));
    ASSERT_TRUE(WriteText(Media("b.mp3"), "Title=b\n"));
    ASSERT_TRUE(WriteText(Media("A.CDG"), ""));
    ASSERT_TRUE(WriteText(Media("b.cdg.txt"), ""));
    EXPECT_EQ(loader->ReadTags(Media("a.mp3"))->MediaType, TAGGER_MEDIA_CDG);
    EXPECT_EQ(loader->ReadTags(Media("b.mp3"))->MediaType, TAGGER_MEDIA_AUDIO);
    ASSERT_TRUE(WriteText(Media("B.Cdg"), ""));
    EXPECT_EQ(loader->ReadTags(Media("b.mp3"))->MediaType, TAGGER_MEDIA_CDG);
}

// On destruction each plug-in's state is saved as Enabled=0 or 1 under its name, and a section the
// loader does not own is kept. A disabled plug-in serves no file but still contributes its
// patterns. The filter is "All Supported Files" with every pattern plus the extra one, then one
// "Name Files (patterns)|patterns" item per plug-in.
TEST_F(LoaderTest, EnabledStateIsPersisted) {
    InstallAudioPlugins();
    {
        auto loader = MakeLoader();
        ASSERT_EQ(Names(*loader).last(), "Fake");
        EXPECT_TRUE(loader->GetPlugin(2)->Enabled());
        loader->GetPlugin(2)->SetEnabled(false);
        loader->BuildExtensions();
    }  // destruction unloads and saves
    TMemIniFile ini(root.filePath("settings/TAG_Settings.ini"));
    EXPECT_EQ(ini.ReadString("Fake", "Enabled", "?"), "0");
    EXPECT_EQ(ini.ReadString("Alpha", "Enabled", "?"), "1");
    EXPECT_EQ(ini.ReadString("Own Fake", "Saved", "?"), "1");  // the plug-in's own keys survive

    auto loader = MakeLoader();
    EXPECT_FALSE(loader->GetPlugin(2)->Enabled());
    EXPECT_FALSE(loader->FindRecord(Media("x.fake")));
    // Its patterns still appear in the file filter.
    EXPECT_EQ(loader->GetFileFilter("*.m3u"),
              "All Supported Files|*.mp3;*.mp4;*.mp4;*.ogg;*.fake;*.m3u"
              "|Alpha Files (*.mp3;*.mp4)|*.mp3;*.mp4"
              "|Beta Files (*.mp4;*.ogg)|*.mp4;*.ogg"
              "|Fake Files (*.fake)|*.fake");
    EXPECT_EQ(loader->GetAllPatterns(), "*.mp3;*.mp4;*.mp4;*.ogg;*.fake");
    EXPECT_EQ(loader->GetExtensionText(*loader->GetPlugin(1)), "mp4,ogg");
    EXPECT_EQ(loader->GetFilterItem(*loader->GetPlugin(2)), "Fake Files (*.fake)|*.fake");
}

// The settings file is replaced only when the loader's keys change (a new
// file renamed over the old one has a new inode); read-only settings are
// read, wherever they lie, and never written.
TEST_F(LoaderTest, SettingsAreWrittenOnlyWhenTheyChange) {
    // Returns 0 when stat fails, so 0 means the file is missing.
    const auto inode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    InstallAudioPlugins();
    const QString file = root.filePath("settings/TAG_Settings.ini");
    // Creates and destroys a loader in one statement, which is enough to trigger the save.
    MakeLoader().reset();
    const auto first = inode(file);
    ASSERT_NE(first, ino_t(0));
    MakeLoader().reset();
    EXPECT_EQ(inode(file), first);
    {
        auto loader = MakeLoader();
        loader->GetPlugin(0)->SetEnabled(false);
    }
    EXPECT_EQ(TMemIniFile(file).ReadString("Alpha", "Enabled", "?"), "0");

    // Read-only: a change is not saved.
    {
        auto loader = MakeLoader();
        loader->SetSettingsReadOnly(true);
        EXPECT_FALSE(loader->GetPlugin(0)->Enabled());
        loader->GetPlugin(0)->SetEnabled(true);
    }
    EXPECT_EQ(TMemIniFile(file).ReadString("Alpha", "Enabled", "?"), "0");

    // Without its settings folder the loader reads the plug-in folder's file;
    // read-only, it writes nothing there.
    const QString beside = PluginFile("TAG_Settings.ini");
    // The first pass has no file beside the plug-ins: Fake defaults to enabled and nothing is
    // written. The second pass has a file disabling Fake: it is read and stays byte-for-byte
    // unchanged despite SetEnabled(true).
    for (const QByteArray& text : {QByteArray(), QByteArray("[Fake]\r\nEnabled=0\r\n")}) {
        QFile::remove(beside);
        if (!text.isEmpty()) {
            ASSERT_TRUE(WriteText(beside, text));
        }
        {
            auto loader = std::make_unique<TtaggerLoader>();
            loader->SetSettingsFolder(root.filePath("no settings"));
            loader->SetSettingsReadOnly(true);
            loader->SetSupportLevel(1);
            loader->SetMediaSupportLevel(1);
            loader->SetPluginFolder(root.filePath("plugins"));
            ASSERT_EQ(Names(*loader).last(), "Fake");
            EXPECT_EQ(loader->GetPlugin(2)->Enabled(), text.isEmpty());
            loader->GetPlugin(2)->SetEnabled(true);
        }
        EXPECT_EQ(QFileInfo::exists(beside), !text.isEmpty());
        if (!text.isEmpty()) {
            QFile f(beside);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), text);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(root.filePath("no settings")));
}

// A second library reporting the same name is initialised and released. Version 258 reads "1.2"
// and 256 reads "1.0", high byte then low byte. Unload empties the loader without releasing the
// kept plug-in a second time, and afterwards no record is found.
TEST_F(LoaderTest, VersionsAndDuplicateNames) {
    Install("TAG_fake.so");
    Install("TAG_fake.so", "TAG_fake_copy.so");  // the same name again
    Install("tag_other.so");
    auto loader = MakeLoader();
    EXPECT_EQ(Names(*loader), QStringList({"Alpha", "Fake"}));
    EXPECT_EQ(CountersOf(PluginFile("TAG_fake_copy.so")).Dones, 1);
    EXPECT_EQ(loader->GetPlugin(1)->VersionText(), "1.2");  // 258
    EXPECT_EQ(loader->GetPlugin(0)->VersionText(), "1.0");  // 256

    loader->Unload();
    EXPECT_EQ(loader->GetCount(), 0);
    EXPECT_EQ(CountersOf(PluginFile("TAG_fake.so")).Dones, 1);
    EXPECT_FALSE(loader->FindRecord(Media("a.mp3")));
}

// The artist is cut at " feat. ", and DisplayNumber follows TrackNo. Unknown keys become extra
// fields verbatim, entities and inner "=" included, and USLT makes HasLyrics true.
TEST_F(LoaderTest, FillingATagFromTheRecord) {
    InstallAudioPlugins();
    auto loader = MakeLoader();
    ASSERT_TRUE(WriteText(
        Media("song.mp3"),
        "Artist=Alpha feat. Beta\nTitle=Song\nAlbum=LP\nComment=Nice\nYear=2001\nGenre=Rock\n"
        "GenreIndex=17\nTrackNo=4\nBitRate=192\nDuration=215\nSampleRate=48000\nChannels=2\n"
        "TagType=id3V2, id3V1\nUSLT=la &quot;la&quot;\nTXXX=x=y\n"));
    TaudioTag tag;
    tag.FillFromTaggerRecord(loader->ReadTags(Media("song.mp3")));
    EXPECT_EQ(tag.RealArtist(), "Alpha");
    EXPECT_EQ(tag.UpperTitle(), "SONG");
    EXPECT_EQ(tag.Album(), "LP");
    EXPECT_EQ(tag.Comment(), "Nice");
    EXPECT_EQ(tag.Date(), "2001");
    EXPECT_EQ(tag.GenreString(), "Rock");
    EXPECT_EQ(tag.GenreID(), 17u);
    EXPECT_EQ(tag.TrackNo(), 4u);
    EXPECT_EQ(tag.DisplayNumber(), 4);
    EXPECT_EQ(tag.BitRate(), 192u);
    EXPECT_EQ(tag.Duration(), 215u);
    EXPECT_EQ(tag.SampleRate(), 48000u);
    EXPECT_EQ(tag.Channels(), 2u);
    EXPECT_EQ(tag.MediaType(), mtAudio);
    EXPECT_EQ(tag.TagType(), "id3V2, id3V1");
    EXPECT_EQ(tag.ExtraFields().ToStringList(),
              QStringList({"USLT=la &quot;la&quot;", "TXXX=x=y"}));
    EXPECT_TRUE(tag.HasLyrics());

    // Numbers that are no counts read as 0, a genre outside the table as none.
    ASSERT_TRUE(WriteText(Media("odd.mp3"), "TrackNo=-3\nDuration=-1\nGenreIndex=300\n"));
    // Negative counts read as 0 and GenreIndex 300 as 255. The extra fields are replaced rather
    // than added to, so none remain.
    tag.FillFromTaggerRecord(loader->ReadTags(Media("odd.mp3")));
    EXPECT_EQ(tag.TrackNo(), 0u);
    EXPECT_EQ(tag.Duration(), 0u);
    EXPECT_EQ(tag.GenreID(), 255u);
    EXPECT_EQ(tag.ExtraFields().Count(), 0);
}

// The program-wide loader is set up like MakeLoader, and a successful read also takes ModDate from
// the file's time. FreeTaggerLoader at the end releases the program-wide loader this test
// configured.
TEST_F(LoaderTest, TagReadsThroughTheProgramsLoader) {
    InstallAudioPlugins();
    TtaggerLoader& global = TaggerLoader();
    global.SetSettingsFolder(root.filePath("settings"));
    global.SetSupportLevel(1);
    global.SetMediaSupportLevel(1);
    global.SetPluginFolder(root.filePath("plugins"));

    ASSERT_TRUE(WriteText(Media("a.mp3"), "Artist=A\nTitle=T\n"));
    ASSERT_TRUE(WriteText(Media("refused.mp3"), "!fail"));
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(Media("a.mp3"));
    tag->ReadTags();
    EXPECT_EQ(tag->Title(), "T");
    EXPECT_DOUBLE_EQ(tag->ModDate(), FileDateToDateTime(QFileInfo(Media("a.mp3"))));

    // A refused file leaves the values alone (the plug-in's are another file's).
    tag->SetFilename(Media("refused.mp3"));
    tag->ReadTags();
    EXPECT_EQ(tag->Title(), "T");
    EXPECT_TRUE(dialogs.Entries().empty());

    // A missing file keeps the values; its name is shown, or logged in a scan.
    tag->SetFilename(Media("gone.mp3"));
    tag->ReadTags();
    EXPECT_EQ(tag->Title(), "T");
    ASSERT_EQ(dialogs.Entries().size(), 1u);
    EXPECT_EQ(dialogs.Entries()[0].Text, Media("gone.mp3"));
    tag->ReadTags(TtagReadReport::Log);
    EXPECT_EQ(dialogs.Entries().size(), 1u);

    // Without a plug-in nothing changes.
    tag->SetFilename(Media("gone.wav"));
    tag->ReadTags();
    EXPECT_EQ(dialogs.Entries().size(), 1u);
    FreeTaggerLoader();
}

}  // namespace
