#pragma once
// Power management and the screen-saver hold, each behind an interface with
// one replaceable process-wide instance (tests install fakes). The real ones
// talk to logind and to the desktop's ScreenSaver service over D-Bus.
#include <QString>
#include <cstdint>

class IpowerControl {
  public:
    virtual ~IpowerControl() = default;
    // Each returns true when the request was accepted; otherwise false with
    // the reason in Error.
    virtual bool PowerOff(QString& Error) = 0;
    virtual bool Suspend(QString& Error) = 0;
    virtual bool Hibernate(QString& Error) = 0;
};

// org.freedesktop.login1 Manager on the system bus, without interactive
// authorisation.
class TlogindPowerControl : public IpowerControl {
  public:
    bool PowerOff(QString& Error) override;
    bool Suspend(QString& Error) override;
    bool Hibernate(QString& Error) override;

  private:
    bool Call(const char* method, QString& Error);
};

// The process-wide instance (a TlogindPowerControl until replaced).
IpowerControl* PowerControl();
// Installs Control (not owned; nullptr restores logind); returns the previous.
IpowerControl* SetPowerControl(IpowerControl* Control);

// Powers the machine off. Message: "Shutdown Initiated", or
// "Shutdown failed with " + the reason. Returns whether it was accepted.
bool ShutdownWindows(QString& Message);

class IscreenSaverInhibitor {
  public:
    virtual ~IscreenSaverInhibitor() = default;
    // Holds the screen saver off until UnInhibit; false when that is not
    // possible here. Repeated calls keep one hold.
    virtual bool Inhibit(const QString& Reason) = 0;
    virtual void UnInhibit() = 0;
    virtual bool Inhibited() const = 0;
};

// org.freedesktop.ScreenSaver on the session bus. Without a session bus or
// the service it fails quietly (Inhibit returns false).
class TfreedesktopScreenSaverInhibitor : public IscreenSaverInhibitor {
  public:
    bool Inhibit(const QString& Reason) override;
    void UnInhibit() override;
    bool Inhibited() const override { return FCookie != 0; }

  private:
    uint32_t FCookie = 0;
};

IscreenSaverInhibitor* ScreenSaverInhibitor();
IscreenSaverInhibitor* SetScreenSaverInhibitor(IscreenSaverInhibitor* Inhibitor);
