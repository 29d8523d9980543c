#pragma once
// TcustomVideoPlayer: the interface of one video output — a media pipeline
// with its video surface. It reports through a TvideoPlayerEvents holder.
#include <QPointer>
#include <QString>
#include <cstdint>

#include "playback/custom_player_types.h"

class QWidget;
class TMemIniFile;

class TcustomVideoPlayer : public TfreeNotifyComponent {
public:
    explicit TcustomVideoPlayer(TComponent* AOwner = nullptr) : TfreeNotifyComponent(AOwner) {}

    // Stores the output device name.
    virtual void SetSoundCard(const QString& Name) { FSoundCard = Name; }
    const QString& SoundCard() const { return FSoundCard; }
    virtual int GetFullScreenMonitor() = 0;
    // An index outside the monitors becomes 0.
    virtual void SetFullScreenMonitor(int Index) = 0;
    virtual bool GetHideWhenStopped() = 0;
    virtual bool GetAutoFullScreen() = 0;
    // True: the surface shows only while the pipeline is not stopped.
    virtual void SetHideWhenStopped(bool Value) = 0;
    // True: full screen is asked for whenever a file with a picture starts.
    virtual void SetAutoFullScreen(bool Value) = 0;
    virtual bool GetVisible() = 0;
    virtual void SetVisible(bool Value) = 0;
    // Stores the control (not owned; nullptr once the control is freed).
    virtual void SetParentWindow(QWidget* Control);
    QWidget* ParentWindow() const;
    // The pipeline exists with an audio output.
    virtual bool IsReady() = 0;
    // The file loaded, empty when none.
    virtual void GetFileName(QString& Name) = 0;
    // Stores the holder and asks to be told when it is freed.
    virtual void SetEvents(TvideoPlayerEvents* Holder);
    TvideoPlayerEvents* Events() const { return FEvents; }
    // Milliseconds.
    virtual int GetPosition() = 0;
    virtual void SetPosition(int ms) = 0;
    // Whole seconds times 1000.
    virtual int GetDuration() = 0;
    virtual double GetRate() = 0;
    virtual void SetRate(double Rate) = 0;
    virtual TmediaPlayState GetPlayState() = 0;
    // Prepares the file without starting it.
    virtual bool OpenFile(const QString& FileName) = 0;
    virtual uint8_t GetVolume() = 0;
    virtual void SetVolume(uint8_t Value) = 0;
    virtual void SetFullScreen(bool Value) = 0;
    virtual bool GetFullScreen() = 0;
    virtual bool Play() = 0;
    // Toggles between paused and playing.
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    virtual void Initialise() = 0;
    virtual void Uninitialise() = 0;
    virtual bool PlayFile(const QString& FileName) = 0;
    virtual void ShowFiltersWindow() {}
    // Section keys: AutoFullScreen, DoubleClickFullScreen, FullScreenMonitor,
    // VideoSoundCard.
    virtual void LoadSettings(TMemIniFile& Ini, const QString& Section);
    virtual void SaveSettings(TMemIniFile& Ini, const QString& Section);

    bool DoubleClickFullScreen() const { return FDoubleClickFullScreen; }
    virtual void SetDoubleClickFullScreen(bool Value) { FDoubleClickFullScreen = Value; }

protected:
    void Notification(TfreeNotifyComponent* AComponent) override;

private:
    TvideoPlayerEvents* FEvents = nullptr;
    bool FDoubleClickFullScreen = false;
    // The window, and a guard that turns null when the window is freed (the
    // guard is a QObject pointer so this library needs no widget code).
    QWidget* FParentWindow = nullptr;
    QPointer<QObject> FParentGuard;
    QString FSoundCard;
};
