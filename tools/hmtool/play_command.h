#pragma once
#include <QStringList>

// play [--device NAME | --null] FILE...: the files one after another; one
// line per event: "start FILE" ("start none" at the end), "state WORD" when
// the state changes, "time M:SS/M:SS" each second, "finished FILE",
// "not found FILE". Exit code 1 when a file was missing.
int CmdPlay(const QStringList& args);
