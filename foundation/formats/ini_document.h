#pragma once
// TiniDocument: the lines of an INI file and the rules that read and change
// them, shared by the host's TMemIniFile and the tagger plug-ins (a static
// library compiled into each with hidden visibility; it needs only QtCore
// and the text decoding).
//
// Sections and keys ignore case (ASCII folding, as CompareText), file order
// is kept and so are comment lines (";"), blank lines and lines that are
// neither header nor key, so a hand-edited file is written back as it was
// read.
//
// Reading text:
// - Lines end at CR LF, CR or LF.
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
// goes at the end, followed by a blank line. Text() ends every line with
// CR LF.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class TiniDocument {
public:
    TiniDocument();
    ~TiniDocument();
    TiniDocument(const TiniDocument&) = delete;
    TiniDocument& operator=(const TiniDocument&) = delete;

    // Replaces the content by the lines of Text.
    void SetText(const QString& Text);
    // Replaces the content by the lines of a file's bytes: UTF-8 when valid,
    // else Windows-1252; a UTF-8 byte-order mark is dropped.
    void SetBytes(const QByteArray& Bytes);
    void Clear();

    // A section name can be stored when it holds no line break; a key when,
    // without surrounding blanks, it holds no line break and no "=" and does
    // not start with ";" or "[".
    static bool IsValidSection(const QString& Section);
    static bool IsValidKey(const QString& Ident);

    // The value of a key; false when the section or key is absent.
    bool ReadValue(const QString& Section, const QString& Ident, QString& Value) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // True when the section holds at least one key.
    bool SectionExists(const QString& Section) const;
    // The section names in file order.
    QStringList SectionNames() const;
    // The keys of a section in file order (each once).
    QStringList SectionKeys(const QString& Section) const;

    // Sets a key, adding the section and the key where needed; line breaks in
    // Value are stored as blanks (a value is one line). False, and nothing
    // changed, for a section name or key that cannot be stored.
    bool WriteValue(const QString& Section, const QString& Ident, const QString& Value);
    // Removes every line of the key in the section.
    void DeleteKey(const QString& Section, const QString& Ident);
    // Removes the section: its headers and every line under them.
    void EraseSection(const QString& Section);

    // The lines exactly as Text() writes them.
    QStringList Lines() const;
    // The whole content, every line followed by CR LF.
    QString Text() const;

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

    void AddParsedLine(QString Raw, LineIt& LastKey, LineIt& LastNonBlank);
    void FinishBlock(LineIt LastKey, LineIt LastNonBlank);
    SectionData* FindSection(const QString& Section) const;
    SectionData* FindOrAddSection(const QString& Section);
    const Line* FindKey(const QString& Section, const QString& Ident) const;
    template <class F>
    void ForEachSectionLine(const SectionData& S, F&& Fn) const;
    static QString KeyOf(const Line& L);

    std::list<Line> FLines;
    std::vector<std::unique_ptr<SectionData>> FSections;  // in file order
    QHash<QString, SectionData*> FSectionMap;             // folded name -> section
    SectionData* FCurrent = nullptr;                      // section being parsed
    bool FCurrentIsFirst = false;
};
