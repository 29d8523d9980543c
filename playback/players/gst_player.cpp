/*
 * Turns each track the host asks for into one file played by the active TVideoPlayer component,
 * and turns that component's events back into the host's. Every play, file or stop request bumps
 * FRequests, and the value at the time of a request travels with it. TrackOpened counts failed
 * opens in a row and ends a failed track through Post, which runs the call from the event loop
 * only if no newer request has come. FBusy marks the span of PlayTrack so that GetPlayState
 * reports a play request meanwhile. The dialog reads its values from the bound video player and
 * writes them into every component.
 */
#include "playback/players/gst_player.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/lists/string_list.h"
#include "foundation/services/utils.h"
#include "library/audio_tag.h"
#include "library/tagger_lists_cover_art.h"
#include "playback/players/media_devices.h"
#include "playback/players/gst_support.h"
#include "playback/players/gst_filter_graph.h"
#include "playback/players/video_surface.h"
#include "playback/missing_files_log.h"
#include "playback/players/video_player.h"

namespace {

// Sets a flag for the life of the object.
class TbusyScope {
public:
    // Set on construction and cleared on destruction, so the flag drops on every way out of
    // PlayTrack, including the early return when the component is not ready.
    explicit TbusyScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TbusyScope() { FFlag = false; }

private:
    bool& FFlag;
};

}  // namespace

TdshowPlayer::TdshowPlayer(TComponent* AOwner)
    : TcustomMediaPlayer(AOwner), FPoster(std::make_unique<QObject>()) {
    // A single component at index 0, which also binds it as the video player.
    CreateSubPlayers(1);
    SetActiveSubPlayer(0);
}

TdshowPlayer::~TdshowPlayer() {
    // The poster goes first: Qt drops queued calls whose context object is gone, so no posted call
    // can reach a player being destroyed. The video player is unbound before its components are
    // freed.
    FPoster.reset();
    FCurrentTrack.reset();
    SetVideoPlayer(nullptr);
    FComponents.clear();
}

TVideoPlayer* TdshowPlayer::GetSubPlayer(int Index) const {
    if (Index < 0 || Index >= SubPlayerCount()) return nullptr;
    return FComponents[size_t(Index)].get();
}

void TdshowPlayer::CreateSubPlayers(int Count) {
    if (Count <= 0) return;
    // Built first: a failure leaves the old components in place.
    std::vector<std::unique_ptr<TVideoPlayer>> components;
    components.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        auto component = std::make_unique<TVideoPlayer>();
        component->Graph()->SetIgnoreCDGCompanion(FIgnoreCDGCompanion);
        components.push_back(std::move(component));
    }
    // The old components are destroyed when the local vector leaves scope.
    FComponents.swap(components);
}

void TdshowPlayer::SetActiveSubPlayer(int Index) {
    // Two slots wrap around: -1 becomes 1 and 2 becomes 0. With a single component, index 1 finds
    // nothing, and GetActiveSubPlayer falls back to 0.
    if (Index < 0)
        Index = 1;
    else if (Index > 1)
        Index = 0;
    FActiveIndex = Index;
    SetVideoPlayer(GetActiveSubPlayer());
}

TVideoPlayer* TdshowPlayer::GetActiveSubPlayer() {
    if (TVideoPlayer* component = GetSubPlayer(FActiveIndex)) return component;
    FActiveIndex = 0;
    return GetSubPlayer(0);
}

void TdshowPlayer::SetIgnoreCDGCompanion(bool Value) {
    FIgnoreCDGCompanion = Value;
    for (auto& c : FComponents) c->Graph()->SetIgnoreCDGCompanion(Value);
}

void TdshowPlayer::VideoPlaybackFinished(TObject* Sender) {
    // A copy of the pointer, so the track reported stays alive even if a handler replaces
    // FCurrentTrack.
    const TaudioTagPtr track = FCurrentTrack;
    DoPlaybackFinished(track);
    TcustomMediaPlayer::VideoPlaybackFinished(Sender);
}

void TdshowPlayer::VideoStateChange(TObject* Sender, TmediaPlayState State) {
    DoStateChange(State);
    TcustomMediaPlayer::VideoStateChange(Sender, State);
}

void TdshowPlayer::VideoTimeChange(TObject* Sender, uint32_t msPos, uint32_t msLength) {
    DoTimeChange(msPos, msLength);
    TcustomMediaPlayer::VideoTimeChange(Sender, msPos, msLength);
}

bool TdshowPlayer::IsReady() {
    TVideoPlayer* component = GetActiveSubPlayer();
    return component && component->IsReady();
}

TmediaPlayState TdshowPlayer::GetPlayState() {
    // While PlayTrack runs, handlers it calls see a play request rather than the component's
    // state, which is still changing.
    if (FBusy) return psPlayRequested;
    TVideoPlayer* component = GetActiveSubPlayer();
    return component ? component->GetPlayState() : psStopped;
}

bool TdshowPlayer::ReportIfMissing(const TaudioTagPtr& Track) {
    if (!Track) return false;
    const QString file = Track->Filename();
    // A URI is never reported missing; only a local name that does not exist is. True means it was
    // reported.
    if (IsMediaUri(file) || SafeFileExists(file)) return false;
    LogMissingFile(DataFolder(), "Player: " + file);
    DoFileNotFound(Track);
    return true;
}

void TdshowPlayer::TrackOpened(bool Played, const TaudioTagPtr& Track, uint64_t Request) {
    if (Request != FRequests) return;  // the host asked for another meanwhile
    if (Played) {
        FFailures = 0;
        return;
    }
    // With kFailuresBeforeStop at 10, failures 1 to 9 each post a finish, so the host asks for the
    // next track. The tenth makes the count 10, which is not below 10, so the player stops
    // instead.
    if (++FFailures < kFailuresBeforeStop) {
        Post(Request, [this, Track] { DoPlaybackFinished(Track); });
        return;
    }
    FFailures = 0;
    if (TVideoPlayer* component = GetActiveSubPlayer())
        component->Graph()->Error(
            QString("Playback stopped: %1 files in a row could not be played.")
                .arg(kFailuresBeforeStop));
    // Stops through PlayTrack(nullptr), which raises OnPlaybackStart of none. Posted with the same
    // request, so a track chosen meanwhile is not stopped.
    Post(Request, [this] { PlayTrack(nullptr); });
}

void TdshowPlayer::Post(uint64_t Request, std::function<void()> Call) {
    QMetaObject::invokeMethod(
        FPoster.get(),
        [this, Request, Call = std::move(Call)] {
            // FRequests is read when the call runs, not when it is posted: any later track, file
            // or Stop makes Request stale, and the call is skipped.
            if (Request == FRequests) Call();
        },
        Qt::QueuedConnection);
}

void TdshowPlayer::PlayTrack(const TaudioTagPtr& Track) {
    TbusyScope busy(FBusy);
    // Read before the new file is opened and put back after it, so the track keeps the volume in
    // effect before it.
    const uint8_t volume = GetVolume();
    if (!IsReady()) return;
    TVideoPlayer* component = GetActiveSubPlayer();
    // Taken before anything that can run a handler, so TrackOpened and the posted calls can tell
    // whether a handler asked for something else meanwhile.
    const uint64_t request = ++FRequests;
    FCurrentFailed = false;
    if (Track) {
        FCurrentTrack.reset();
        // The player keeps its own copy of the tag, so the host's tag can change without affecting
        // the current track.
        const TaudioTagPtr current = Track->Clone();
        FCurrentTrack = current;
        const bool played = component->PlayFile(current->Filename());
        FFileName = current->Filename();
        FCurrentFailed = !played;
        // Raised even when the open failed, so the host always sees a start before any
        // file-not-found or finish.
        DoPlaybackStart(current);
        SetVolume(volume);
        ReportIfMissing(current);
        TrackOpened(played, current, request);
    } else {
        // A null track means stop: the current track and file name are cleared, and the host gets
        // a start of none.
        FCurrentTrack.reset();
        FFileName.clear();
        component->Stop();
        DoPlaybackStart(nullptr);
    }
}

int TdshowPlayer::GetPosition() {
    TVideoPlayer* component = GetActiveSubPlayer();
    return component ? component->GetPosition() : 0;
}

void TdshowPlayer::SetPosition(int ms) {
    if (TVideoPlayer* component = GetActiveSubPlayer()) component->SetPosition(ms);
}

uint8_t TdshowPlayer::GetVolume() {
    TVideoPlayer* component = GetActiveSubPlayer();
    return component ? component->GetVolume() : 0;
}

void TdshowPlayer::SetVolume(uint8_t Value) {
    TcustomMediaPlayer::SetVolume(Value);
    if (TVideoPlayer* component = GetActiveSubPlayer()) component->SetVolume(Value);
}

void TdshowPlayer::Play() {
    // Paused resumes the component, and stopped asks the host for a track through Next. Any other
    // state, including a play request in progress, does nothing.
    const TmediaPlayState state = GetPlayState();
    if (state == psPaused) {
        if (TVideoPlayer* component = GetActiveSubPlayer()) component->Play();
    } else if (state == psStopped) {
        Next();
    }
}

void TdshowPlayer::Stop() {
    ++FRequests;  // a failed track no longer ends by itself
    if (TVideoPlayer* component = GetActiveSubPlayer()) component->Stop();
}

void TdshowPlayer::Pause() {
    // Unlike the other controls, this pauses every component, not just the active one.
    for (auto& c : FComponents) c->Pause();
}

void TdshowPlayer::Next() {
    TaudioTagPtr track;
    DoGetNextTrack(track);
    PlayTrack(track);
}

void TdshowPlayer::PlayFile(const QString& FileName) {
    // Stop also bumps FRequests, so a posted end of the previous track is dropped. The request
    // taken below is a second, newer one.
    Stop();
    FCurrentTrack.reset();
    FFileName.clear();
    // A file played directly has no library tag, so a bare URL-type tag carries the name for the
    // finish and missing-file events.
    auto track = std::make_shared<TaudioTag>();
    track->SetMediaType(mtURL);
    track->SetFilename(FileName);
    FCurrentTrack = track;
    FFileName = FileName;
    SetLastFile(FileName);
    const uint64_t request = ++FRequests;
    TVideoPlayer* component = GetActiveSubPlayer();
    const bool played = component && component->PlayFile(FileName);
    FCurrentFailed = !played;
    DoPlaybackStart(nullptr);
    ReportIfMissing(track);
    TrackOpened(played, track, request);
}

void TdshowPlayer::Configure() {
    TfrmDShowPlayer form(this);
    form.exec();
}

void TdshowPlayer::LoadSettings(TMemIniFile& Ini, const QString& Section) {
    TcustomMediaPlayer::LoadSettings(Ini, Section);
    // Settings are loaded into every component but saved only from the active one; the components
    // are expected to share the same values.
    for (auto& c : FComponents) c->LoadSettings(Ini, Section);
}

void TdshowPlayer::SaveSettings(TMemIniFile& Ini, const QString& Section) {
    TcustomMediaPlayer::SaveSettings(Ini, Section);
    if (TVideoPlayer* component = GetActiveSubPlayer()) component->SaveSettings(Ini, Section);
}

void TdshowPlayer::Initialise(QWidget* AppWindow) {
    TcustomMediaPlayer::Initialise(AppWindow);
    for (auto& c : FComponents) c->Initialise();
}

void TdshowPlayer::Uninitialise() {
    TcustomMediaPlayer::Uninitialise();
    if (TVideoPlayer* component = GetActiveSubPlayer()) component->Uninitialise();
}

// ---- TfrmDShowPlayer --------------------------------------------------------

TfrmDShowPlayer::TfrmDShowPlayer(TdshowPlayer* Player, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FPlayer(Player) {
    setObjectName("frmDShowPlayer");
    setWindowTitle("DirectShow Configuration");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Settings", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Full Screen Monitor:", group), 0, 0);
    FMonitors = new QComboBox(group);
    FMonitors->setObjectName("cbMonitors");
    grid->addWidget(FMonitors, 0, 1);
    FAutoFullScreen = new QCheckBox("Auto Full Screen", group);
    FAutoFullScreen->setObjectName("cbAutoFullScreen");
    grid->addWidget(FAutoFullScreen, 1, 1);
    grid->addWidget(new QLabel("Sound Card (Driver):", group), 2, 0);
    FSoundCards = new QComboBox(group);
    FSoundCards->setObjectName("cbSoundCards");
    grid->addWidget(FSoundCards, 2, 1);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("btnCancel");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TStringList lines;
    ListMonitors(lines);
    // ListAudioRenderers is given the same list after the monitors; it is expected to refill it,
    // not append to it.
    for (int i = 0; i < lines.Count(); ++i) FMonitors->addItem(lines[i]);
    ListAudioRenderers(lines);
    for (int i = 0; i < lines.Count(); ++i) FSoundCards->addItem(lines[i]);
    TcustomVideoPlayer* video = FPlayer ? FPlayer->VideoPlayer() : nullptr;
    if (!video) return;
    FAutoFullScreen->setChecked(video->GetAutoFullScreen());
    const int monitor = video->GetFullScreenMonitor();
    // A stored monitor outside the list (for example 3 with two monitors) selects the first one.
    FMonitors->setCurrentIndex(monitor >= 0 && monitor < FMonitors->count() ? monitor : 0);
    int card = -1;
    for (int i = 0; i < FSoundCards->count(); ++i)
        if (FSoundCards->itemText(i) == video->SoundCard()) {
            card = i;
            break;
        }
    // -1 leaves no sound card selected when the stored name is not among the current devices.
    FSoundCards->setCurrentIndex(card);
}

void TfrmDShowPlayer::Apply() {
    if (!FPlayer) return;
    for (int i = 0; i < FPlayer->SubPlayerCount(); ++i) {
        TVideoPlayer* component = FPlayer->GetSubPlayer(i);
        component->SetAutoFullScreen(FAutoFullScreen->isChecked());
        // The monitor is only written where the surface does not use a full-screen rectangle of
        // its own.
        if (!component->Surface() || !component->Surface()->UseFullScreenRect())
            component->SetFullScreenMonitor(FMonitors->currentIndex());
        component->SetSoundCard(FSoundCards->currentText());
    }
}

bool TdshowPlayer::GetCoverArt(const QString& Folder, QImage& Picture, QString& FileName,
                               const TcoverArtMaskList* MaskList, bool SkipTrackFolder,
                               bool UseEmbedded) {
    // Cleared first, so a false result always leaves an empty file name.
    FileName.clear();
    if (!FCurrentTrack) return false;
    return LoadCoverArt(*FCurrentTrack, Folder, Picture, FileName, MaskList, SkipTrackFolder,
                        CoverArtUseFolderDefault(), UseEmbedded);
}
