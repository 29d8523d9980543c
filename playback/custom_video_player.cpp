/*
 * Gives every video player the same parent-window tracking, an event holder that is forgotten once
 * freed, and four settings stored in one ini section. SetParentWindow and SetEvents only store
 * pointers; LoadSettings passes each value through the virtual setters, so a concrete player can
 * act on it.
 */
#include "playback/custom_video_player.h"

#include <QWidget>

#include "foundation/formats/ini_files.h"

void TcustomVideoPlayer::SetParentWindow(QWidget* Control) {
    FParentWindow = Control;
    // The QPointer turns null when the widget is destroyed; ParentWindow returns the typed pointer
    // only while this guard is still set.
    FParentGuard = Control;
}

QWidget* TcustomVideoPlayer::ParentWindow() const {
    return FParentGuard ? FParentWindow : nullptr;
}

void TcustomVideoPlayer::SetEvents(TvideoPlayerEvents* Holder) {
    // The previous holder is unlinked so neither side keeps a link to the other; setting the same
    // holder again leaves its link in place.
    if (FEvents && FEvents != Holder) RemoveFreeNotification(FEvents);
    FEvents = Holder;
    if (FEvents) FreeNotification(FEvents);
}

void TcustomVideoPlayer::Notification(TfreeNotifyComponent* AComponent) {
    if (AComponent == FEvents) FEvents = nullptr;
}

void TcustomVideoPlayer::LoadSettings(TMemIniFile& Ini, const QString& Section) {
    SetAutoFullScreen(Ini.ReadBool(Section, "AutoFullScreen", false));
    SetDoubleClickFullScreen(Ini.ReadBool(Section, "DoubleClickFullScreen", true));
    SetFullScreenMonitor(Ini.ReadInteger(Section, "FullScreenMonitor", 0));
    SetSoundCard(Ini.ReadString(Section, "VideoSoundCard", kDefaultSoundDevice));
}

void TcustomVideoPlayer::SaveSettings(TMemIniFile& Ini, const QString& Section) {
    Ini.WriteBool(Section, "AutoFullScreen", GetAutoFullScreen());
    Ini.WriteBool(Section, "DoubleClickFullScreen", FDoubleClickFullScreen);
    Ini.WriteInteger(Section, "FullScreenMonitor", GetFullScreenMonitor());
    Ini.WriteString(Section, "VideoSoundCard", FSoundCard);
}
