#include "plugins/taggers/common/tagger_ini.h"

#include <QFile>
#include <QSaveFile>

#include "plugins/taggers/common/tagger_text.h"

namespace {

constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString Trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// The lookup form of a name: trimmed, a-z folded to A-Z.
QString Fold(const QString& s) {
    QString r = Trimmed(s);
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return r;
}

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

}  // namespace

TtaggerIniFile::TtaggerIniFile(const QString& fileName) : FFileName(fileName) {
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
    const QString text = DecodeFileText(file.read(kMaxIniBytes));
    LineIt lastKey = FLines.end(), lastNonBlank = FLines.end();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        AddLine(text.mid(start, i - start), lastKey, lastNonBlank);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) AddLine(text.mid(start), lastKey, lastNonBlank);
    FinishBlock(lastKey, lastNonBlank);
    FCurrent = nullptr;
    FReadText = Text();
}

void TtaggerIniFile::FinishBlock(LineIt lastKey, LineIt lastNonBlank) {
    if (FCurrent && FCurrentIsFirst)
        FCurrent->InsertAfter = lastKey != FLines.end() ? lastKey : lastNonBlank;
}

void TtaggerIniFile::AddLine(QString raw, LineIt& lastKey, LineIt& lastNonBlank) {
    Line line;
    line.Raw = std::move(raw);
    const QString t = Trimmed(line.Raw);
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        FinishBlock(lastKey, lastNonBlank);
        line.LineKind = Kind::Header;
        line.Folded = Fold(t.mid(1, t.size() - 2));
        FLines.push_back(std::move(line));
        const LineIt it = std::prev(FLines.end());
        // A section that appears again continues the first one.
        if (Section* existing = FindSection(it->Folded)) {
            existing->Headers.push_back(it);
            FCurrent = existing;
            FCurrentIsFirst = false;
        } else {
            FSections.push_back({it->Folded, {it}, it});
            FCurrent = &FSections.back();
            FCurrentIsFirst = true;
        }
        lastKey = FLines.end();
        lastNonBlank = it;
        return;
    }
    const qsizetype eq = (FCurrent && !t.startsWith(u';')) ? line.Raw.indexOf(u'=') : -1;
    if (eq >= 0) {
        line.LineKind = Kind::Key;
        line.Spaced = eq > 0 && IsBlank(line.Raw[eq - 1]);
        qsizetype vs = eq + 1;
        if (line.Spaced)
            while (vs < line.Raw.size() && IsBlank(line.Raw[vs])) ++vs;
        line.ValueStart = vs;
        line.Folded = Fold(line.Raw.left(eq));
        FLines.push_back(std::move(line));
        lastKey = lastNonBlank = std::prev(FLines.end());
        return;
    }
    const bool blank = t.isEmpty();
    FLines.push_back(std::move(line));
    if (!blank) lastNonBlank = std::prev(FLines.end());
}

const TtaggerIniFile::Section* TtaggerIniFile::FindSection(const QString& name) const {
    const QString folded = Fold(name);
    for (const Section& s : FSections)
        if (s.Folded == folded) return &s;
    return nullptr;
}

TtaggerIniFile::Section* TtaggerIniFile::FindSection(const QString& name) {
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const TtaggerIniFile::Line* TtaggerIniFile::FindKey(const QString& section,
                                                    const QString& key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    const QString folded = Fold(key);
    // The first line of the key wins, in whichever block of the section.
    for (LineIt header : s->Headers) {
        for (auto it = std::next(header); it != FLines.end() && it->LineKind != Kind::Header; ++it)
            if (it->LineKind == Kind::Key && it->Folded == folded) return &*it;
    }
    return nullptr;
}

TtaggerIniFile::Line* TtaggerIniFile::FindKey(const QString& section, const QString& key) {
    return const_cast<Line*>(std::as_const(*this).FindKey(section, key));
}

bool TtaggerIniFile::SectionExists(const QString& section) const {
    const Section* s = FindSection(section);
    if (!s) return false;
    for (LineIt header : s->Headers)
        for (auto it = std::next(header); it != FLines.end() && it->LineKind != Kind::Header; ++it)
            if (it->LineKind == Kind::Key) return true;
    return false;
}

bool TtaggerIniFile::ValueExists(const QString& section, const QString& key) const {
    return FindKey(section, key) != nullptr;
}

QString TtaggerIniFile::ReadString(const QString& section, const QString& key,
                                   const QString& def) const {
    const Line* line = FindKey(section, key);
    return line ? line->Raw.mid(line->ValueStart) : def;
}

int TtaggerIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Line* line = FindKey(section, key);
    if (!line) return def;
    const QString text = Trimmed(line->Raw.mid(line->ValueStart));
    bool ok = false;
    int value;
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

bool TtaggerIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TtaggerIniFile::WriteString(const QString& section, const QString& key,
                                 const QString& value) {
    const QString trimmedKey = Trimmed(key);
    if (HasLineBreak(section) || HasLineBreak(trimmedKey) || trimmedKey.contains(u'=') ||
        trimmedKey.startsWith(u';') || trimmedKey.startsWith(u'['))
        return;
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    FChanged = true;

    Section* s = FindSection(section);
    if (!s) {
        // A new section at the end: a blank line before it and one after it.
        if (!FLines.empty() && !Trimmed(FLines.back().Raw).isEmpty()) FLines.push_back(Line{});
        Line header;
        header.Raw = u'[' + Trimmed(section) + u']';
        header.LineKind = Kind::Header;
        header.Folded = Fold(section);
        FLines.push_back(std::move(header));
        const LineIt it = std::prev(FLines.end());
        FLines.push_back(Line{});
        FSections.push_back({it->Folded, {it}, it});
        s = &FSections.back();
    }
    if (Line* line = FindKey(section, key)) {
        if (line->Spaced && !v.isEmpty() && IsBlank(v[0])) {
            line->Raw = Trimmed(line->Raw.left(line->Raw.indexOf(u'='))) + u'=' + v;
            line->ValueStart = line->Raw.indexOf(u'=') + 1;
            line->Spaced = false;
        } else {
            line->Raw = line->Raw.left(line->ValueStart) + v;
        }
        return;
    }
    Line line;
    line.Raw = trimmedKey + u'=' + v;
    line.LineKind = Kind::Key;
    line.ValueStart = trimmedKey.size() + 1;
    line.Folded = Fold(trimmedKey);
    s->InsertAfter = FLines.insert(std::next(s->InsertAfter), std::move(line));
}

void TtaggerIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TtaggerIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TtaggerIniFile::Text() const {
    QString out;
    for (const Line& line : FLines) out += line.Raw + QStringLiteral("\r\n");
    return out;
}

bool TtaggerIniFile::UpdateFile() {
    if (!FChanged) return true;
    const QString text = Text();
    if (text == FReadText) {
        FChanged = false;
        return true;
    }
    // Unbuffered: a failed write shows at once and the old file stays.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    FChanged = false;
    FReadText = text;
    return true;
}
