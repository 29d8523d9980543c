#pragma once
// The process-wide catalogue of display messages: every text the screens
// show is looked up by key, so that a message file can reword or translate
// the whole interface.
//
// Messages raised by code are keyed by four hexadecimal digits ("0001");
// captions of windows, actions, menus and widgets by their component name,
// or in path mode by the owner path ("Form.Frame.Widget"). The catalogue
// starts filled with the built-in English texts.
//
// Every function may be called from any thread. The catalogue's listeners
// run on the thread that made the change, after the catalogue's lock has
// been released; the form functions must run on the GUI thread.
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
#include <initializer_list>
#include <span>

#include "foundation/runtime/delphi_format.h"
#include "foundation/objects/event_lists.h"

class QObject;
class QWidget;

// The text of ID; "Bad ID: " + ID when the catalogue has none.
QString GetDisplayMessage(const QString& ID);
// GetDisplayMessage; with ConvertBreaks every "<br>" (any case) becomes CR LF.
QString GetDisplayMessageEx(const QString& ID, bool ConvertBreaks);
// The text of ID formatted with Args (Format, checked); when the text does
// not fit the arguments, "Bad Arg: " + the unformatted text.
QString FormatDisplayMessage(const QString& ID, std::span<const TVarRec> Args);
QString FormatDisplayMessage(const QString& ID, std::initializer_list<TVarRec> Args);
// Adds ID with Text unless ID is present (an existing text never changes).
// With ConvertBreaks every line break of Text is stored as "<br>".
void AddDefaultDisplayMessage(const QString& ID, const QString& Text, bool ConvertBreaks);
// The text of ID; when absent, Default is added as its text and returned.
QString GetOrRegisterDisplayMessage(const QString& ID, const QString& Default);

// Merges a message file (lines ID=Text, "\n" for a line break; UTF-8 or
// Windows-1252) into the catalogue: its keys are overwritten or added,
// others keep their texts. False when the file is missing or unreadable.
bool LoadDisplayMessages(const QString& FileName);
// Writes the whole catalogue in key order. False (and logged) on failure.
bool SaveDisplayMessages(const QString& FileName);
// Clears the catalogue and adds the built-in texts again.
void ResetDisplayMessages();

// The catalogue's change listeners (Sender: the catalogue). They hear of
// every change, once per call that changed something.
void AddDisplayMessageListener(const TNotifyMethod& Handler);
void RemoveDisplayMessageListener(const TNotifyMethod& Handler);
void NotifyDisplayMessagesChanged();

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
