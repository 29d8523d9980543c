#pragma once
// TqtDialogService and InstallWidgetDialogService: the message boxes of a
// widget application behind the dialog service of platform/dialog_service.h.
#include "platform/dialog_service.h"

// Shows QMessageBox dialogs. Without a widget application object, or off the
// GUI thread, it logs the text and answers with the negative result.
class TqtDialogService : public IdialogService {
public:
    void ShowMessage(const QString& Text) override;
    int ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags) override;
    bool Confirm(const QString& Text, const QString& Caption) override;
    void ShowError(const QString& Text, const QString& Caption) override;
};

// Makes the process-wide TqtDialogService the default dialog service (what
// DialogService() gives while no other service is installed). The program
// calls it once its QApplication exists. Returns the Qt service.
IdialogService* InstallWidgetDialogService();
