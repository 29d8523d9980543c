#include "jukebox/list_files.h"

#include "foundation/utils.h"
#include "library/audio_tag_list.h"

bool JbLoadTagList(TaudioTagList& List, const QString& FileName, bool Append) {
    if (!SafeFileExists(FileName)) return true;
    (void)List;
    (void)Append;
    return false;
}

bool JbSaveTagList(TaudioTagList& List, const QString& FileName) {
    (void)List;
    (void)FileName;
    return false;
}
