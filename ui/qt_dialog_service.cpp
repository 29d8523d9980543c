/*
 * Maps MB_-style message box flags onto QMessageBox. The icon bits pick the icon, and the type
 * bits pick a list of Qt buttons, each paired with the IDOK-style answer it returns. The pressed
 * button is mapped back through that list. Without a widget application, or off its thread,
 * nothing is shown and the text goes to the log. The other calls route through ShowMessageBox, and
 * InstallWidgetDialogService registers one static instance as the default service.
 */
#include "ui/qt_dialog_service.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <vector>

#include "platform/log.h"

namespace {

// A QMessageBox can only be shown by a widget application on its own thread.
bool CanShowWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Only the bits under MB_ICONMASK count; a value that matches no known icon gives a box without
// one.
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

// Only the bits under MB_TYPEMASK count; MB_OK and any unknown type fall to a lone OK that answers
// IDOK.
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

}  // namespace

void TqtDialogService::ShowMessage(const QString& Text) {
    ShowMessageBox(Text, QGuiApplication::applicationDisplayName(), MB_OK);
}

int TqtDialogService::ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags) {
    if (!CanShowWidgets()) {
        LogMessage("Message not shown (" + Caption + "): " + Text);
        return NegativeAnswer(Flags);
    }
    QMessageBox box(IconOf(Flags), Caption, Text);
    const std::vector<TbuttonAnswer> buttons = ButtonsOf(Flags);
    // The Qt buttons are combined into one flag set; Qt decides their order in the box.
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.Button;
    box.setStandardButtons(set);
    // exec() returns the standard button that was pressed; any value not in the list ends in the
    // negative answer.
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

IdialogService* InstallWidgetDialogService() {
    // A function-local static, so every call registers and returns the same object, which lives
    // until the program ends.
    static TqtDialogService service;
    SetDefaultDialogService(&service);
    return &service;
}
