// The one export of tag_mp4tags.
#include "plugins/taggers/mp4tags/mp4_tagger.h"

extern "C" __attribute__((visibility("default"))) TaggerRecord* GetTagger() {
    static Tmp4Tagger plugin;
    return plugin.Install();
}
