// The message boxes of a widget application: the Qt service installed as the
// default, and the buttons pressed mapped to the system's answers.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/dialog_service.h"
#include "ui/qt_dialog_service.h"

namespace {

TEST(DialogServiceInstall, NullRestoresTheQtService) {
    IdialogService* installed = InstallWidgetDialogService();
    TrecordingDialogService r;
    IdialogService* qt = SetDialogService(&r);
    EXPECT_EQ(qt, installed);
    EXPECT_EQ(DialogService(), &r);
    EXPECT_EQ(SetDialogService(nullptr), &r);
    EXPECT_EQ(DialogService(), qt);
    EXPECT_NE(dynamic_cast<TqtDialogService*>(qt), nullptr);
    EXPECT_EQ(InstallWidgetDialogService(), qt);  // one service, installed again
}

// Presses a button of the message box once it is up.
void PressWhenShown(QMessageBox::StandardButton button) {
    QTimer::singleShot(10, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return PressWhenShown(button);
        box->button(button)->click();
    });
}

TEST(QtDialogService, MapsButtonsToAnswers) {
    TqtDialogService qt;
    PressWhenShown(QMessageBox::No);
    EXPECT_EQ(qt.ShowMessageBox("Save?", "Editor", MB_YESNOCANCEL), IDNO);
    PressWhenShown(QMessageBox::Retry);
    EXPECT_EQ(qt.ShowMessageBox("Again?", "Disk", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
    PressWhenShown(QMessageBox::Yes);
    EXPECT_TRUE(qt.Confirm("Sure?", "Queue"));
}

}  // namespace
