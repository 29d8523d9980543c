#pragma once
// The settings file the host shares with its tagger plug-ins. The lines and
// their rules are the host's own (TiniDocument, compiled into every plug-in),
// so either side writes the file the other reads, byte for byte: sections
// and keys ignore case, lines this code does not touch are written back as
// they were read, values are verbatim, booleans are 0 or 1, lines end with
// CR LF.
#include <QString>

#include "foundation/formats/ini_document.h"

class TtaggerIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit TtaggerIniFile(const QString& fileName);

    QString FileName() const { return FFileName; }
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal after "$" or "0x"; def for anything else.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Line breaks in a value become blanks. A key that cannot be stored (it
    // holds "=" or a line break, or starts with ";" or "[") is not written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Writes the file (UTF-8, through a temporary file renamed over the old
    // one) when its text differs from the text read (writing the values it
    // already holds changes nothing). False when writing failed.
    bool UpdateFile();

    // The whole text as it would be written.
    QString Text() const { return FDocument.Text(); }

private:
    QString FFileName;
    TiniDocument FDocument;
    bool FChanged = false;
    QString FReadText;  // Text() as read or last written
};
