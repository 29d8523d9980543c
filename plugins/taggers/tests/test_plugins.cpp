// The three plug-ins loaded with dlopen and used through their records, the
// way the host's loader uses them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <vector>

#include "library/tagger_record.h"
#include "tagger_fixtures.h"

using namespace fixtures;

namespace {

struct Tloaded {
    void* Handle = nullptr;
    TaggerRecord* Record = nullptr;
};

// Tloaded pairs the dlopen handle with the record that the entry point returns. Record stays null
// when the library or its entry point can't be found, and the tests catch that with ASSERT_NE
// before any use.
Tloaded Load(const char* path) {
    Tloaded p;
    // RTLD_NOW makes unresolved symbols fail here, at load time, rather than at the first call.
    // RTLD_LOCAL keeps each plug-in's symbols out of the lookup for libraries loaded later.
    p.Handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!p.Handle) {
        // A library that won't open is reported as a non-fatal failure with the loader's message,
        // and the returned record is null.
        ADD_FAILURE() << dlerror();
        return p;
    }
    auto get = reinterpret_cast<TaggerGetTaggerProc>(dlsym(p.Handle, TAGGER_ENTRY_POINT));
    if (!get) return p;
    // The handle is never closed, so the returned record stays valid for the rest of the process.
    p.Record = get();
    return p;
}

// Loaded once per process; the libraries stay mapped.
TaggerRecord* Mpeg() {
    // Because this function-local static is shared, read results and loaded settings carry over
    // from one test to the next. That is why several tests end by loading an empty settings text.
    static Tloaded p = Load(HM_TAG_MPEGTAGS);
    return p.Record;
}
TaggerRecord* Mp4() {
    static Tloaded p = Load(HM_TAG_MP4TAGS);
    return p.Record;
}
TaggerRecord* Ape() {
    static Tloaded p = Load(HM_TAG_APETAGS);
    return p.Record;
}

// Null becomes "<null>" so that a null return can't compare equal to an expected empty string,
// which is what QString::fromUtf8 would give for it.
QString Str(const char* s) { return s ? QString::fromUtf8(s) : QStringLiteral("<null>"); }

// isText starts at -1, so a plug-in that never writes the flag shows up as -1 in flags. The count
// is asked for again on each pass.
QStringList ExtraFields(TaggerRecord* r, std::vector<int>* flags = nullptr) {
    QStringList out;
    std::vector<char> name(TAGGER_EXTRA_FIELD_BUFFER_SIZE), value(TAGGER_EXTRA_FIELD_BUFFER_SIZE);
    for (int i = 0; i < r->GetExtraFieldCount(); ++i) {
        int32_t isText = -1;
        r->GetExtraField(i, name.data(), name.size(), value.data(), value.size(), &isText);
        out << Str(name.data()) + '=' + Str(value.data());
        if (flags) flags->push_back(isText);
    }
    return out;
}

QString Extension(TaggerRecord* r, int index, size_t size = TAGGER_EXTENSION_BUFFER_SIZE) {
    // The buffer is prefilled with 'X', so each expected result, the empty ones included, can only
    // come from text and a terminator that the plug-in wrote.
    std::vector<char> buffer(size, 'X');
    r->GetExtension(index, buffer.data(), size);
    return Str(buffer.data());
}

bool Read(TaggerRecord* r, const QString& path) {
    return TaggerBoolValue(r->Read(path.toUtf8().constData()));
}

// Runs action on the first modal widget shown while run() is going on.
void WhenModal(const std::function<void(QWidget*)>& action) {
    // Configure blocks in a modal event loop. This timer fires inside that loop every 10 ms until
    // a modal widget appears, so it must be started before the blocking call. The timer has no
    // parent, is stopped before the action runs, and is freed by deleteLater.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start(10);
}

void LoadSettingsText(TaggerRecord* r, const QTemporaryDir& dir, const QByteArray& text) {
    // Every call writes to the same file name, so each call replaces the previous settings text.
    const QString ini = dir.filePath("TAG_Settings.ini");
    ASSERT_TRUE(WriteFile(ini, text));
    r->LoadSettings(ini.toUtf8().constData());
}

// 100 frames of audio. The MPEG reader is expected to report 44100 Hz, 2 channels, 128 kbps and 3
// s for it.
const QByteArray kAudio = MpegFrames(100);

}  // namespace

TEST(TaggerPlugins, StaticValuesAndOnlyOneExport) {
    struct Case {
        TaggerRecord* r;
        const char *id, *name, *types;
        int version, support, media, hasConfig;
        QStringList extensions;
    } cases[] = {
        {Mpeg(), "id3", "Mp3, Mp2 id3v1 and id3v2 Tag Reader", "MPEG Audio Files", 0x100, 3, 1, 1,
         {"mp3", "mp2", "mp1"}},
        {Mp4(), "MP4", "m4a Tag Reader", "MP4 AAC Audio Files", 0x101, 2, 2, 0,
         {"m4a", "m4p", "mp4", "m4v"}},
        {Ape(), "Monkey", "Monkey (APE or id3v1) Tag Reader", "Monkey's Audio Files", 0x100, 2, 1,
         0, {"ape"}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.r, nullptr);
        EXPECT_EQ(Str(c.r->ID), c.id);
        EXPECT_EQ(Str(c.r->Name), c.name);
        EXPECT_EQ(Str(c.r->FileTypes), c.types);
        EXPECT_EQ(c.r->Version, c.version);
        EXPECT_EQ(c.r->SupportLevel, uint32_t(c.support));
        EXPECT_EQ(c.r->MediaSupportLevel, uint32_t(c.media));
        EXPECT_EQ(c.r->HasConfig, c.hasConfig);
        // Before the first read.
        EXPECT_EQ(c.r->GenreIndex, 255);
        EXPECT_EQ(c.r->MediaType, 1);
        EXPECT_EQ(c.r->Reserved3, nullptr);
        // Init is called with a zero and a null pointer and must still report success.
        EXPECT_TRUE(TaggerBoolValue(c.r->Init(0, nullptr)));
        ASSERT_EQ(c.r->GetExtensionCount(), c.extensions.size());
        for (int i = 0; i < c.extensions.size(); ++i) EXPECT_EQ(Extension(c.r, i), c.extensions[i]);
        // Indexes past either end give an empty text, not a failure.
        EXPECT_EQ(Extension(c.r, int(c.extensions.size())), "");
        EXPECT_EQ(Extension(c.r, -1), "");
        // A 2-byte buffer holds one character and the terminator.
        EXPECT_EQ(Extension(c.r, 0, 2), c.extensions[0].left(1));
        // SpareProc is called only to show that it can be called without failing.
        c.r->SpareProc();
    }
    // Nothing but GetTagger is visible from outside.
    void* handle = dlopen(HM_TAG_MPEGTAGS, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    // Both are C++ mangled names of helpers inside the library. A null dlsym result means they are
    // not exported.
    EXPECT_EQ(dlsym(handle, "_Z6Genresv"), nullptr);
    EXPECT_EQ(dlsym(handle, "_Z12CopyToBufferRK10QByteArrayPcm"), nullptr);
    dlclose(handle);
}

TEST(TaggerPlugins, ExtensionListTexts) {
    struct Case {
        TaggerRecord* r;
        int kinds, mode;
        const char* text;
    } cases[] = {
        {Mpeg(), 1, 0, "mp3, mp2, mp1"}, {Mpeg(), 2, 0, ""},         {Mpeg(), 1, 1, "unchanged"},
        {Mp4(), 1, 0, "m4a, m4p"},       {Mp4(), 2, 0, "mp4, m4v"},  {Mp4(), 3, 0, "m4a, m4p,mp4, m4v"},
        {Mp4(), 3, 1, "unchanged"},      {Ape(), 1, 0, "ape"},       {Ape(), 2, 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[64] = "unchanged";
        c.r->GetExtensionList(buffer, sizeof buffer, c.kinds, c.mode);
        EXPECT_STREQ(buffer, c.text) << c.r->Name << " " << c.kinds << " " << c.mode;
    }
}

TEST(TaggerPlugins, MpegReadsBothTagsAndExtraFields) {
    QTemporaryDir dir;
    TaggerRecord* r = Mpeg();
    // An empty settings text puts the reader back to its defaults before the read.
    LoadSettingsText(r, dir, "");
    const QString path = dir.filePath("song.mp3");
    // TPE1 is empty, so the artist that is read back comes from TCOM.
    const QByteArray v2 = Id3v2Tag(3,
                                   Frame23("TIT2", Latin1("V2 Title")) + Frame23("TPE1", Latin1("")) +
                                       Frame23("TCOM", Utf16(QString::fromUtf8("Cömposer"))) +
                                       Frame23("TCON", Latin1("(17)")) + Frame23("TRCK", Latin1("3/12")) +
                                       Frame23("COMM", Comment("", "First")) +
                                       Frame23("TXXX", Latin1("replaygain_track_gain") + '\0' + "-6.54 dB"),
                                   200);
    ASSERT_TRUE(WriteFile(path, v2 + kAudio + Id3v1Tag("V1 Title", "V1 Artist", "V1 Album", "1999", "c", 5, 9)));
    ASSERT_TRUE(Read(r, path));
    // When both tags are present, the id3v2 values win: title "V2 Title", not "V1 Title".
    EXPECT_EQ(Str(r->GetTagType()), "id3V2, id3V1");
    EXPECT_EQ(Str(r->GetTitle(nullptr)), "V2 Title");
    EXPECT_EQ(Str(r->GetArtist(nullptr)), QString::fromUtf8("Cömposer"));
    // TCON "(17)" gives both the genre text and GenreIndex 17, and it overrides the id3v1 genre of
    // 9.
    EXPECT_EQ(Str(r->GetGenre(nullptr)), "Rock");
    EXPECT_EQ(Str(r->GetComment(nullptr)), "First");
    EXPECT_EQ(Str(r->GetFileExtension()), "mp3");
    EXPECT_EQ(r->GenreIndex, 17);
    EXPECT_EQ(r->TrackNo, 3);
    EXPECT_EQ(r->HasTag, 1);
    EXPECT_EQ(r->SampleRate, 44100);
    EXPECT_EQ(r->Channels, 2);
    EXPECT_EQ(r->BitRate, 128);
    // Here 41,700 / 16,000 = 2.61 is reported as 3, so the duration is rounded, not truncated.
    EXPECT_EQ(r->Duration, 3);  // 41,700 bytes at 16,000 bytes a second
    EXPECT_EQ(r->MediaType, 1);

    std::vector<int> flags;
    const QStringList fields = ExtraFields(r, &flags);
    // The id3v2 frames come first, in file order. A TXXX frame gives two entries:
    // description=value, then TXXX=description. The id3v1 fields follow in a fixed order that
    // differs from the argument order.
    EXPECT_EQ(fields, QStringList({"TIT2=V2 Title", "TPE1=", QString::fromUtf8("TCOM=Cömposer"),
                                   "TCON=(17)", "TRCK=3/12", "COMM=First",
                                   "replaygain_track_gain=-6.54 dB", "TXXX=replaygain_track_gain",
                                   "Id3V1_Artist=V1 Artist", "Id3V1_Title=V1 Title",
                                   "Id3V1_Album=V1 Album", "Id3V1_Comment=c", "Id3V1_Year=1999",
                                   "Id3V1_Track=5", "Id3V1_Genre=9"}));
    // Only the last two fields, Id3V1_Track and Id3V1_Genre, are flagged 0 (not text).
    EXPECT_EQ(flags, std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));

    // Past the count: two empty texts and isText 1; small buffers are cut on
    // a character boundary.
    char name[8] = "x", value[6] = "x";
    int32_t isText = 7;
    r->GetExtraField(99, name, sizeof name, value, sizeof value, &isText);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(value, "");
    EXPECT_EQ(isText, 1);
    r->GetExtraField(2, name, sizeof name, value, sizeof value, &isText);
    EXPECT_STREQ(name, "TCOM");
    // A 6-byte value buffer holds 5 bytes plus the terminator: C, the 2-byte ö, m and p.
    EXPECT_STREQ(value, "C\xC3\xB6mp");

    // Setters store and return the text.
    EXPECT_EQ(Str(r->GetAlbum("Set album")), "Set album");
    EXPECT_EQ(Str(r->GetAlbum(nullptr)), "Set album");
    // An empty string is a set to empty. Only null reads the stored value.
    EXPECT_EQ(Str(r->GetYear("")), "");

    // A failed read leaves the record as it was.
    EXPECT_FALSE(Read(r, dir.filePath("missing.mp3")));
    EXPECT_EQ(Str(r->GetTitle(nullptr)), "V2 Title");
    EXPECT_EQ(r->TrackNo, 3);
}

TEST(TaggerPlugins, MpegTagTypesAndTagChoice) {
    QTemporaryDir dir;
    TaggerRecord* r = Mpeg();
    const QByteArray v2 = Id3v2Tag(3, Frame23("TIT2", Latin1("Two")) + Frame23("TPE1", Latin1("A2")));
    const QByteArray v1 = Id3v1Tag("One", "A1", "", "", "", 2, 200);
    struct Case {
        const char* settings;
        QByteArray bytes;
        const char *tagType, *title, *genre;
        int genreIndex, track;
    } cases[] = {
        {"", v2 + kAudio, "id3V2", "Two", "", 255, 0},
        {"", kAudio + v1, "id3V1", "One", "", 200, 2},
        {"", kAudio, "none", "", "", 255, 0},
        {"", v2 + kAudio + v1, "id3V2, id3V1", "Two", "", 255, 0},
        {"[Mp3, Mp2 id3v1 and id3v2 Tag Reader]\nPreferid3v1Tag=1\n", v2 + kAudio + v1, "id3V1",
         "One", "", 200, 2},
        {"[Mp3, Mp2 id3v1 and id3v2 Tag Reader]\nPreferid3v1Tag=1\n", v2 + kAudio, "id3V2", "Two",
         "", 255, 0},
    };
    for (const Case& c : cases) {
        LoadSettingsText(r, dir, c.settings);
        const QString path = dir.filePath("t.mp3");
        ASSERT_TRUE(WriteFile(path, c.bytes));
        ASSERT_TRUE(Read(r, path));
        EXPECT_EQ(Str(r->GetTagType()), c.tagType);
        EXPECT_EQ(Str(r->GetTitle(nullptr)), c.title) << c.tagType;
        EXPECT_EQ(Str(r->GetGenre(nullptr)), c.genre) << c.tagType;
        EXPECT_EQ(r->GenreIndex, c.genreIndex) << c.tagType;
        EXPECT_EQ(r->TrackNo, c.track) << c.tagType;
        EXPECT_EQ(r->HasTag, QString(c.tagType) == "none" ? 0 : 1);
    }
    // Defaults are restored because later tests share this record.
    LoadSettingsText(r, dir, "");
}

TEST(TaggerPlugins, MpegCdgSiblingInAnyCase) {
    QTemporaryDir dir;
    TaggerRecord* r = Mpeg();
    const QString path = dir.filePath("Song.mp3");
    ASSERT_TRUE(WriteFile(path, kAudio));
    // MediaType is worked out during Read, so every change to the sibling files needs another
    // read.
    ASSERT_TRUE(Read(r, path));
    EXPECT_EQ(r->MediaType, 1);
    // A .cdg file with the same base name makes MediaType 8. The match ignores case in both the
    // base name and the extension.
    for (const char* name : {"Song.cdg", "song.CDG"}) {
        ASSERT_TRUE(WriteFile(dir.filePath(name), "cdg"));
        ASSERT_TRUE(Read(r, path));
        EXPECT_EQ(r->MediaType, 8) << name;
        QFile::remove(dir.filePath(name));
    }
    ASSERT_TRUE(Read(r, path));
    EXPECT_EQ(r->MediaType, 1);
}

TEST(TaggerPlugins, MpegSettingsRoundTrip) {
    QTemporaryDir dir;
    TaggerRecord* r = Mpeg();
    const QString ini = dir.filePath("TAG_Settings.ini");
    ASSERT_TRUE(WriteFile(ini,
                          "[m4a Tag Reader]\nEnabled=0\n\n[Mp3, Mp2 id3v1 and id3v2 Tag Reader]\n"
                          "Enabled=1\nUseAccurateVBR=1\nAccuracyLevel=999\nPreferTPE2asArtist=1\n"
                          "TPE2Exclusions=\"a,b\",Various Artists,Others\n"));
    r->LoadSettings(ini.toUtf8().constData());
    r->SaveSettings(ini.toUtf8().constData());
    // The stored level 999 comes back as 255. Line ends become CRLF, the m4a section is kept as
    // read, and the missing Preferid3v1Tag is written with 0. The exclusion list comes back in a
    // different order, with the quoted "a,b" kept as one item.
    EXPECT_EQ(ReadFile(ini),
              QByteArray("[m4a Tag Reader]\r\nEnabled=0\r\n\r\n"
                         "[Mp3, Mp2 id3v1 and id3v2 Tag Reader]\r\nEnabled=1\r\nUseAccurateVBR=1\r\n"
                         "AccuracyLevel=255\r\nPreferTPE2asArtist=1\r\n"
                         "TPE2Exclusions=\"a,b\",Others,Various Artists\r\nPreferid3v1Tag=0\r\n"));

    // "a,b" is one exclusion: a TPE2 of "a,b" does not replace the artist.
    const QString path = dir.filePath("band.mp3");
    for (const char* band : {"a,b", "Band"}) {
        ASSERT_TRUE(WriteFile(path, Id3v2Tag(3, Frame23("TPE1", Latin1("Lead")) +
                                                    Frame23("TPE2", Latin1(band))) +
                                        kAudio));
        ASSERT_TRUE(Read(r, path));
        // With PreferTPE2asArtist on, a TPE2 of "Band" replaces the TPE1 "Lead", while an excluded
        // TPE2 leaves "Lead".
        EXPECT_EQ(Str(r->GetArtist(nullptr)), QString(band) == "Band" ? "Band" : "Lead");
    }
    // Defaults are restored so the TPE2 preference doesn't reach later tests.
    LoadSettingsText(r, dir, "");
}

// A constant-rate file whose first frame is LAME's "Info" frame: the record
// holds the stream's rate whether the accurate measurement is on or off.
TEST(TaggerPlugins, MpegInfoFrameKeepsTheConstantRate) {
    QTemporaryDir dir;
    TaggerRecord* r = Mpeg();
    const QString path = dir.filePath("cbr.mp3");
    struct Case {
        Tlayer3Format format;
        int headerKbps, kbps, frames;
    } cases[] = {{{3, 44100, false}, 128, 128, 78},
                 {{3, 44100, false}, 320, 320, 78},
                 {{0, 8000, true}, 32, 8, 28}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(path, Id3v2Tag(3, Frame23("TIT2", Latin1("Tone")), 100) +
                                        LameStream(c.format, c.headerKbps, {c.kbps}, c.frames) +
                                        Id3v1Tag("Tone", "", "", "", "", 1, 0)));
        for (const char* accurate : {"0", "1"}) {
            LoadSettingsText(r, dir,
                             QByteArray("[Mp3, Mp2 id3v1 and id3v2 Tag Reader]\nUseAccurateVBR=") +
                                 accurate + "\nAccuracyLevel=255\n");
            ASSERT_TRUE(Read(r, path));
            EXPECT_EQ(r->BitRate, c.kbps) << c.kbps << " accurate " << accurate;
            EXPECT_EQ(r->Duration, 2) << c.kbps << " accurate " << accurate;
            EXPECT_EQ(r->SampleRate, c.format.SampleRate);
            EXPECT_EQ(Str(r->GetTitle(nullptr)), "Tone");
        }
    }
    LoadSettingsText(r, dir, "");
}

TEST(TaggerPlugins, MpegWritesBothTags) {
    QTemporaryDir dir;
    TaggerRecord* r = Mpeg();
    const QString path = dir.filePath("w.mp3");
    // TCOM is a frame the record doesn't expose. The write below must keep it.
    ASSERT_TRUE(WriteFile(path, Id3v2Tag(3, Frame23("TCOM", Latin1("Keep Me"))) + kAudio));
    ASSERT_TRUE(Read(r, path));
    r->GetTitle("T\xC3\xAFtle");
    r->GetArtist("Artist");
    r->GetGenre("Rock");
    // GenreIndex and TrackNo are set directly on the record's fields, not through a setter.
    r->GenreIndex = 17;
    r->TrackNo = 4;
    // Write reports 1 for success. The UTF-8 title must reach both the id3v2 and the id3v1 tag.
    EXPECT_EQ(r->Write(path.toUtf8().constData()), 1);
    ASSERT_TRUE(Read(r, path));
    EXPECT_EQ(Str(r->GetTagType()), "id3V2, id3V1");
    EXPECT_EQ(Str(r->GetTitle(nullptr)), QString::fromUtf8("Tïtle"));
    EXPECT_EQ(r->TrackNo, 4);
    EXPECT_EQ(r->GenreIndex, 17);
    const QStringList fields = ExtraFields(r);
    EXPECT_TRUE(fields.contains("TCOM=Keep Me"));
    EXPECT_TRUE(fields.contains(QString::fromUtf8("Id3V1_Title=Tïtle")));
    EXPECT_TRUE(fields.contains("Id3V1_Genre=17"));

    // Either tag failing is a failure.
    const QByteArray before = ReadFile(path);
    {
        // The file size limit is the current size plus one byte, so no longer file can be written.
        TfileSizeLimit limit(rlim_t(before.size()) + 1);
        r->GetTitle(QByteArray(5000, 't').constData());  // needs a new, larger tag
        EXPECT_EQ(r->Write(path.toUtf8().constData()), 0);
    }
    // Writing to a file that doesn't exist fails; the write doesn't create it.
    EXPECT_EQ(r->Write(dir.filePath("missing.mp3").toUtf8().constData()), 0);
}

TEST(TaggerPlugins, MpegConfigureDialog) {
    QTemporaryDir dir;
    TaggerRecord* r = Mpeg();
    LoadSettingsText(r, dir, "");
    QWidget host;
    const QString ini = dir.filePath("TAG_Settings.ini");

    bool seen = false;
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->windowTitle(), "MPEG Reader Configuration");
        // The dialog is parented to the widget that was passed to Configure.
        EXPECT_EQ(d->parentWidget(), &host);
        auto* slider = d->findChild<QSlider*>("tbAccuracy");
        EXPECT_EQ(slider->value(), 13);  // 32 / 255
        // The slider stays disabled until the accurate-measurement box is checked.
        EXPECT_FALSE(slider->isEnabled());
        d->findChild<QCheckBox*>("chkUseAccuracy")->setChecked(true);
        EXPECT_TRUE(slider->isEnabled());
        slider->setValue(50);
        d->findChild<QCheckBox*>("chkPreferTPE2")->setChecked(true);
        auto* list = d->findChild<QListWidget*>("lbExclusions");
        EXPECT_EQ(list->findItems("Various Artists", Qt::MatchExactly).size(), 1);
        d->findChild<QPushButton*>("btnOK")->click();
    });
    // OK makes Configure report true and keeps the changed values for SaveSettings.
    EXPECT_TRUE(TaggerBoolValue(r->Configure(&host)));
    EXPECT_TRUE(seen);
    r->SaveSettings(ini.toUtf8().constData());
    QByteArray saved = ReadFile(ini);
    EXPECT_TRUE(saved.contains("UseAccurateVBR=1\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("AccuracyLevel=128\r\n")) << saved.constData();  // 50 % of 255, half to even
    EXPECT_TRUE(saved.contains("PreferTPE2asArtist=1\r\n"));

    // Cancel changes nothing and reports false.
    WhenModal([](QWidget* w) {
        w->findChild<QCheckBox*>("chkUseAccuracy")->setChecked(false);
        w->findChild<QPushButton*>("btnCancel")->click();
    });
    EXPECT_FALSE(TaggerBoolValue(r->Configure(&host)));
    r->SaveSettings(ini.toUtf8().constData());
    EXPECT_TRUE(ReadFile(ini).contains("UseAccurateVBR=1\r\n"));
    // Defaults are restored for the later tests.
    LoadSettingsText(r, dir, "");
}

TEST(TaggerPlugins, NothingToConfigureBoxes) {
    QWidget host;
    struct Case {
        TaggerRecord* r;
        const char* text;
    } cases[] = {{Mp4(), "There is nothing to configure for the M4A/MP4 Reader"},
                 {Ape(), "There is nothing to configure for the Monkey/APE Reader"}};
    for (const Case& c : cases) {
        QString text, caption;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            text = box->text();
            caption = box->windowTitle();
            box->accept();
        });
        // The message box is accepted, and Configure still reports true.
        EXPECT_TRUE(TaggerBoolValue(c.r->Configure(&host)));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(caption, "Configure");
    }
}

TEST(TaggerPlugins, Mp4AndApeReadThroughTheRecord) {
    QTemporaryDir dir;
    const QString mp4 = dir.filePath("clip.mp4");
    ASSERT_TRUE(WriteFile(mp4, Mp4File(AtomT("\xA9nam", DataAtom(1, "Clip")) +
                                       Atom("gnre", DataAtom(0, BE16(0))))));
    ASSERT_TRUE(Read(Mp4(), mp4));
    EXPECT_EQ(Str(Mp4()->GetTagType()), "mp4");
    EXPECT_EQ(Str(Mp4()->GetTitle(nullptr)), "Clip");
    EXPECT_EQ(Mp4()->MediaType, 2);
    // A gnre value of 0 leaves GenreIndex at its no-genre value of 255.
    EXPECT_EQ(Mp4()->GenreIndex, 255);
    EXPECT_EQ(Mp4()->Duration, 250);
    // The duration appears as an extra field, aDURA, ahead of the atoms in file order.
    EXPECT_EQ(ExtraFields(Mp4()), QStringList({"aDURA=250", QString::fromUtf8("©nam=Clip"), "gnre=0"}));
    EXPECT_FALSE(Read(Mp4(), dir.filePath("missing.m4a")));

    const QString ape = dir.filePath("a.ape");
    ASSERT_TRUE(WriteFile(ape, ApeNewHeader(3990, 73728, 1000, 10, 2, 44100) + QByteArray(1000, 'z') +
                                   ApeTag(ApeItem("Track", "3/12") + ApeItem("Title", "T"), 2)));
    ASSERT_TRUE(Read(Ape(), ape));
    EXPECT_EQ(Str(Ape()->GetTagType()), "APE");
    // The APE Track item "3/12" gives track 3, the same rule as id3v2 TRCK.
    EXPECT_EQ(Ape()->TrackNo, 3);
    EXPECT_EQ(Ape()->Duration, 15);
    EXPECT_EQ(Ape()->GetExtraFieldCount(), 0);
    // Writing the APE file back reports 1, and the APE reader lists no extra fields.
    EXPECT_EQ(Ape()->Write(ape.toUtf8().constData()), 1);
    ASSERT_TRUE(WriteFile(ape, "RIFF not monkey"));
    // A file that doesn't carry the expected content makes Read fail.
    EXPECT_FALSE(Read(Ape(), ape));
}

TEST(TaggerPlugins, RealMp3ThroughTheRecord) {
    // The encoder comes from GStreamer, so the test is skipped where it isn't installed.
    if (!HaveGStreamerMp3()) GTEST_SKIP() << "gst-launch-1.0 missing";
    QTemporaryDir dir;
    const QByteArray mp3 = MakeMp3(dir.path(), 44100 * 2 / 1024, 44100, 2, 128);
    ASSERT_FALSE(mp3.isEmpty());
    const QString path = dir.filePath("real.mp3");
    ASSERT_TRUE(WriteFile(path, Id3v2Tag(4, Frame24("TIT2", Utf8(QString::fromUtf8("Tōne")))) + mp3 +
                                    Id3v1Tag("Tone", "", "", "", "", 0, 255)));
    TaggerRecord* r = Mpeg();
    ASSERT_TRUE(Read(r, path));
    // The id3v2.4 UTF-8 title wins over the id3v1 "Tone".
    EXPECT_EQ(Str(r->GetTitle(nullptr)), QString::fromUtf8("Tōne"));
    EXPECT_EQ(r->SampleRate, 44100);
    EXPECT_EQ(r->BitRate, 128);
    EXPECT_EQ(r->Duration, 2);
}
