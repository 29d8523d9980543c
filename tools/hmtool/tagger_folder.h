#pragma once
// Where hmtool looks for the tagger plug-ins when no --plugins folder is given.
#include <QString>

// HARMOLINA_TAGGER_DIR when set; else the installed plug-in folder
// (lib/harmolina/TagPlugins beside bin/) when it exists; else the plug-ins
// built beside this program in its build tree.
QString DefaultTaggerFolder();
