#pragma once
// IjukeboxReporter: how the jukebox engine tells the user about a failure.
// The engine has no windows of its own; by default its reports go to the
// process's dialog service (which the main window and tests replace).
#include <QString>

class IjukeboxReporter {
public:
    virtual ~IjukeboxReporter() = default;
    // An error box with the error icon ("Query Error", ...).
    virtual void ReportError(const QString& Text, const QString& Caption) = 0;
    // A plain message box ("Exception: ...").
    virtual void ReportMessage(const QString& Text) = 0;
    // "Error Creating ..." and other construction failures.
    virtual void ReportApplicationError(const QString& Context, const QString& Message) = 0;
};

// Sends every report to the dialog service of the platform layer.
class TdialogJukeboxReporter : public IjukeboxReporter {
public:
    void ReportError(const QString& Text, const QString& Caption) override;
    void ReportMessage(const QString& Text) override;
    void ReportApplicationError(const QString& Context, const QString& Message) override;
};

// The process-wide default reporter (a TdialogJukeboxReporter).
IjukeboxReporter& DefaultJukeboxReporter();
