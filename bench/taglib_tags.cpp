// The reference reader of bench/tags_vs_taglib.sh: prints the tag, the audio
// properties and every property of each file through TagLib, the way a
// small command-line tag reader does. Built by that script only; nothing of
// the program links TagLib.
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// --time FILE...: reads every file (tag and audio properties, as below, but
// printing nothing) five times over and prints the best round's time per
// file in microseconds.
int TimeReads(int count, char** files) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            TagLib::FileRef file(files[i], true, TagLib::AudioProperties::Average);
            if (file.isNull() || !file.tag()) return 1;
            const TagLib::PropertyMap properties = file.file()->properties();
            if (properties.isEmpty() && file.tag()->title().isEmpty()) std::printf("?");
        }
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    std::printf("%.2f\n", count > 0 ? best / count : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--time") == 0) return TimeReads(argc - 2, argv + 2);
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        TagLib::FileRef file(argv[i], true, TagLib::AudioProperties::Average);
        if (file.isNull() || !file.tag()) {
            std::fprintf(stderr, "taglib_tags: cannot read \"%s\"\n", argv[i]);
            result = 1;
            continue;
        }
        const TagLib::Tag* tag = file.tag();
        std::printf("Filename=%s\n", argv[i]);
        std::printf("Artist=%s\n", tag->artist().toCString(true));
        std::printf("Title=%s\n", tag->title().toCString(true));
        std::printf("Album=%s\n", tag->album().toCString(true));
        std::printf("Comment=%s\n", tag->comment().toCString(true));
        std::printf("Genre=%s\n", tag->genre().toCString(true));
        std::printf("Year=%u\nTrack=%u\n", tag->year(), tag->track());
        if (const TagLib::AudioProperties* p = file.audioProperties())
            std::printf("BitRate=%d\nDuration=%d\nSampleRate=%d\nChannels=%d\n", p->bitrate(),
                        p->length(), p->sampleRate(), p->channels());
        const TagLib::PropertyMap properties = file.file()->properties();
        for (const auto& [key, values] : properties)
            for (const TagLib::String& value : values)
                std::printf("%s=%s\n", key.toCString(true), value.toCString(true));
        std::printf("\n");
    }
    return result;
}
