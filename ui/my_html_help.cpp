/*
 * Shows an HTML help file in one reusable text-browser window and, once hooked, catches F1 across
 * the whole application to open it. Hook installs this object as an application event filter. The
 * filter turns an F1 press on any widget into a HELP_CONTEXT request, and HelpHandler answers such
 * requests with ShowContents. Unhook, which the destructor also runs, removes the filter and
 * closes the window.
 */
#include "ui/my_html_help.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>

TmyHH::TmyHH(QObject* Owner) : QObject(Owner) {}

TmyHH::~TmyHH() {
    Unhook();
}

bool TmyHH::HasHelpFile() const {
    return !FFileName.isEmpty() && QFileInfo(FFileName).isFile();
}

void TmyHH::Hook() {
    // Hooking requires a GUI application and an existing file; a second call does nothing.
    if (FHooked || !HasHelpFile() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    qApp->installEventFilter(this);
    FHooked = true;
}

void TmyHH::Unhook() {
    // The application may already be gone when the destructor runs.
    if (FHooked && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    FHooked = false;
    if (FHelpWindow) FHelpWindow->close();
}

bool TmyHH::HelpHandler(uint16_t Command, intptr_t /*Data*/, bool& CallHelp) {
    if (Command == HELP_CONTEXT || Command == HELP_CONTEXTPOPUP) {
        ShowContents();
        CallHelp = false;
    }
    return true;
}

void TmyHH::ShowContents() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (!FHelpWindow) {
        FHelpWindow = std::make_unique<QTextBrowser>();
        // The unique_ptr owns the window, so closing only hides it and it is reused.
        FHelpWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        FHelpWindow->setOpenExternalLinks(true);
        FHelpWindow->resize(800, 600);
    }
    FHelpWindow->setSource(QUrl::fromLocalFile(QFileInfo(FFileName).absoluteFilePath()));
    FHelpWindow->setWindowTitle(FHelpWindow->documentTitle().isEmpty()
                                    ? QFileInfo(FFileName).completeBaseName()
                                    : FHelpWindow->documentTitle());
    FHelpWindow->show();
    FHelpWindow->raise();
    FHelpWindow->activateWindow();
}

bool TmyHH::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        bool callHelp = true;
        HelpHandler(HELP_CONTEXT, 0, callHelp);
        // Returning true consumes the F1 press so the focused widget never sees it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
