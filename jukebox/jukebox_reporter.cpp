/*
 * Sends each report of the engine to the platform's dialog functions, and keeps one process-wide
 * reporter as a function-local static.
 */
#include "jukebox/jukebox_reporter.h"

#include "platform/dialog_service.h"

void TdialogJukeboxReporter::ReportError(const QString& Text, const QString& Caption) {
    ShowError(Text, Caption);
}

void TdialogJukeboxReporter::ReportMessage(const QString& Text) {
    ShowMessage(Text);
}

void TdialogJukeboxReporter::ReportApplicationError(const QString& Context,
                                                    const QString& Message) {
    // Context and message are split by a blank line under a fixed caption.
    ShowError(Context + ":\r\n\r\n" + Message, "Application Error");
}

IjukeboxReporter& DefaultJukeboxReporter() {
    static TdialogJukeboxReporter reporter;
    return reporter;
}
