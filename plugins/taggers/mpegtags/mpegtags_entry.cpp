// The one export of tag_mpegtags.
#include "plugins/taggers/mpegtags/mpeg_tagger.h"

extern "C" __attribute__((visibility("default"))) TaggerRecord* GetTagger() {
    static TmpegTagger plugin;
    return plugin.Install();
}
