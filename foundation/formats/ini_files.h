#pragma once
// TMemIniFile: an INI file held in memory. Sections and keys ignore case
// (ASCII folding, as CompareText), file order is kept and so are comment
// lines (";"), blank lines and lines that are neither header nor key, so a
// hand-edited file is written back as it was read: a UTF-8 file without a
// byte-order mark that uses CR LF and ends with a line break comes back byte
// for byte after UpdateFile.
//
// Reading a file:
// - The bytes are UTF-8 when valid, else Windows-1252; a UTF-8 byte-order
//   mark is dropped. Lines end at CR LF, CR or LF.
// - A line whose text, without surrounding blanks, starts with "[" and ends
//   with "]" opens a section (the name is the text between, without
//   surrounding blanks). A line starting with ";" is a comment.
// - Any other line holding "=" inside a section is a key: the key is the text
//   before the first "=" without surrounding blanks; the value is the text
//   after that "=" taken verbatim (commas, quotes, further "=" and trailing
//   blanks stay), with one exception for the hand-written layout
//   "key = value": when blanks stand before the "=", the blanks right after it
//   belong to the separator too. The writer puts no blank before "=", so every
//   value written reads back exactly.
// - Lines before the first section and lines without "=" are kept but hold
//   no value. A section that appears twice merges into the first; the first
//   line of a key repeated in a section wins.
//
// Writing: a new key goes after the last key of its section; a new section
// goes at the end, followed by a blank line. UpdateFile writes UTF-8 with CR
// LF through a temporary file that is renamed over the old one.
#include <QHash>
#include <QString>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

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
    enum class LineKind : uint8_t { Other, Header, Key };
    struct Line {
        QString Raw;
        LineKind Kind = LineKind::Other;
        bool Spaced = false;       // blanks before "=" (the "key = value" layout)
        qsizetype Eq = 0;          // position of the first "="
        qsizetype ValueStart = 0;  // where the value begins
    };
    using LineIt = std::list<Line>::iterator;
    struct SectionData {
        QString Name;
        std::vector<LineIt> Headers;  // the first is where new keys go
        QHash<QString, LineIt> Keys;  // folded key -> first line of the key
        LineIt InsertAfter;           // new keys go after this line
        bool DuplicateKeys = false;   // some key has more than one line
    };

    void Parse(const QString& Text);
    void AddParsedLine(QString Raw, LineIt& LastKey, LineIt& LastNonBlank);
    void FinishBlock(LineIt LastKey, LineIt LastNonBlank);
    SectionData* FindSection(const QString& Section) const;
    SectionData* FindOrAddSection(const QString& Section);
    const Line* FindKey(const QString& Section, const QString& Ident) const;
    // The value text of an existing key, or nullptr.
    bool ReadRaw(const QString& Section, const QString& Ident, QString& Value) const;
    template <class F>
    void ForEachSectionLine(const SectionData& S, F&& Fn) const;
    QString KeyOf(const Line& L) const;
    void LoadFromFile();

    QString FFileName;
    bool FPrivateFile = false;
    std::list<Line> FLines;
    std::vector<std::unique_ptr<SectionData>> FSections;  // in file order
    QHash<QString, SectionData*> FSectionMap;             // folded name -> section
    SectionData* FCurrent = nullptr;                      // section being parsed
    bool FCurrentIsFirst = false;
};
