#pragma once
// The subcommands of hmtool, one function each: arguments after the command
// name in, exit code out. Each prints plain, stable text.
#include <QStringList>

int CmdLike(const QStringList& args);
int CmdMsg(const QStringList& args);
int CmdEval(const QStringList& args);
int CmdQuery(const QStringList& args);
int CmdTags(const QStringList& args);
int CmdStats(const QStringList& args);
int CmdPlay(const QStringList& args);
int CmdDump(const QStringList& args);
int CmdM3U(const QStringList& args);
int CmdScan(const QStringList& args);
int CmdGroups(const QStringList& args);
int CmdDb(const QStringList& args);
int CmdJukebox(const QStringList& args);
int CmdGallery(const QStringList& args);
