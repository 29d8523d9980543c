#pragma once
// BrowseForFolder, GetAbsoluteLeft, GetAbsoluteTop, EnableGroupBoxControls,
// EnableChildControls: the free routines on widgets (the folder browser,
// control positions, groups of controls). GUI thread only.
#include <QString>

class QWidget;

// The folder browser. Folder is cleared first when it is not an existing
// folder; the dialog starts there (else at RootFolder) at the mouse position,
// kept inside the screen under the mouse. True with the chosen folder.
// Without a widget application nothing is shown (false).
bool BrowseForFolder(const QString& Title, const QString& RootFolder, QString& Folder);

// The position of Control plus those of all its parents.
int GetAbsoluteLeft(const QWidget* Control);
int GetAbsoluteTop(const QWidget* Control);

// Enables the direct children of GroupBox that lie inside Form; edit boxes
// take the base colour when enabled and the button colour when disabled.
void EnableGroupBoxControls(QWidget* Form, QWidget* GroupBox, bool Enable);
// Enables every child control of Control, deepest first.
void EnableChildControls(QWidget* Control, bool Enable);
