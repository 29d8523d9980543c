/*
 * TMemIniFile keeps its content in one TiniDocument and forwards every read, write and list call
 * to it. The typed readers fetch the stored text and parse it, falling back to Default when the
 * key is absent or the text does not parse. Every typed writer formats its value and goes through
 * WriteString, which checks the names before the document is touched. LoadFromFile hands the
 * file's bytes to SetBytes, and UpdateFile writes Text() back as UTF-8 through QSaveFile.
 */
#include "foundation/formats/ini_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/lists/string_list.h"

namespace {

// Strips only spaces and tabs from both ends, so " \t42 " becomes "42"; any other character at the
// ends, a line break included, stays and can make the parse fail.
QString TrimmedBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
    return s.mid(b, e - b);
}

// Throws before anything changes, so a section name or key that TiniDocument would refuse surfaces
// as EIniFileException instead of a silent false from WriteValue.
void CheckNames(const QString& Section, const QString& Ident) {
    if (!TiniDocument::IsValidSection(Section))
        throw EIniFileException(QString("Invalid section name \"%1\"").arg(Section));
    if (!TiniDocument::IsValidKey(Ident))
        throw EIniFileException(QString("Invalid key \"%1\"").arg(Ident));
}

}  // namespace

TMemIniFile::TMemIniFile(const QString& FileName) : FFileName(FileName) {
    LoadFromFile();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Rename(const QString& FileName, bool Reload) {
    FFileName = FileName;
    if (Reload) LoadFromFile();
}

void TMemIniFile::LoadFromFile() {
    QByteArray bytes;
    const QFileInfo info(FFileName);
    // An empty name, a missing file or a directory leaves bytes empty, so SetBytes empties the
    // document instead of throwing; only a file that exists but cannot be opened or read throws.
    if (!FFileName.isEmpty() && info.exists() && !info.isDir()) {
        QFile f(FFileName);
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(
                QString("Cannot open file \"%1\". %2").arg(FFileName, f.errorString()));
        bytes = f.readAll();
        // A read error after opening throws here, before SetBytes is reached, so the previous
        // content stays in place.
        if (f.error() != QFileDevice::NoError)
            throw EFOpenError(
                QString("Cannot open file \"%1\". %2").arg(FFileName, f.errorString()));
    }
    FDocument.SetBytes(bytes);
}

// ------------------------------------------------------------------ values

QString TMemIniFile::ReadString(const QString& Section, const QString& Ident,
                                const QString& Default) const {
    QString value;
    return FDocument.ReadValue(Section, Ident, value) ? value : Default;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    CheckNames(Section, Ident);
    // The result of WriteValue is not checked, since CheckNames has already thrown for any name
    // that fails the same two tests.
    FDocument.WriteValue(Section, Ident, Value);
}

int32_t TMemIniFile::ReadInteger(const QString& Section, const QString& Ident,
                                 int32_t Default) const {
    QString value;
    if (!FDocument.ReadValue(Section, Ident, value)) return Default;
    return StrToIntDef(TrimmedBlanks(value), Default);
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int32_t Value) {
    WriteString(Section, Ident, QString::number(Value));
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    // Default is passed on as 1 or 0, so an absent key or text that is no integer yields Default,
    // while any other integer, such as "2" or "-1", yields true.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
    QString value;
    if (!FDocument.ReadValue(Section, Ident, value)) return Default;
    QString t = TrimmedBlanks(value);
    double result;
    if (TryStrToFloat(t, result)) return result;
    // A second try for a comma decimal separator: "3,5" fails the first parse and is retried as
    // "3.5"; replace changes t itself.
    if (t.contains(u',') && TryStrToFloat(t.replace(u',', u'.'), result)) return result;
    return Default;
}

void TMemIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TMemIniFile::ReadDateTime(const QString& Section, const QString& Ident,
                                    TDateTime Default) const {
    QString value;
    if (!FDocument.ReadValue(Section, Ident, value)) return Default;
    TDateTime result;
    // ReadDate and ReadTime call this reader too, so all three accept the same text.
    return TryStrToDateTime(TrimmedBlanks(value), result) ? result : Default;
}

TDateTime TMemIniFile::ReadDate(const QString& Section, const QString& Ident,
                                TDateTime Default) const {
    return ReadDateTime(Section, Ident, Default);
}

TDateTime TMemIniFile::ReadTime(const QString& Section, const QString& Ident,
                                TDateTime Default) const {
    return ReadDateTime(Section, Ident, Default);
}

void TMemIniFile::WriteDate(const QString& Section, const QString& Ident, TDateTime Value) {
    WriteString(Section, Ident, DateToStr(Value));
}

void TMemIniFile::WriteDateTime(const QString& Section, const QString& Ident, TDateTime Value) {
    WriteString(Section, Ident, DateTimeToStr(Value));
}

void TMemIniFile::WriteTime(const QString& Section, const QString& Ident, TDateTime Value) {
    WriteString(Section, Ident, TimeToStr(Value));
}

// ------------------------------------------------------------------ sections

void TMemIniFile::ReadSection(const QString& Section, TStringList& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const QString& key : FDocument.SectionKeys(Section)) Strings.Add(key);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStringList& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const QString& name : FDocument.SectionNames()) Strings.Add(name);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSectionValues(const QString& Section, TStringList& Strings) const {
    // SectionKeys lists each key once; for a key with several lines, ReadString gives the value of
    // its first line.
    const QStringList keys = FDocument.SectionKeys(Section);
    Strings.BeginUpdate();
    Strings.Clear();
    for (const QString& key : keys) Strings.Add(key + '=' + ReadString(Section, key, QString()));
    Strings.EndUpdate();
}

bool TMemIniFile::SectionExists(const QString& Section) const {
    return FDocument.SectionExists(Section);
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    return FDocument.ValueExists(Section, Ident);
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    FDocument.DeleteKey(Section, Ident);
}

void TMemIniFile::EraseSection(const QString& Section) {
    FDocument.EraseSection(Section);
}

void TMemIniFile::Clear() {
    FDocument.Clear();
}

// ------------------------------------------------------------------ content

void TMemIniFile::GetStrings(TStringList& List) const {
    const QStringList lines = FDocument.Lines();
    List.BeginUpdate();
    List.Clear();
    // The qsizetype line count is clamped so the int capacity cannot overflow.
    List.SetCapacity(int(std::min<qsizetype>(lines.size(), INT32_MAX)));
    for (const QString& line : lines) List.Add(line);
    List.EndUpdate();
}

void TMemIniFile::SetStrings(const TStringList& List) {
    // The text goes through SetText, which splits lines at CR LF, CR or LF and applies the same
    // parsing rules as a loaded file.
    FDocument.SetText(List.Text());
}

QString TMemIniFile::Text() const {
    return FDocument.Text();
}

void TMemIniFile::UpdateFile() {
    // Text() already ends every line with CR LF, and toUtf8 adds no byte-order mark.
    const QByteArray bytes = Text().toUtf8();
    QSaveFile file(FFileName);
    bool ok = file.open(QIODevice::WriteOnly);
    // Before any byte is written, so the content is never readable by others.
    if (ok && FPrivateFile)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Each step runs only when the previous one succeeded; a short write counts as failure and
    // skips commit, so the temporary file is never renamed over the old one.
    ok = ok && file.write(bytes) == bytes.size() && file.commit();
    if (!ok)
        throw EFCreateError(
            QString("Cannot create file \"%1\". %2").arg(FFileName, file.errorString()));
}
