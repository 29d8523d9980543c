/*
 * Loads the shared settings file into a TiniDocument once, serves typed reads from that document,
 * and writes back only when the text has really changed. The constructor keeps the parsed text in
 * FReadText as a baseline. Writes set FChanged only when the document reports a change. UpdateFile
 * compares the current Text() with that baseline, saves through QSaveFile, and then makes the
 * saved text the new baseline.
 */
#include "plugins/taggers/common/tagger_ini.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The most bytes read from the file; anything past this bound is never parsed.
constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

}  // namespace

TtaggerIniFile::TtaggerIniFile(const QString& fileName) : FFileName(fileName) {
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
    FDocument.SetBytes(file.read(kMaxIniBytes));
    // The baseline is taken from the parsed document, not the raw bytes, so whatever the document
    // normalizes on reading does not by itself count as a change.
    FReadText = Text();
}

bool TtaggerIniFile::SectionExists(const QString& section) const {
    return FDocument.SectionExists(section);
}

bool TtaggerIniFile::ValueExists(const QString& section, const QString& key) const {
    return FDocument.ValueExists(section, key);
}

QString TtaggerIniFile::ReadString(const QString& section, const QString& key,
                                   const QString& def) const {
    QString value;
    return FDocument.ReadValue(section, key, value) ? value : def;
}

int TtaggerIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    QString value;
    // Only spaces and tabs are trimmed. For example, " $1F " becomes "$1F" and reads as 31, "0x10"
    // reads as 16, and "12abc" fails and gives def.
    if (!FDocument.ReadValue(section, key, value)) return def;
    // Blanks around the value do not count.
    qsizetype b = 0, e = value.size();
    while (b < e && (value[b] == u' ' || value[b] == u'\t')) ++b;
    while (e > b && (value[e - 1] == u' ' || value[e - 1] == u'\t')) --e;
    const QStringView text = QStringView(value).mid(b, e - b);
    bool ok = false;
    int result;
    if (text.startsWith(u'$'))
        result = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        result = text.mid(2).toInt(&ok, 16);
    else
        result = text.toInt(&ok, 10);
    return ok ? result : def;
}

bool TtaggerIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any non-zero integer is true, so "2" and "$FF" both read as true; a value that is not a
    // number gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TtaggerIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A write that leaves the document as it was does not mark the file as changed.
    if (FDocument.WriteValue(section, key, value)) FChanged = true;
}

void TtaggerIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TtaggerIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TtaggerIniFile::UpdateFile() {
    // Nothing was written, so this succeeds without touching the file.
    if (!FChanged) return true;
    const QString text = Text();
    // Writing a value and then writing back the original gives the same text, so the file is not
    // rewritten and the flag is cleared.
    if (text == FReadText) {
        FChanged = false;
        return true;
    }
    // Unbuffered: a failed write shows at once and the old file stays.
    QSaveFile file(FFileName);
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed open leaves
    // the old file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray bytes = text.toUtf8();
    // A short write throws the temporary file away.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    FChanged = false;
    // Later calls compare against what is now on disk.
    FReadText = text;
    return true;
}
