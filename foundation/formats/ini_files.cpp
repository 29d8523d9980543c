#include "foundation/formats/ini_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringView>

#include "foundation/lists/string_list.h"
#include "foundation/runtime/text_encoding.h"

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView Trimmed(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// The lookup form of a section name or key.
QString Fold(QStringView s) {
    return UpperCase(Trimmed(s).toString());
}

bool HasLineBreak(QStringView s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

void CheckSectionName(const QString& Section) {
    if (HasLineBreak(Section))
        throw EIniFileException(QString("Invalid section name \"%1\"").arg(Section));
}

void CheckKey(const QString& Ident) {
    const QStringView t = Trimmed(Ident);
    if (HasLineBreak(t) || t.contains(u'=') || t.startsWith(u';') || t.startsWith(u'['))
        throw EIniFileException(QString("Invalid key \"%1\"").arg(Ident));
}

// A value is one line: each line break becomes one blank.
QString OneLine(const QString& Value) {
    if (!HasLineBreak(Value)) return Value;
    QString r = Value;
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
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
    if (!FFileName.isEmpty() && info.exists() && !info.isDir()) {
        QFile f(FFileName);
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(
                QString("Cannot open file \"%1\". %2").arg(FFileName, f.errorString()));
        bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw EFOpenError(
                QString("Cannot open file \"%1\". %2").arg(FFileName, f.errorString()));
    }
    Clear();
    Parse(DecodeAnsiText(bytes));
}

// ------------------------------------------------------------------ parsing

void TMemIniFile::Parse(const QString& Text) {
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
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) AddParsedLine(Text.mid(start), lastKey, lastNonBlank);
    FinishBlock(lastKey, lastNonBlank);
    FCurrent = nullptr;
}

void TMemIniFile::FinishBlock(LineIt LastKey, LineIt LastNonBlank) {
    if (FCurrent && FCurrentIsFirst)
        FCurrent->InsertAfter = LastKey != FLines.end() ? LastKey : LastNonBlank;
}

void TMemIniFile::AddParsedLine(QString Raw, LineIt& LastKey, LineIt& LastNonBlank) {
    Line line;
    line.Raw = std::move(Raw);
    const QStringView t = Trimmed(line.Raw);

    if (t.startsWith(u'[') && t.endsWith(u']')) {
        FinishBlock(LastKey, LastNonBlank);
        line.Kind = LineKind::Header;
        const QString name = Trimmed(t.mid(1, t.size() - 2)).toString();
        FLines.push_back(std::move(line));
        const LineIt it = std::prev(FLines.end());
        const QString folded = UpperCase(name);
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
        LastKey = FLines.end();
        LastNonBlank = it;
        return;
    }

    const qsizetype eq = (FCurrent && !t.startsWith(u';')) ? line.Raw.indexOf(u'=') : -1;
    if (eq >= 0) {
        line.Kind = LineKind::Key;
        line.Eq = eq;
        line.Spaced = eq > 0 && IsBlank(line.Raw[eq - 1]);
        qsizetype vs = eq + 1;
        if (line.Spaced)
            while (vs < line.Raw.size() && IsBlank(line.Raw[vs])) ++vs;
        line.ValueStart = vs;
        const QString folded = Fold(QStringView(line.Raw).left(eq));
        FLines.push_back(std::move(line));
        const LineIt it = std::prev(FLines.end());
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
    if (!blank) LastNonBlank = std::prev(FLines.end());
}

// ------------------------------------------------------------------ lookups

TMemIniFile::SectionData* TMemIniFile::FindSection(const QString& Section) const {
    return FSectionMap.value(Fold(Section), nullptr);
}

const TMemIniFile::Line* TMemIniFile::FindKey(const QString& Section, const QString& Ident) const {
    const SectionData* s = FindSection(Section);
    if (!s) return nullptr;
    const auto it = s->Keys.constFind(Fold(Ident));
    return it == s->Keys.cend() ? nullptr : &*it.value();
}

bool TMemIniFile::ReadRaw(const QString& Section, const QString& Ident, QString& Value) const {
    const Line* line = FindKey(Section, Ident);
    if (!line) return false;
    Value = line->Raw.mid(line->ValueStart);
    return true;
}

QString TMemIniFile::KeyOf(const Line& L) const {
    return Trimmed(QStringView(L.Raw).left(L.Eq)).toString();
}

template <class F>
void TMemIniFile::ForEachSectionLine(const SectionData& S, F&& Fn) const {
    for (LineIt header : S.Headers)
        for (LineIt it = std::next(header); it != FLines.end() && it->Kind != LineKind::Header;
             ++it)
            Fn(it);
}

// ------------------------------------------------------------------ values

QString TMemIniFile::ReadString(const QString& Section, const QString& Ident,
                                const QString& Default) const {
    QString value;
    return ReadRaw(Section, Ident, value) ? value : Default;
}

TMemIniFile::SectionData* TMemIniFile::FindOrAddSection(const QString& Section) {
    if (SectionData* s = FindSection(Section)) return s;
    const QString name = Trimmed(Section).toString();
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
    FSectionMap.insert(UpperCase(name), s);
    FSections.push_back(std::move(section));
    return s;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    CheckSectionName(Section);
    CheckKey(Ident);
    const QString value = OneLine(Value);
    SectionData* s = FindOrAddSection(Section);
    const QString folded = Fold(Ident);
    const auto found = s->Keys.find(folded);
    if (found != s->Keys.end()) {
        Line& line = *found.value();
        if (line.Spaced && !value.isEmpty() && IsBlank(value[0])) {
            // Blanks after "key =" belong to the separator: drop the layout.
            const QString key = KeyOf(line);
            line.Raw = key + '=' + value;
            line.Eq = key.size();
            line.ValueStart = line.Eq + 1;
            line.Spaced = false;
        } else {
            line.Raw = line.Raw.left(line.ValueStart) + value;
        }
        return;
    }
    const QString key = Trimmed(Ident).toString();
    Line line;
    line.Raw = key + '=' + value;
    line.Kind = LineKind::Key;
    line.Eq = key.size();
    line.ValueStart = line.Eq + 1;
    const LineIt it = FLines.insert(std::next(s->InsertAfter), std::move(line));
    s->InsertAfter = it;
    s->Keys.insert(folded, it);
}

int32_t TMemIniFile::ReadInteger(const QString& Section, const QString& Ident,
                                 int32_t Default) const {
    QString value;
    if (!ReadRaw(Section, Ident, value)) return Default;
    return StrToIntDef(Trimmed(value).toString(), Default);
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int32_t Value) {
    WriteString(Section, Ident, QString::number(Value));
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
    QString value;
    if (!ReadRaw(Section, Ident, value)) return Default;
    QString t = Trimmed(value).toString();
    double result;
    if (TryStrToFloat(t, result)) return result;
    if (t.contains(u',') && TryStrToFloat(t.replace(u',', u'.'), result)) return result;
    return Default;
}

void TMemIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TMemIniFile::ReadDateTime(const QString& Section, const QString& Ident,
                                    TDateTime Default) const {
    QString value;
    if (!ReadRaw(Section, Ident, value)) return Default;
    TDateTime result;
    return TryStrToDateTime(Trimmed(value).toString(), result) ? result : Default;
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
    if (const SectionData* s = FindSection(Section)) {
        ForEachSectionLine(*s, [&](LineIt it) {
            if (it->Kind != LineKind::Key) return;
            const QString key = KeyOf(*it);
            if (s->DuplicateKeys) {
                const auto first = s->Keys.constFind(UpperCase(key));
                if (first == s->Keys.cend() || first.value() != it) return;
            }
            Strings.Add(key);
        });
    }
    Strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStringList& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const auto& s : FSections) Strings.Add(s->Name);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSectionValues(const QString& Section, TStringList& Strings) const {
    TStringList keys;
    ReadSection(Section, keys);
    Strings.BeginUpdate();
    Strings.Clear();
    for (int i = 0; i < keys.Count(); ++i)
        Strings.Add(keys[i] + '=' + ReadString(Section, keys[i], QString()));
    Strings.EndUpdate();
}

bool TMemIniFile::SectionExists(const QString& Section) const {
    const SectionData* s = FindSection(Section);
    return s && !s->Keys.isEmpty();
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    return FindKey(Section, Ident) != nullptr;
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    SectionData* s = FindSection(Section);
    if (!s) return;
    const QString folded = Fold(Ident);
    const auto found = s->Keys.find(folded);
    if (found == s->Keys.end()) return;
    std::vector<LineIt> doomed;
    if (s->DuplicateKeys) {
        ForEachSectionLine(*s, [&](LineIt it) {
            if (it->Kind == LineKind::Key && UpperCase(KeyOf(*it)) == folded) doomed.push_back(it);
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

void TMemIniFile::EraseSection(const QString& Section) {
    SectionData* s = FindSection(Section);
    if (!s) return;
    for (LineIt header : s->Headers) {
        LineIt it = FLines.erase(header);
        while (it != FLines.end() && it->Kind != LineKind::Header) it = FLines.erase(it);
    }
    FSectionMap.remove(UpperCase(s->Name));
    for (auto it = FSections.begin(); it != FSections.end(); ++it) {
        if (it->get() == s) {
            FSections.erase(it);
            break;
        }
    }
}

void TMemIniFile::Clear() {
    FSectionMap.clear();
    FSections.clear();
    FLines.clear();
    FCurrent = nullptr;
}

// ------------------------------------------------------------------ content

void TMemIniFile::GetStrings(TStringList& List) const {
    List.BeginUpdate();
    List.Clear();
    List.SetCapacity(int(std::min<size_t>(FLines.size(), INT32_MAX)));
    for (const Line& line : FLines) List.Add(line.Raw);
    List.EndUpdate();
}

void TMemIniFile::SetStrings(const TStringList& List) {
    const QString text = List.Text();
    Clear();
    Parse(text);
}

QString TMemIniFile::Text() const {
    qsizetype size = 0;
    for (const Line& line : FLines) size += line.Raw.size() + 2;
    QString text;
    text.reserve(size);
    for (const Line& line : FLines) {
        text += line.Raw;
        text += QStringLiteral("\r\n");
    }
    return text;
}

void TMemIniFile::UpdateFile() {
    const QByteArray bytes = Text().toUtf8();
    QSaveFile file(FFileName);
    bool ok = file.open(QIODevice::WriteOnly);
    // Before any byte is written, so the content is never readable by others.
    if (ok && FPrivateFile)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && file.write(bytes) == bytes.size() && file.commit();
    if (!ok)
        throw EFCreateError(
            QString("Cannot create file \"%1\". %2").arg(FFileName, file.errorString()));
}
