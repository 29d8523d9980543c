#include "platform/dialog_service.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <atomic>

#include "platform/log.h"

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

// A QMessageBox can only be shown by a widget application on its own thread.
bool CanShowWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

QMessageBox::Icon IconOf(uint32_t Flags) {
    switch (Flags & MB_ICONMASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

struct TbuttonAnswer {
    QMessageBox::StandardButton Button;
    int Answer;
};

std::vector<TbuttonAnswer> ButtonsOf(uint32_t Flags) {
    switch (Flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES},
                    {QMessageBox::No, IDNO},
                    {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default:
            return {{QMessageBox::Ok, IDOK}};
    }
}

void LogUnshown(const QString& Caption, const QString& Text) {
    LogMessage("Message not shown (" + Caption + "): " + Text);
}

TqtDialogService& QtService() {
    static TqtDialogService service;
    return service;
}

std::atomic<IdialogService*>& Current() {
    static std::atomic<IdialogService*> current{nullptr};
    return current;
}

bool OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void TqtDialogService::ShowMessage(const QString& Text) {
    ShowMessageBox(Text, QGuiApplication::applicationDisplayName(), MB_OK);
}

int TqtDialogService::ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags) {
    if (!CanShowWidgets()) {
        LogUnshown(Caption, Text);
        return NegativeAnswer(Flags);
    }
    QMessageBox box(IconOf(Flags), Caption, Text);
    const std::vector<TbuttonAnswer> buttons = ButtonsOf(Flags);
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.Button;
    box.setStandardButtons(set);
    const int pressed = box.exec();
    for (const auto& b : buttons)
        if (pressed == b.Button) return b.Answer;
    return NegativeAnswer(Flags);
}

bool TqtDialogService::Confirm(const QString& Text, const QString& Caption) {
    return ShowMessageBox(Text, Caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TqtDialogService::ShowError(const QString& Text, const QString& Caption) {
    ShowMessageBox(Text, Caption, MB_OK | MB_ICONERROR);
}

void TrecordingDialogService::ShowMessage(const QString& Text) {
    FEntries.push_back({Tkind::Message, QGuiApplication::applicationDisplayName(), Text, MB_OK});
}

int TrecordingDialogService::ShowMessageBox(const QString& Text, const QString& Caption,
                                            uint32_t Flags) {
    FEntries.push_back({Tkind::MessageBox, Caption, Text, Flags});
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
    return s ? s : &QtService();
}

IdialogService* SetDialogService(IdialogService* Service) {
    IdialogService* old = Current().exchange(Service);
    return old ? old : &QtService();
}

void ShowMessage(const QString& Text) {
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
    ShowError(Context + ":\r\n\r\n" + QString::fromUtf8(E.what()), "Application Error");
}
