#pragma once
// Where hmtool finds the tagger plug-ins and their settings, and how its
// commands prepare the tagger loader.
#include <QString>

class TtaggerLoader;

// HARMOLINA_TAGGER_DIR when set; else the installed plug-in folder
// (lib/harmolina/TagPlugins beside bin/) when it exists; else the plug-ins
// built beside this program in its build tree.
QString DefaultTaggerFolder();

// The user's settings folder, where the program keeps "TAG_Settings.ini":
// "harmolina/" in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), beside the registry stand-in. Empty when there is no such
// folder name.
QString DefaultSettingsFolder();

// Gives Loader the user's settings folder (read-only when that folder does
// not exist: it is never created just for reading), every support level,
// then the plug-ins of PluginFolder (none when it is empty). The settings
// file is written when the loader unloads, and only when it changed.
void PrepareTaggerLoader(TtaggerLoader& Loader, const QString& PluginFolder);

// "no tagger plug-in reads .EXT files" (or "... files without an extension")
// when no enabled plug-in of Loader serves FileName's extension; else empty.
QString NoTaggerText(TtaggerLoader& Loader, const QString& FileName);
