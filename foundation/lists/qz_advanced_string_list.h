#pragma once
// Splitting a command line into arguments: blanks separate arguments, double
// quotes group text that holds blanks and are dropped, pairs of quotes
// between arguments are skipped. Used for the command lines that another
// instance of the program hands over.
#include <QString>
#include <QStringList>

#include "foundation/lists/qz_string_list.h"

// The list a parsed command line is put into, one argument per line.
class TqzAdvancedStringList : public TqzStringList {
  public:
    using TqzStringList::TqzStringList;
};

class TcustomCommandLineParser : public TObject {
  public:
    explicit TcustomCommandLineParser(TStringList* Target = nullptr) : FTarget(Target) {}

    const QString& CommandLine() const { return FCommandLine; }
    void SetCommandLine(const QString& Value) { FCommandLine = Value; }
    // The characters that mark a switch; one is removed from the front of an
    // argument. Only "-": an argument starting with "/" is a path.
    const QString& SwitchChars() const { return FSwitchChars; }
    void SetSwitchChars(const QString& Value) { FSwitchChars = Value; }
    // Argument 0 is the program's own file rather than the first token.
    bool ModuleNameFirst() const { return FModuleNameFirst; }
    void SetModuleNameFirst(bool Value) { FModuleNameFirst = Value; }
    // Not owned.
    TStringList* Target() const { return FTarget; }
    void SetTarget(TStringList* Value) { FTarget = Value; }

    // Stores the text, clears Target and fills it with arguments 0..ParamCount.
    void Parse(const QString& Text);
    // Reads the token that starts at or after Position; returns the position
    // after it. Arg is empty at the end of the text.
    qsizetype GetParam(qsizetype Position, QString& Arg) const;
    // The number of tokens after the first.
    int ParamCount() const;
    // Token Index (or the program's file for 0 with ModuleNameFirst), less
    // one leading switch character.
    QString ParamStr(int Index) const;

  private:
    QString StripSwitch(QString Arg) const;

    QString FCommandLine;
    QString FSwitchChars = QStringLiteral("-");
    bool FModuleNameFirst = false;
    TStringList* FTarget;
};

// The parser used for command lines received from another instance.
class TremoteCommandLineParser : public TcustomCommandLineParser {
  public:
    using TcustomCommandLineParser::TcustomCommandLineParser;
};

// Parses Text into Target with a TremoteCommandLineParser.
void ParseRemoteCommandLine(TStringList* Target, const QString& Text);
