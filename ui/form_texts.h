#pragma once
// RegisterFormTexts, TranslateForm, ComponentKey: the captions of windows
// registered in and translated through the display-message catalogue
// (foundation/services/display_messages.h). GUI thread only.
//
// Windows are Qt widgets: a component's name is its objectName. Captions
// are a window's title, the text of a label, button, check box or action,
// the title of a group box or menu, and the tab text of a tab page. An
// unnamed object has no key and is skipped.
// - A frame is a widget whose class derives from one named "TFrame"; it owns
//   the objects inside it and is always walked in path mode.
// - A radio group is a group box with a QStringList property "items"; item
//   I is keyed by the group's key + ".Item" + I.
// - The owner of an object is the nearest enclosing frame or window (menus
//   are part of the window that holds them).
#include <QString>

class QObject;
class QWidget;

// Adds the form's design-time texts as defaults (texts already present win),
// in one change: the form's title under its name; its actions and menus;
// then its widgets in object-tree order (labels, tab pages and check boxes
// always, group boxes and other buttons when their caption is not empty,
// radio groups with their items); frames are walked in turn. Separators are
// never registered.
void RegisterFormTexts(QWidget* Form, bool UsePath);
// Replaces the same captions by the catalogue's texts where it has one (a
// group box or button with an empty caption is left alone; radio group items
// without a text are kept).
void TranslateForm(QWidget* Form, bool UsePath);
// The component's name; in path mode its owner's key + "." + its name (a
// component without owner: its name).
QString ComponentKey(const QObject* Component, bool UsePath);
