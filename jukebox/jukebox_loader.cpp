/*
 * Drives the library's start-up load in a fixed order. The media lists load while database use is
 * suppressed, and the jukebox activates its pending playlist before it loads its playlist, stacker
 * and queue.
 */
#include "jukebox/jukebox_loader.h"

#include "jukebox/local_jukebox_list.h"

void TcustomJukeboxLoader::SetJukeboxList(TcustomlocalJukeboxList* Value) {
    FjukeboxList = Value;
}

void TcustomJukeboxLoader::LoadAll() {
    // The start event fires even when no library is set.
    if (OnStartGlobalLoad) OnStartGlobalLoad(this);
    TcustomlocalJukeboxList* library = FjukeboxList;
    if (!library) return;
    library->SetSuppressDatabase(true);
    library->LoadStatistics();
    if (library->GetVideoSupport()) {
        library->LoadVideoList();
        library->LoadVideoClipList();
        library->LoadKaraokeList();
    }
    library->SetSuppressDatabase(false);
    library->LoadLists();
    library->LoadSlideShowImages();
    library->LoadPlaylists();
    if (TlocalJukebox* jukebox = library->Jukebox()) {
        jukebox->ActivatePendingPlaylist();
        jukebox->LoadPlaylist();
        jukebox->LoadStacker();
        jukebox->LoadQueue();
    }
    library->LoadPopularity();
    library->LoadURLs();
    library->LoadRules();
}
