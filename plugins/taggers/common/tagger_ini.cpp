#include "plugins/taggers/common/tagger_ini.h"

#include <QFile>
#include <QSaveFile>

#include "plugins/taggers/common/tagger_text.h"

namespace {

constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

bool IsSectionHeader(const QString& trimmed) {
    return trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']';
}

}  // namespace

TtaggerIniFile::TtaggerIniFile(const QString& fileName) : FFileName(fileName) {
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.read(kMaxIniBytes);
    if (bytes.contains("\r\n")) FEol = QStringLiteral("\r\n");
    const QString text = DecodeFileText(bytes);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    Section* current = nullptr;
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        const QString trimmed = TrimText(line);
        if (IsSectionHeader(trimmed)) {
            FSections.push_back({TrimText(trimmed.mid(1, trimmed.size() - 2)), {}});
            current = &FSections.back();
        } else if (current) {
            current->Lines.append(line);
        } else {
            FPreamble.append(line);
        }
    }
}

const TtaggerIniFile::Section* TtaggerIniFile::FindSection(const QString& name) const {
    for (const Section& s : FSections)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

TtaggerIniFile::Section* TtaggerIniFile::FindSection(const QString& name) {
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

qsizetype TtaggerIniFile::FindKey(const Section& s, const QString& key) {
    const QString wanted = TrimText(key);
    for (qsizetype i = 0; i < s.Lines.size(); ++i) {
        const QString line = TrimText(s.Lines[i]);
        if (line.isEmpty() || line.front() == u';') continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        if (TrimText(line.left(eq)).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool TtaggerIniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

bool TtaggerIniFile::ValueExists(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    return s && FindKey(*s, key) >= 0;
}

QString TtaggerIniFile::ReadString(const QString& section, const QString& key,
                                   const QString& def) const {
    const Section* s = FindSection(section);
    if (!s) return def;
    const qsizetype i = FindKey(*s, key);
    if (i < 0) return def;
    const QString line = TrimText(s->Lines[i]);
    return TrimText(line.mid(line.indexOf(u'=') + 1));
}

int TtaggerIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const QString text = ReadString(section, key, QString());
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
    // A value cannot span lines in this format.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = TrimText(key) + u'=' + clean;
    Section* s = FindSection(section);
    if (!s) {
        // A new section follows a blank line.
        QStringList& before = FSections.empty() ? FPreamble : FSections.back().Lines;
        if (!(FSections.empty() && FPreamble.isEmpty()) &&
            (before.isEmpty() || !TrimText(before.back()).isEmpty()))
            before.append(QString());
        FSections.push_back({section, {}});
        s = &FSections.back();
    }
    const qsizetype i = FindKey(*s, key);
    if (i >= 0) {
        if (s->Lines[i] == line) return;
        s->Lines[i] = line;
    } else {
        // New keys go after the section's last non-blank line.
        qsizetype at = s->Lines.size();
        while (at > 0 && TrimText(s->Lines[at - 1]).isEmpty()) --at;
        s->Lines.insert(at, line);
    }
    FChanged = true;
}

void TtaggerIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TtaggerIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TtaggerIniFile::Text() const {
    QString out;
    for (const QString& line : FPreamble) out += line + FEol;
    for (const Section& s : FSections) {
        out += u'[' + s.Name + u']' + FEol;
        for (const QString& line : s.Lines) out += line + FEol;
    }
    return out;
}

bool TtaggerIniFile::UpdateFile() {
    if (!FChanged) return true;
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray bytes = Text().toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    FChanged = false;
    return true;
}
