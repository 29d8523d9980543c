#pragma once
// TMemIniFile: an INI file held in memory, read and changed by the rules of
// TiniDocument (foundation/formats/ini_document.h): sections and keys ignore
// case, file order, comments and unknown lines are kept, values are
// verbatim. A UTF-8 file without a byte-order mark that uses CR LF and ends
// with a line break comes back byte for byte after UpdateFile.
//
// The file's bytes are UTF-8 when valid, else Windows-1252. UpdateFile writes
// UTF-8 with CR LF through a temporary file that is renamed over the old one.
#include <QString>
#include <cstdint>

#include "foundation/formats/ini_document.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/runtime/tobject.h"

class TStringList;

// A section name or key that cannot be stored in an INI line.
HM_DECLARE_EXCEPTION(EIniFileException, Exception)

class TMemIniFile : public TObject {
  public:
    // Loads the file when it exists; EFOpenError when it exists but cannot
    // be read.
    explicit TMemIniFile(const QString& FileName = QString());
    ~TMemIniFile() override;

    const QString& FileName() const { return FFileName; }
    // Takes a new file name; with Reload the content is replaced by that
    // file's (empty when it does not exist).
    void Rename(const QString& FileName, bool Reload);

    // A private file is written readable and writable by its owner only
    // (mode 0600), whatever mode an older file had.
    bool PrivateFile() const { return FPrivateFile; }
    void SetPrivateFile(bool Value) { FPrivateFile = Value; }

    // The value of a key, Default when the section or key is absent (an
    // empty value is returned as it is).
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Line breaks in Value are stored as blanks (a value is one line).
    // EIniFileException for a section name or key that cannot be stored: a
    // line break in either, or a key holding "=" or starting with ";" or "[".
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);

    // Numbers, Booleans and dates ignore blanks around the value. Integers
    // read decimal or hexadecimal ("$1F", "0x1F"); anything else gives Default.
    int32_t ReadInteger(const QString& Section, const QString& Ident, int32_t Default) const;
    void WriteInteger(const QString& Section, const QString& Ident, int32_t Value);
    // Any integer but 0 is true; text that is no integer gives Default.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    // Writes "1" or "0".
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    // Reads "." or "," as the decimal separator; writes ".".
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
    void WriteFloat(const QString& Section, const QString& Ident, double Value);
    // Dates and times in the process formats ("yyyy-mm-dd", "hh:nn:ss"); each
    // reader takes a date, a time or both.
    TDateTime ReadDate(const QString& Section, const QString& Ident, TDateTime Default) const;
    TDateTime ReadDateTime(const QString& Section, const QString& Ident, TDateTime Default) const;
    TDateTime ReadTime(const QString& Section, const QString& Ident, TDateTime Default) const;
    void WriteDate(const QString& Section, const QString& Ident, TDateTime Value);
    void WriteDateTime(const QString& Section, const QString& Ident, TDateTime Value);
    void WriteTime(const QString& Section, const QString& Ident, TDateTime Value);

    // The keys of a section in file order (Strings is cleared first).
    void ReadSection(const QString& Section, TStringList& Strings) const;
    // The section names in file order.
    void ReadSections(TStringList& Strings) const;
    // One "Key=Value" line per key of the section.
    void ReadSectionValues(const QString& Section, TStringList& Strings) const;
    // True when the section holds at least one key.
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // Removes every line of the key in the section.
    void DeleteKey(const QString& Section, const QString& Ident);
    // Removes the section: its headers and every line under them.
    void EraseSection(const QString& Section);
    void Clear();

    // The whole content as lines, exactly as UpdateFile writes them.
    void GetStrings(TStringList& List) const;
    // Replaces the content by the lines of List, read as a file is.
    void SetStrings(const TStringList& List);
    // The whole content as text, every line followed by CR LF.
    QString Text() const;

    // Writes the file; EFCreateError when it cannot be written (the old file
    // is then left as it was).
    void UpdateFile();

  private:
    void LoadFromFile();

    QString FFileName;
    bool FPrivateFile = false;
    TiniDocument FDocument;
};
