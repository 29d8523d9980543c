/*
 * Routes every message box through a replaceable service held in two atomic pointers: Current, set
 * by SetDialogService, and Default, set by SetDefaultDialogService, with a function-local logging
 * service as the last fallback. DialogService tries Current, then Default, then the logger. The
 * free functions first check for the GUI thread; on any other thread they log the text and return
 * the same negative answer the logging service gives. The recording service appends each call to
 * its entries and answers with preset values.
 */
#include "platform/dialog_service.h"

#include <QGuiApplication>
#include <QThread>
#include <atomic>

#include "platform/log.h"

// Only the button bits count: MB_YESNO | MB_ICONQUESTION (0x24) masks to MB_YESNO and gives IDNO.
// The OK-cancel, yes-no-cancel and retry-cancel styles fall to IDCANCEL.
int NegativeAnswer(uint32_t Flags) {
    switch (Flags & MB_TYPEMASK) {
        case MB_OK:
            return IDOK;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNO:
            return IDNO;
        default:
            return IDCANCEL;
    }
}

namespace {

void LogUnshown(const QString& Caption, const QString& Text) {
    LogMessage("Message not shown (" + Caption + "): " + Text);
}

TloggingDialogService& LoggingService() {
    static TloggingDialogService service;
    return service;
}

// Function-local statics are made on first use; being atomic, the pointer can be swapped on one
// thread while another reads it without a torn value.
std::atomic<IdialogService*>& Default() {
    static std::atomic<IdialogService*> service{nullptr};
    return service;
}

IdialogService* DefaultService() {
    IdialogService* s = Default().load();
    return s ? s : &LoggingService();
}

std::atomic<IdialogService*>& Current() {
    static std::atomic<IdialogService*> current{nullptr};
    return current;
}

// False before an application object exists and on every thread but the application's, which sends
// the free functions down the log path.
bool OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void TloggingDialogService::ShowMessage(const QString& Text) {
    LogUnshown(QGuiApplication::applicationDisplayName(), Text);
}

int TloggingDialogService::ShowMessageBox(const QString& Text, const QString& Caption,
                                          uint32_t Flags) {
    LogUnshown(Caption, Text);
    return NegativeAnswer(Flags);
}

bool TloggingDialogService::Confirm(const QString& Text, const QString& Caption) {
    LogUnshown(Caption, Text);
    return false;
}

void TloggingDialogService::ShowError(const QString& Text, const QString& Caption) {
    LogUnshown(Caption, Text);
}

void TrecordingDialogService::ShowMessage(const QString& Text) {
    FEntries.push_back({Tkind::Message, QGuiApplication::applicationDisplayName(), Text, MB_OK});
}

int TrecordingDialogService::ShowMessageBox(const QString& Text, const QString& Caption,
                                            uint32_t Flags) {
    FEntries.push_back({Tkind::MessageBox, Caption, Text, Flags});
    // A preset answer of 0 means none was set.
    return FAnswer ? FAnswer : NegativeAnswer(Flags);
}

bool TrecordingDialogService::Confirm(const QString& Text, const QString& Caption) {
    FEntries.push_back({Tkind::Confirm, Caption, Text, MB_YESNO | MB_ICONQUESTION});
    return FConfirmAnswer;
}

void TrecordingDialogService::ShowError(const QString& Text, const QString& Caption) {
    FEntries.push_back({Tkind::Error, Caption, Text, MB_OK | MB_ICONERROR});
}

IdialogService* DialogService() {
    IdialogService* s = Current().load();
    return s ? s : DefaultService();
}

IdialogService* SetDialogService(IdialogService* Service) {
    // With nothing installed, the default is reported as the previous service. Passing that result
    // back therefore installs that default explicitly, so a later SetDefaultDialogService no
    // longer shows through.
    IdialogService* old = Current().exchange(Service);
    return old ? old : DefaultService();
}

IdialogService* SetDefaultDialogService(IdialogService* Service) {
    IdialogService* old = Default().exchange(Service);
    return old ? old : &LoggingService();
}

void ShowMessage(const QString& Text) {
    // Returning the void call keeps the log path to one line.
    if (!OnGuiThread()) return LogUnshown(QGuiApplication::applicationDisplayName(), Text);
    DialogService()->ShowMessage(Text);
}

int ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags) {
    if (!OnGuiThread()) {
        LogUnshown(Caption, Text);
        return NegativeAnswer(Flags);
    }
    return DialogService()->ShowMessageBox(Text, Caption, Flags);
}

bool Confirm(const QString& Text, const QString& Caption) {
    if (!OnGuiThread()) {
        LogUnshown(Caption, Text);
        return false;
    }
    return DialogService()->Confirm(Text, Caption);
}

void ShowError(const QString& Text, const QString& Caption) {
    if (!OnGuiThread()) return LogUnshown(Caption, Text);
    DialogService()->ShowError(Text, Caption);
}

void ShowApplicationError(const std::exception& E, const QString& Context) {
    // Context "Saving" with a message of "disk full" gives "Saving:\r\n\r\ndisk full".
    ShowError(Context + ":\r\n\r\n" + QString::fromUtf8(E.what()), "Application Error");
}
