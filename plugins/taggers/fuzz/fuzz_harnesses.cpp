/*
 * Four fuzz entry points. Each wraps the input in a TmemorySource and a TbyteReader and runs one
 * tag parser over it; FuzzHarnesses returns them as a named table. The input size picks parser
 * options, so one corpus reaches several settings. Each return value depends on what was parsed,
 * so the parsed values are really built.
 */
#include "plugins/taggers/fuzz/fuzz_harnesses.h"

#include "plugins/taggers/apetags/ape_tagger.h"
#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/mp4tags/mp4_tagger.h"
#include "plugins/taggers/mpegtags/mpeg_audio.h"

int FuzzId3v2(const uint8_t* data, size_t size) {
    TmemorySource source(data, size);
    TbyteReader reader(source);
    TID3v2 tag;
    // Even sizes prefer TPE2; odd sizes do not.
    tag.SetPreferTPE2(size % 2 == 0);
    tag.ReadFrom(reader);
    TID3v1 v1;
    // ID3v1 is read through the same reader after ID3v2, so it starts with the window ID3v2 left
    // behind.
    v1.ReadFrom(reader);
    // Touch every value so that a bad one shows up.
    size_t total = size_t(tag.Title().size() + tag.Artist().size() + tag.Genre().size() +
                          tag.Comment().size() + tag.Link().size() + v1.Title().size());
    for (const TID3v2::TframeEntry& e : tag.FrameList())
        total += size_t(e.Name.toUtf8().size() + e.Value.toUtf8().size());
    // This returns 0 unless total happens to equal size_t(-1).
    return total == size_t(-1) ? 1 : 0;
}

int FuzzMpegFrames(const uint8_t* data, size_t size) {
    TmemorySource source(data, size);
    TbyteReader reader(source);
    TMPEGaudio audio;
    // Sizes not divisible by 3 use accurate VBR; the accuracy level is the size mod 256, from 0 to
    // 255.
    audio.SetUseAccurateVBR(size % 3 != 0);
    audio.SetAccuracyLevel(uint8_t(size % 256));
    audio.ReadFrom(reader);
    const double d = audio.Duration();
    // A negative duration reports 1.
    return d < 0 ? 1 : 0;
}

int FuzzMp4Atoms(const uint8_t* data, size_t size) {
    TmemorySource source(data, size);
    TbyteReader reader(source);
    // One tagger object is reused for every input the process runs.
    static Tmp4Tagger tagger;
    tagger.Info().ReadFrom(reader);
    // Odd sizes name the file .mp4; even sizes name it .m4a.
    tagger.Fill(size % 2 ? QStringLiteral("x.mp4") : QStringLiteral("x.m4a"));
    return tagger.Record().Duration < 0 ? 1 : 0;
}

int FuzzApeTag(const uint8_t* data, size_t size) {
    TmemorySource source(data, size);
    TbyteReader reader(source);
    static TapeTagger tagger;
    // Fill runs only when ReadFrom succeeds. The result is always 0, so only crashes and sanitizer
    // reports show up.
    if (tagger.File().ReadFrom(reader)) tagger.Fill(QStringLiteral("x.ape"));
    return 0;
}

const TfuzzHarness* FuzzHarnesses(size_t& count) {
    static const TfuzzHarness harnesses[] = {{"id3v2", &FuzzId3v2},
                                             {"mpeg", &FuzzMpegFrames},
                                             {"mp4", &FuzzMp4Atoms},
                                             {"ape", &FuzzApeTag}};
    // Four entries, in the order listed.
    count = sizeof(harnesses) / sizeof(harnesses[0]);
    return harnesses;
}
