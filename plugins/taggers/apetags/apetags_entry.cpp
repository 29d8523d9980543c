// The one export of tag_apetags.
#include "plugins/taggers/apetags/ape_tagger.h"

extern "C" __attribute__((visibility("default"))) TaggerRecord* GetTagger() {
    static TapeTagger plugin;
    return plugin.Install();
}
