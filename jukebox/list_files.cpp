/*
 * Thin wrappers over the tag list's own file methods; a missing file counts as success and leaves
 * List unchanged.
 */
#include "jukebox/list_files.h"

#include "foundation/services/utils.h"
#include "library/audio_tag_list.h"

bool JbLoadTagList(TaudioTagList& List, const QString& FileName, bool Append) {
    if (!SafeFileExists(FileName)) return true;
    return List.LoadFromFile(FileName, Append);
}

bool JbSaveTagList(TaudioTagList& List, const QString& FileName) {
    return List.SaveToFile(FileName);
}
