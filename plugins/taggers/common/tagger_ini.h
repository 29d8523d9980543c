#pragma once
// The settings file the host shares with its tagger plug-ins, read and
// written by the same rules as the host's TMemIniFile (foundation/ini_files.h)
// so that either can write the file the other reads, byte for byte: sections
// and keys ignore case (ASCII folding), lines this code does not touch are
// written back as they were read, values are verbatim, booleans are 0 or 1,
// lines end with CR LF. Kept small and self-contained because it is compiled
// into every plug-in.
#include <QString>
#include <list>
#include <vector>

class TtaggerIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit TtaggerIniFile(const QString& fileName);

    QString FileName() const { return FFileName; }
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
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
    QString Text() const;

private:
    enum class Kind { Other, Header, Key };
    struct Line {
        QString Raw;
        Kind LineKind = Kind::Other;
        bool Spaced = false;       // "key = value": blanks after "=" belong to it
        qsizetype ValueStart = 0;  // where the value begins
        QString Folded;            // the key or section name, folded
    };
    using LineIt = std::list<Line>::iterator;
    struct Section {
        QString Folded;
        std::vector<LineIt> Headers;
        LineIt InsertAfter;  // new keys go after this line
    };

    void AddLine(QString raw, LineIt& lastKey, LineIt& lastNonBlank);
    void FinishBlock(LineIt lastKey, LineIt lastNonBlank);
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    const Line* FindKey(const QString& section, const QString& key) const;
    Line* FindKey(const QString& section, const QString& key);

    QString FFileName;
    std::list<Line> FLines;
    std::vector<Section> FSections;
    Section* FCurrent = nullptr;  // while parsing
    bool FCurrentIsFirst = false;
    bool FChanged = false;
    QString FReadText;  // Text() as read or last written
};
