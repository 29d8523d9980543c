/*
 * Plays media through an owned filter graph and shows pictures on a separate surface widget.
 * Playback, position, rate and volume calls go to the graph. Full-screen, visibility and click
 * settings go to the surface. Each surface call checks first whether the surface still exists,
 * since its parent widget may have deleted it. The graph's state, timer and end callbacks become
 * the player's own events. A flag set by Stop decides whether the next stopped state is reported.
 */
#include "playback/players/video_player.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "playback/players/gst_filter_graph.h"
#include "playback/players/video_surface.h"

// The graph callbacks are wired first. The surface starts with no parent and hidden, and is linked
// to the graph. Double-click full screen and hide-when-stopped are then turned on through the
// setters so both the player and the surface hold them.
TVideoPlayer::TVideoPlayer(TComponent* AOwner)
    : TcustomVideoPlayer(AOwner), FGraph(std::make_unique<TmyFilterGraph>()) {
    FGraph->OnStateChange = [this](TObject* s) { GraphStateChange(s); };
    FGraph->OnTimer = [this](TObject* s) { GraphTimer(s); };
    FGraph->OnComplete = [this](TObject* s) { GraphComplete(s); };
    FSurface = new TmyFilterGraphPanel(nullptr);
    FSurface->SetGraph(FGraph.get());
    FSurface->hide();
    SetDoubleClickFullScreen(true);
    SetHideWhenStopped(true);
}

// The surface is unlinked and deleted while the graph still exists, and only if no parent has
// already deleted it. The graph goes last.
TVideoPlayer::~TVideoPlayer() {
    if (FSurface) {
        FSurface->SetGraph(nullptr);
        delete FSurface.data();
    }
    FGraph.reset();
}

TmyFilterGraphPanel* TVideoPlayer::Surface() const {
    return FSurface.data();
}

// Any state other than stopped is always reported. Stopped is reported only after a Stop call. A
// stop from the end of a file is reported by GraphComplete instead. The flag is cleared on every
// state change, so one Stop allows one stopped report.
void TVideoPlayer::GraphStateChange(TObject*) {
    const TmediaPlayState state = GetPlayState();
    if ((FStopRequested || state != psStopped) && Events()) Events()->DoStateChange(this, state);
    FStopRequested = false;
}

void TVideoPlayer::GraphTimer(TObject*) {
    // A negative position or duration is clamped to 0 before the unsigned conversion, so it never
    // wraps to a huge number.
    if (Events())
        Events()->DoTimeChange(this, uint32_t(std::max(GetPosition(), 0)),
                               uint32_t(std::max(GetDuration(), 0)));
}

void TVideoPlayer::GraphComplete(TObject*) {
    if (Events()) Events()->DoPlaybackFinished(this);
    // The finished report comes before the state, and tests compare this exact order.
    if (Events()) Events()->DoStateChange(this, GetPlayState());
}

void TVideoPlayer::SetSoundCard(const QString& Name) {
    TcustomVideoPlayer::SetSoundCard(Name);
    FGraph->SetSoundCard(Name);
}

int TVideoPlayer::GetFullScreenMonitor() {
    return FSurface ? FSurface->FullScreenMonitor() : 0;
}

void TVideoPlayer::SetFullScreenMonitor(int Index) {
    if (FSurface) FSurface->SetFullScreenMonitor(Index);
}

bool TVideoPlayer::GetHideWhenStopped() {
    return FSurface && FSurface->HideWhenStopped();
}

bool TVideoPlayer::GetAutoFullScreen() {
    return FSurface && FSurface->AutoFullScreen();
}

void TVideoPlayer::SetHideWhenStopped(bool Value) {
    if (FSurface) FSurface->SetHideWhenStopped(Value);
}

void TVideoPlayer::SetAutoFullScreen(bool Value) {
    if (FSurface) FSurface->SetAutoFullScreen(Value);
}

bool TVideoPlayer::GetVisible() {
    return FSurface && !FSurface->isHidden();
}

void TVideoPlayer::SetVisible(bool Value) {
    if (FSurface) FSurface->setVisible(Value);
}

// The previous visibility is read first and restored after setParent, because Qt hides a widget
// when it is reparented. Hide-when-stopped is forced back on with every new parent.
void TVideoPlayer::SetParentWindow(QWidget* Control) {
    TcustomVideoPlayer::SetParentWindow(Control);
    if (!FSurface) return;
    const bool visible = !FSurface->isHidden();
    FSurface->setParent(Control);
    FSurface->SetHideWhenStopped(true);
    FSurface->setEnabled(true);
    FSurface->setVisible(visible);
}

bool TVideoPlayer::IsReady() {
    return FGraph->IsReady();
}

void TVideoPlayer::GetFileName(QString& Name) {
    Name = FGraph->LoadedFile();
}

int TVideoPlayer::GetPosition() {
    return FGraph->GetPositionMs();
}

void TVideoPlayer::SetPosition(int ms) {
    FGraph->SetPositionMs(ms);
}

int TVideoPlayer::GetDuration() {
    // Converting to int64_t drops any fraction of a second before the multiply, so 2.9 s would
    // give 2000 ms. The 64-bit product is capped at INT32_MAX so a very long duration never
    // overflows int.
    return int(std::min<int64_t>(int64_t(FGraph->GetDurationSeconds()) * 1000, INT32_MAX));
}

double TVideoPlayer::GetRate() {
    return FGraph->GetRate();
}

void TVideoPlayer::SetRate(double Rate) {
    FGraph->SetRate(Rate);
}

TmediaPlayState TVideoPlayer::GetPlayState() {
    return FGraph->GetState();
}

bool TVideoPlayer::OpenFile(const QString& FileName) {
    return FGraph->RenderFile(FileName);
}

uint8_t TVideoPlayer::GetVolume() {
    return FGraph->GetVolume();
}

void TVideoPlayer::SetVolume(uint8_t Value) {
    FGraph->SetVolume(Value);
}

void TVideoPlayer::SetFullScreen(bool Value) {
    if (FSurface) FSurface->SetFullScreen(Value);
}

bool TVideoPlayer::GetFullScreen() {
    return FSurface && FSurface->GetFullScreen();
}

bool TVideoPlayer::Play() {
    return FGraph->Play();
}

bool TVideoPlayer::Pause() {
    return FGraph->Pause();
}

bool TVideoPlayer::Stop() {
    // The flag must be set before the graph stops, so the state change that Stop causes gets
    // reported.
    FStopRequested = true;
    return FGraph->Stop();
}

bool TVideoPlayer::PlayFile(const QString& FileName) {
    return FGraph->PlayFile(FileName);
}

void TVideoPlayer::SetDoubleClickFullScreen(bool Value) {
    TcustomVideoPlayer::SetDoubleClickFullScreen(Value);
    if (FSurface) FSurface->SetDoubleClickFullScreen(Value);
}

std::unique_ptr<QDialog> TVideoPlayer::CreateFiltersWindow() {
    // The dialog is parented to the surface, which can be null. The returned unique_ptr owns it,
    // and the layout, list and button are its children. The object names "lbFilters" and
    // "btnClose" let callers find the widgets.
    auto window = std::make_unique<QDialog>(
        FSurface.data(), Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle("DirectShow Filters");
    window->resize(180, 200);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(window.get());
    list->setObjectName("lbFilters");
    for (int i = 0; i < FGraph->Filters().Count(); ++i)
        list->addItem(FGraph->Filters().Items(i)->Name());
    // Elements have no property pages of their own here: a double-click
    // on a line shows nothing.
    layout->addWidget(list);
    auto* bottom = new QWidget(window.get());
    bottom->setFixedHeight(31);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 3, 0, 3);
    auto* close = new QPushButton("&Close", bottom);
    close->setObjectName("btnClose");
    close->setFixedSize(75, 25);
    // Close accepts the dialog, which ends exec in ShowFiltersWindow.
    QObject::connect(close, &QPushButton::clicked, window.get(), &QDialog::accept);
    row->addStretch();
    row->addWidget(close);
    row->addStretch();
    layout->addWidget(bottom);
    return window;
}

void TVideoPlayer::ShowFiltersWindow() {
    std::unique_ptr<QDialog> window = CreateFiltersWindow();
    // exec runs the dialog modally. It is deleted when the pointer goes out of scope on return.
    window->exec();
}
