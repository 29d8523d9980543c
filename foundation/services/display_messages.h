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
// been released. Windows are registered and translated by the routines of
// ui/form_texts.h.
#include <QString>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/runtime/delphi_format.h"
#include "foundation/objects/event_lists.h"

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

// Adds every (ID, Text) whose ID is absent, in one change: the first of
// equal IDs wins, and the listeners hear of it once when something was added.
void AddDefaultDisplayMessages(const std::vector<std::pair<QString, QString>>& Entries);
// The texts of IDs looked up in one visit (nullopt for an ID without text).
std::vector<std::optional<QString>> FindDisplayMessages(const std::vector<QString>& IDs);
