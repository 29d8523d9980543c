/*
 * Keeps an INI file as its original lines, so that an edit changes only the lines it touches and
 * everything else, comments and layout included, is written back as it was read. FLines is a
 * std::list of Line records. SectionData holds iterators into it: its headers, its key lines by
 * folded name, and InsertAfter, where a new key goes. These iterators stay valid because inserting
 * into or erasing from a list leaves the other iterators alone. FSectionMap finds sections by
 * their ASCII case-folded name, and FSections keeps them in the order they first appear. SetText
 * parses the text line by line through AddParsedLine, and FinishBlock sets each new section's
 * insertion point once its first block ends.
 */
#include "foundation/formats/ini_document.h"

#include <QStringView>

#include "foundation/runtime/text_encoding.h"

namespace {

bool IsBlank(QChar c) {
    // Only space and tab count as blanks here, unlike QString::trimmed, which also strips other
    // whitespace.
    return c == u' ' || c == u'\t';
}

QStringView Trimmed(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// a-z folded to A-Z, as CompareText folds.
QString FoldCase(QString s) {
    // Only ASCII letters are folded, so "ä" and "Ä" stay different names.
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return s;
}

// The lookup form of a section name or key.
QString Fold(QStringView s) {
    return FoldCase(Trimmed(s).toString());
}

bool HasLineBreak(QStringView s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

// A value is one line: each line break becomes one blank.
QString OneLine(const QString& Value) {
    if (!HasLineBreak(Value)) return Value;
    QString r = Value;
    // CR LF is replaced first so that it yields one blank, not two.
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
}

}  // namespace

TiniDocument::TiniDocument() = default;

TiniDocument::~TiniDocument() = default;

bool TiniDocument::IsValidSection(const QString& Section) {
    // A section name may contain '=' or ']'; only a line break would split the header line.
    return !HasLineBreak(Section);
}

bool TiniDocument::IsValidKey(const QString& Ident) {
    const QStringView t = Trimmed(Ident);
    // This refuses keys that would read back as something else: "a=b" would split at '=', ";x"
    // would be a comment, and "[x" could be taken for a header.
    return !(HasLineBreak(t) || t.contains(u'=') || t.startsWith(u';') || t.startsWith(u'['));
}

// ------------------------------------------------------------------ parsing

void TiniDocument::SetBytes(const QByteArray& Bytes) {
    SetText(DecodeAnsiText(Bytes));
}

void TiniDocument::SetText(const QString& Text) {
    Clear();
    // FCurrent is the section whose lines are being read. None exists before the first header, so
    // lines there are kept but never parsed as keys.
    FCurrent = nullptr;
    FCurrentIsFirst = false;
    LineIt lastKey = FLines.end();
    LineIt lastNonBlank = FLines.end();
    const QChar* p = Text.constData();
    const qsizetype n = Text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\r' && c != u'\n') continue;
        AddParsedLine(Text.mid(start, i - start), lastKey, lastNonBlank);
        // A CR LF pair ends one line, and a lone CR or LF also ends one, so "a\r\rb" has an empty
        // middle line.
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // A text that ends in a line break gets no extra empty line; Text puts the break back on
    // output.
    if (start < n) AddParsedLine(Text.mid(start), lastKey, lastNonBlank);
    // The last section has no header after it, so its insertion point is set here.
    FinishBlock(lastKey, lastNonBlank);
    FCurrent = nullptr;
}

void TiniDocument::FinishBlock(LineIt LastKey, LineIt LastNonBlank) {
    // Only a section's first block sets InsertAfter: after its last key or, with no keys, after
    // its last non-blank line. New keys therefore go above the blank lines that end the block.
    // Later blocks of a repeated header never move it.
    if (FCurrent && FCurrentIsFirst)
        FCurrent->InsertAfter = LastKey != FLines.end() ? LastKey : LastNonBlank;
}

void TiniDocument::AddParsedLine(QString Raw, LineIt& LastKey, LineIt& LastNonBlank) {
    Line line;
    line.Raw = std::move(Raw);
    const QStringView t = Trimmed(line.Raw);

    // A line is a header only when, trimmed, it both starts with '[' and ends with ']', so "[a]
    // ;note" is not a header.
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        FinishBlock(LastKey, LastNonBlank);
        line.Kind = LineKind::Header;
        const QString name = Trimmed(t.mid(1, t.size() - 2)).toString();
        FLines.push_back(std::move(line));
        const LineIt it = std::prev(FLines.end());
        const QString folded = FoldCase(name);
        // A repeated header joins the existing section: its keys belong to the same section, but
        // new keys still go into the first block.
        if (SectionData* existing = FSectionMap.value(folded, nullptr)) {
            existing->Headers.push_back(it);
            FCurrent = existing;
            FCurrentIsFirst = false;
        } else {
            auto section = std::make_unique<SectionData>();
            section->Name = name;
            section->Headers.push_back(it);
            section->InsertAfter = it;
            FCurrent = section.get();
            FCurrentIsFirst = true;
            FSectionMap.insert(folded, FCurrent);
            FSections.push_back(std::move(section));
        }
        // A header resets the last key, so a section with no keys falls back to its header or a
        // later comment line.
        LastKey = FLines.end();
        LastNonBlank = it;
        return;
    }

    // Before any header, and on comment lines, '=' is ignored and the line is kept as plain text.
    // The position is found in Raw, not in the trimmed view, so Eq indexes the stored line.
    const qsizetype eq = (FCurrent && !t.startsWith(u';')) ? line.Raw.indexOf(u'=') : -1;
    if (eq >= 0) {
        line.Kind = LineKind::Key;
        line.Eq = eq;
        // Spaced records the "key = value" layout, in which the blanks after '=' belong to the
        // separator. In "a = b", ValueStart is 4 and the value is "b"; in "a= b", the value is "
        // b".
        line.Spaced = eq > 0 && IsBlank(line.Raw[eq - 1]);
        qsizetype vs = eq + 1;
        if (line.Spaced)
            while (vs < line.Raw.size() && IsBlank(line.Raw[vs])) ++vs;
        line.ValueStart = vs;
        const QString folded = Fold(QStringView(line.Raw).left(eq));
        FLines.push_back(std::move(line));
        const LineIt it = std::prev(FLines.end());
        // The first occurrence of a key answers lookups. Later ones stay in the text and mark the
        // section for the slower paths in SectionKeys and DeleteKey.
        if (FCurrent->Keys.contains(folded))
            FCurrent->DuplicateKeys = true;
        else
            FCurrent->Keys.insert(folded, it);
        LastKey = it;
        LastNonBlank = it;
        return;
    }

    const bool blank = t.isEmpty();
    FLines.push_back(std::move(line));
    // Blank lines do not move LastNonBlank, so trailing blank lines stay below any keys added
    // later.
    if (!blank) LastNonBlank = std::prev(FLines.end());
}

// ------------------------------------------------------------------ lookups

TiniDocument::SectionData* TiniDocument::FindSection(const QString& Section) const {
    return FSectionMap.value(Fold(Section), nullptr);
}

const TiniDocument::Line* TiniDocument::FindKey(const QString& Section,
                                                const QString& Ident) const {
    const SectionData* s = FindSection(Section);
    if (!s) return nullptr;
    const auto it = s->Keys.constFind(Fold(Ident));
    return it == s->Keys.cend() ? nullptr : &*it.value();
}

QString TiniDocument::KeyOf(const Line& L) {
    return Trimmed(QStringView(L.Raw).left(L.Eq)).toString();
}

template <class F>
void TiniDocument::ForEachSectionLine(const SectionData& S, F&& Fn) const {
    // A section's lines run from each of its headers up to the next header of any section.
    for (LineIt header : S.Headers)
        for (LineIt it = std::next(header); it != FLines.end() && it->Kind != LineKind::Header;
             ++it)
            Fn(it);
}

bool TiniDocument::ReadValue(const QString& Section, const QString& Ident, QString& Value) const {
    const Line* line = FindKey(Section, Ident);
    if (!line) return false;
    // The value is everything from ValueStart on, as stored, including any trailing blanks.
    Value = line->Raw.mid(line->ValueStart);
    return true;
}

bool TiniDocument::ValueExists(const QString& Section, const QString& Ident) const {
    return FindKey(Section, Ident) != nullptr;
}

bool TiniDocument::SectionExists(const QString& Section) const {
    const SectionData* s = FindSection(Section);
    // A section with a header but no keys counts as absent.
    return s && !s->Keys.isEmpty();
}

QStringList TiniDocument::SectionNames() const {
    QStringList names;
    names.reserve(qsizetype(FSections.size()));
    for (const auto& s : FSections) names.append(s->Name);
    return names;
}

QStringList TiniDocument::SectionKeys(const QString& Section) const {
    QStringList keys;
    const SectionData* s = FindSection(Section);
    if (!s) return keys;
    ForEachSectionLine(*s, [&](LineIt it) {
        if (it->Kind != LineKind::Key) return;
        QString key = KeyOf(*it);
        // With duplicates, only the line that Keys points to, the first one, is listed, so each
        // key appears once, spelled as on its first line.
        if (s->DuplicateKeys) {
            const auto first = s->Keys.constFind(FoldCase(key));
            if (first == s->Keys.cend() || first.value() != it) return;
        }
        keys.append(std::move(key));
    });
    return keys;
}

// ------------------------------------------------------------------ changes

TiniDocument::SectionData* TiniDocument::FindOrAddSection(const QString& Section) {
    if (SectionData* s = FindSection(Section)) return s;
    const QString name = Trimmed(Section).toString();
    // A new section is set apart from non-blank text before it by one blank line.
    if (!FLines.empty() && !Trimmed(FLines.back().Raw).isEmpty()) FLines.push_back(Line{});
    Line header;
    header.Raw = '[' + name + ']';
    header.Kind = LineKind::Header;
    FLines.push_back(std::move(header));
    const LineIt it = std::prev(FLines.end());
    FLines.push_back(Line{});  // the blank line that closes a section
    auto section = std::make_unique<SectionData>();
    section->Name = name;
    section->Headers.push_back(it);
    section->InsertAfter = it;
    SectionData* s = section.get();
    FSectionMap.insert(FoldCase(name), s);
    FSections.push_back(std::move(section));
    return s;
}

bool TiniDocument::WriteValue(const QString& Section, const QString& Ident, const QString& Value) {
    // A refused section or key changes nothing and returns false.
    if (!IsValidSection(Section) || !IsValidKey(Ident)) return false;
    const QString value = OneLine(Value);
    SectionData* s = FindOrAddSection(Section);
    const QString folded = Fold(Ident);
    const auto found = s->Keys.find(folded);
    if (found != s->Keys.end()) {
        Line& line = *found.value();
        // For example, if the line "a = b" gets the value " c", keeping the layout would give "a =
        // c", which reads back as "c". The line is therefore rewritten as "a= c", which keeps the
        // leading blank.
        if (line.Spaced && !value.isEmpty() && IsBlank(value[0])) {
            // Blanks after "key =" belong to the separator: drop the layout.
            const QString key = KeyOf(line);
            line.Raw = key + '=' + value;
            line.Eq = key.size();
            line.ValueStart = line.Eq + 1;
            line.Spaced = false;
        } else {
            // Otherwise the key, the separator and its spacing are kept, and only the text after
            // ValueStart is replaced.
            line.Raw = line.Raw.left(line.ValueStart) + value;
        }
        return true;
    }
    const QString key = Trimmed(Ident).toString();
    Line line;
    line.Raw = key + '=' + value;
    line.Kind = LineKind::Key;
    line.Eq = key.size();
    line.ValueStart = line.Eq + 1;
    // A new key goes right after InsertAfter, which then moves to the new line, so keys added one
    // after another keep their order.
    const LineIt it = FLines.insert(std::next(s->InsertAfter), std::move(line));
    s->InsertAfter = it;
    s->Keys.insert(folded, it);
    return true;
}

void TiniDocument::DeleteKey(const QString& Section, const QString& Ident) {
    SectionData* s = FindSection(Section);
    if (!s) return;
    const QString folded = Fold(Ident);
    const auto found = s->Keys.find(folded);
    if (found == s->Keys.end()) return;
    std::vector<LineIt> doomed;
    // With duplicates, every line of the key in every block is removed, so no later copy becomes
    // visible.
    if (s->DuplicateKeys) {
        ForEachSectionLine(*s, [&](LineIt it) {
            if (it->Kind == LineKind::Key && FoldCase(KeyOf(*it)) == folded) doomed.push_back(it);
        });
    } else {
        doomed.push_back(found.value());
    }
    s->Keys.erase(found);
    for (LineIt it : doomed) {
        // A header always precedes a key line, so the previous line exists.
        if (s->InsertAfter == it) s->InsertAfter = std::prev(it);
        FLines.erase(it);
    }
}

void TiniDocument::EraseSection(const QString& Section) {
    SectionData* s = FindSection(Section);
    if (!s) return;
    // The lines between a header and the next header belong to the section, comments and blank
    // lines included, and are erased with it.
    for (LineIt header : s->Headers) {
        LineIt it = FLines.erase(header);
        while (it != FLines.end() && it->Kind != LineKind::Header) it = FLines.erase(it);
    }
    // The map entry is removed before FSections frees the SectionData it points to, while s->Name
    // can still be read.
    FSectionMap.remove(FoldCase(s->Name));
    for (auto it = FSections.begin(); it != FSections.end(); ++it) {
        if (it->get() == s) {
            FSections.erase(it);
            break;
        }
    }
}

void TiniDocument::Clear() {
    FSectionMap.clear();
    FSections.clear();
    FLines.clear();
    FCurrent = nullptr;
}

// ------------------------------------------------------------------ content

QStringList TiniDocument::Lines() const {
    QStringList lines;
    lines.reserve(qsizetype(FLines.size()));
    for (const Line& line : FLines) lines.append(line.Raw);
    return lines;
}

QString TiniDocument::Text() const {
    qsizetype size = 0;
    // Each line counts its length plus two for CR LF, so the text is built with one allocation.
    for (const Line& line : FLines) size += line.Raw.size() + 2;
    QString text;
    text.reserve(size);
    for (const Line& line : FLines) {
        text += line.Raw;
        // Every line, the last one too, ends with CR LF.
        text += QStringLiteral("\r\n");
    }
    return text;
}
