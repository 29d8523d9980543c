#pragma once
// The jukebox engine's one door to the stored forms of its lists: tag-list
// files of single lists. Each reader reads nothing from a missing file.
#include <QString>

class TaudioTagList;

// Reads a tag-list file into List (replacing its tags unless Append). True
// when the file is missing or was read whole.
bool JbLoadTagList(TaudioTagList& List, const QString& FileName, bool Append = false);
// Writes List as a tag-list file through a temporary file; false on failure.
bool JbSaveTagList(TaudioTagList& List, const QString& FileName);
