#pragma once
// Message boxes go through one replaceable service. Without widgets the
// default service logs; a widget program makes the Qt one the default
// (InstallWidgetDialogService, ui/qt_dialog_service.h); tests install a
// recorder. The free functions below are what the system calls; from any
// thread but the GUI thread they log the text and answer with the negative
// result, never showing anything.
#include <QString>
#include <cstdint>
#include <exception>
#include <vector>

// Message-box styles (buttons | icon) and answers, with the system's numbers.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_OKCANCEL = 0x01;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x02;
constexpr uint32_t MB_YESNOCANCEL = 0x03;
constexpr uint32_t MB_YESNO = 0x04;
constexpr uint32_t MB_RETRYCANCEL = 0x05;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_TYPEMASK = 0x0F;
constexpr uint32_t MB_ICONMASK = 0xF0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The answer of a box of this style closed without a choice.
int NegativeAnswer(uint32_t Flags);

class IdialogService {
  public:
    virtual ~IdialogService() = default;
    // An information box captioned with the application title.
    virtual void ShowMessage(const QString& Text) = 0;
    // Returns the button pressed (IDOK ...).
    virtual int ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags) = 0;
    // A yes/no question; true for yes.
    virtual bool Confirm(const QString& Text, const QString& Caption) = 0;
    virtual void ShowError(const QString& Text, const QString& Caption) = 0;
};

// Shows nothing: logs each text and answers with the negative result. The
// default while no widget service is installed.
class TloggingDialogService : public IdialogService {
  public:
    void ShowMessage(const QString& Text) override;
    int ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags) override;
    bool Confirm(const QString& Text, const QString& Caption) override;
    void ShowError(const QString& Text, const QString& Caption) override;
};

// Records what would have been shown and answers with preset results.
class TrecordingDialogService : public IdialogService {
  public:
    enum class Tkind { Message, MessageBox, Confirm, Error };
    struct Tentry {
        Tkind Kind;
        QString Caption;
        QString Text;
        uint32_t Flags = 0;
    };

    void ShowMessage(const QString& Text) override;
    int ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags) override;
    bool Confirm(const QString& Text, const QString& Caption) override;
    void ShowError(const QString& Text, const QString& Caption) override;

    // The answer of every following ShowMessageBox (0: the box's negative answer).
    void SetAnswer(int Value) { FAnswer = Value; }
    void SetConfirmAnswer(bool Value) { FConfirmAnswer = Value; }
    const std::vector<Tentry>& Entries() const { return FEntries; }
    void Clear() { FEntries.clear(); }

  private:
    std::vector<Tentry> FEntries;
    int FAnswer = 0;
    bool FConfirmAnswer = false;
};

// The process-wide service: the one installed by SetDialogService, else the
// default one.
IdialogService* DialogService();
// Installs Service (not owned; nullptr restores the default one) and returns
// the previous one.
IdialogService* SetDialogService(IdialogService* Service);
// Makes Service (not owned, living until the process ends) the default one;
// nullptr restores the TloggingDialogService. Returns the previous default.
IdialogService* SetDefaultDialogService(IdialogService* Service);

// What the system calls.
void ShowMessage(const QString& Text);
int ShowMessageBox(const QString& Text, const QString& Caption, uint32_t Flags);
bool Confirm(const QString& Text, const QString& Caption);
void ShowError(const QString& Text, const QString& Caption);
// Error box "Application Error": Context + ":\r\n\r\n" + the message of E.
void ShowApplicationError(const std::exception& E, const QString& Context);
