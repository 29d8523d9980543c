#pragma once
// Program parameters and switches. Only "-" marks a switch: an argument that
// begins with "/" is a path ("/media/music/a.mp3"), never a switch.
#include <QString>
#include <QStringList>

// The program's parameters without the program itself (empty without an
// application object). ParamStr(0) is the program; out of range gives "".
QStringList ProgramParams();
int ParamCount();
QString ParamStr(int Index);

// Removes one leading "-".
QString StripSwitchChar(const QString& Arg);

// The text a second instance hands over: one parameter stripped of its
// switch character; several, each stripped, one per line (CR LF after
// each). A parameter that names an existing file by a relative path is made
// absolute, since the receiving process has another working folder.
QString GetCommandLineArgs();
QString GetCommandLineArgs(const QStringList& Params);

// Looks for a switch "-Name" or "-Name=value" among the parameters; the first
// match gives true and Value (the text after the first "=", one leading and
// one trailing double quote removed; empty without "="). SwitchChars is kept
// for callers that name their switch characters: only "-" is honoured.
bool FindCmdLineSwitchValue(const QString& Name, const QString& SwitchChars, bool IgnoreCase,
                            QString& Value);
bool FindCmdLineSwitchValue(const QStringList& Params, const QString& Name,
                            const QString& SwitchChars, bool IgnoreCase, QString& Value);
bool HasCmdLineSwitch(const QString& Name, const QString& SwitchChars = "-",
                      bool IgnoreCase = true);
bool HasCmdLineSwitch(const QStringList& Params, const QString& Name,
                      const QString& SwitchChars = "-", bool IgnoreCase = true);

// Keeps the characters of S that occur in CharSet; with SpacesToUnderscore a
// kept space becomes "_".
QString FilterChars(const QString& S, const QString& CharSet, bool SpacesToUnderscore = false);
// Keeps 0-9, A-Z and a-z (spaces are dropped).
QString AlphaNumericOnly(const QString& S, bool SpacesToUnderscore = false);
