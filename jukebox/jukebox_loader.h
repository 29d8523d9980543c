#pragma once
// TcustomJukeboxLoader runs the fixed start-up load of a library: the
// statistics and media lists, the global list with its indexes, the saved
// playlists, the jukebox's own lists, popularity, stations and rules.
#include "foundation/objects/component.h"
#include "playback/free_notify_component.h"

class TcustomlocalJukeboxList;

class TcustomJukeboxLoader : public TComponent {
public:
    explicit TcustomJukeboxLoader(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    TcustomlocalJukeboxList* JukeboxList() const { return FjukeboxList; }
    // Not owned; forgotten when the library is freed.
    void SetJukeboxList(TcustomlocalJukeboxList* Value);
    TNotifyEvent OnStartGlobalLoad;

    // Each step does nothing without a library.
    void LoadAll();

private:
    TfreeNotifyPointer<TcustomlocalJukeboxList> FjukeboxList;
};

class TlocalJukeboxLoader : public TcustomJukeboxLoader {
public:
    using TcustomJukeboxLoader::TcustomJukeboxLoader;
};
