#pragma once
// The settings file the host shares with its tagger plug-ins. Sections and
// keys are found ignoring case, values are taken verbatim (blanks around the
// "=" removed), booleans are stored as 0 or 1. Lines this code does not touch
// are written back exactly as they were read, so the host's keys and other
// plug-ins' sections survive a save.
#include <QString>
#include <QStringList>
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

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Writes the file (UTF-8, through a temporary file renamed over the old
    // one) when something changed. False when writing failed.
    bool UpdateFile();

    // The whole text as it would be written.
    QString Text() const;

private:
    struct Section {
        QString Name;
        QStringList Lines;  // raw lines after the header, in file order
    };
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    static qsizetype FindKey(const Section& s, const QString& key);

    QString FFileName;
    QString FEol = QStringLiteral("\n");
    QStringList FPreamble;  // lines before the first section
    std::vector<Section> FSections;
    bool FChanged = false;
};
