/*
 * Controls power and inhibits the screen saver over D-Bus. The default power control calls the
 * logind manager on the system bus, and the default inhibitor calls the freedesktop ScreenSaver
 * service on the session bus. Each default is a function-local static behind an atomic override
 * pointer. The accessors return the override when one is set and the default otherwise. The
 * setters return the previous one, or the default when none was set, so a test can put it back;
 * passing nullptr restores the default.
 */
#include "platform/power.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <atomic>

namespace {

constexpr int kDbusTimeoutMs = 5000;

TlogindPowerControl& Logind() {
    static TlogindPowerControl control;
    return control;
}
std::atomic<IpowerControl*>& CurrentPower() {
    static std::atomic<IpowerControl*> current{nullptr};
    return current;
}

TfreedesktopScreenSaverInhibitor& Freedesktop() {
    static TfreedesktopScreenSaverInhibitor inhibitor;
    return inhibitor;
}
std::atomic<IscreenSaverInhibitor*>& CurrentInhibitor() {
    static std::atomic<IscreenSaverInhibitor*> current{nullptr};
    return current;
}

}  // namespace

namespace {
// One blocking call with a bounded wait; false with the reason on failure.
bool CallBus(QDBusConnection& bus, QDBusMessage call, QDBusMessage& reply, QString& Error) {
    // Blocks the calling thread for at most kDbusTimeoutMs. The error text prefers the error
    // message, then the error name, then "no reply".
    reply = bus.call(call, QDBus::Block, kDbusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Error = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        if (Error.isEmpty()) Error = "no reply";
        return false;
    }
    return true;
}
}  // namespace

bool TlogindPowerControl::Call(const char* method, QString& Error) {
    // The system bus is looked up on every call, and a missing bus is reported with its last
    // error.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        Error = "no system bus: " + bus.lastError().message();
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", method);
    call << false;  // not interactive
    QDBusMessage reply;
    return CallBus(bus, call, reply, Error);
}

bool TlogindPowerControl::PowerOff(QString& Error) {
    return Call("PowerOff", Error);
}
bool TlogindPowerControl::Suspend(QString& Error) {
    return Call("Suspend", Error);
}
bool TlogindPowerControl::Hibernate(QString& Error) {
    return Call("Hibernate", Error);
}

IpowerControl* PowerControl() {
    IpowerControl* c = CurrentPower().load();
    return c ? c : &Logind();
}

IpowerControl* SetPowerControl(IpowerControl* Control) {
    IpowerControl* old = CurrentPower().exchange(Control);
    return old ? old : &Logind();
}

bool ShutdownWindows(QString& Message) {
    QString error;
    const bool ok = PowerControl()->PowerOff(error);
    // Both outcomes get a message; on failure it is "Shutdown failed with " followed by the reason
    // CallBus gave.
    Message = ok ? QString("Shutdown Initiated") : "Shutdown failed with " + error;
    return ok;
}

namespace {
QDBusMessage ScreenSaverCall(const char* method) {
    return QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver",
                                          "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver", method);
}
}  // namespace

bool TfreedesktopScreenSaverInhibitor::Inhibit(const QString& Reason) {
    // A held cookie means the inhibition is already active, so repeated calls do not stack.
    if (FCookie) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = ScreenSaverCall("Inhibit");
    call << QGuiApplication::applicationDisplayName() << Reason;
    QDBusMessage reply;
    QString error;
    if (!CallBus(bus, call, reply, error) || reply.arguments().isEmpty()) return false;
    // A cookie of 0 counts as failure and leaves the inhibitor inactive.
    FCookie = reply.arguments().constFirst().toUInt();
    return FCookie != 0;
}

void TfreedesktopScreenSaverInhibitor::UnInhibit() {
    if (!FCookie) return;
    const uint32_t cookie = FCookie;
    // The cookie is cleared before the call, so the inhibitor forgets it even when the bus is gone
    // or the call fails, and the next Inhibit asks for a new one.
    FCookie = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = ScreenSaverCall("UnInhibit");
    call << cookie;
    QDBusMessage reply;
    QString error;
    CallBus(bus, call, reply, error);
}

IscreenSaverInhibitor* ScreenSaverInhibitor() {
    IscreenSaverInhibitor* i = CurrentInhibitor().load();
    return i ? i : &Freedesktop();
}

IscreenSaverInhibitor* SetScreenSaverInhibitor(IscreenSaverInhibitor* Inhibitor) {
    IscreenSaverInhibitor* old = CurrentInhibitor().exchange(Inhibitor);
    return old ? old : &Freedesktop();
}
