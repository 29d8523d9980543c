/*
 * Reads and writes tag lists in four forms: a binary list file, an index file of master positions,
 * M3U playlists and CSV exports. The binary list is a header (magic, title, active flag, play
 * mode, playlist file name, record count) followed by one component record per tag. A record holds
 * named properties; only the ones that carry a value are written, and they are read back by name,
 * so the reader tolerates any order, letter case, unknown names and loosely typed values. Every
 * whole-file read and write goes through LoadBytesFromFile and SaveBytesToFile, which cap the
 * size, retry writes and log failures.
 */
#include "library/tag_list_files.h"

#include <QSet>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <cmath>
#include <cstring>

#include "foundation/formats/component_stream.h"
#include "foundation/formats/file_names.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/formats/my_csv.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/runtime/text_encoding.h"
#include "foundation/services/utils.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"
#include "platform/dialog_service.h"

namespace {

// 1 GiB. A larger file is refused after it is opened but before any byte is read.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// The range of dates FormatDateTime handles (years 1 to 9999).
constexpr double kMinDate = -693593.0;
constexpr double kMaxDate = 2958466.0;

// ---- Properties of a tag record, in stream order.
enum TtagProp : int {
    // Enum order must match the order in which WriteAudioTagRecord writes the properties, because
    // FindProp starts each search at the property after the last one found.
    tpTag,
    tpRelativePath,
    tpFilename,
    tpArtist,
    tpTitle,
    tpAlbum,
    tpComment,
    tpTrackNo,
    tpDate,
    tpGenreID,
    tpGenreString,
    tpBitRate,
    tpDuration,
    tpSampleRate,
    tpChannels,
    tpChannelMode,
    tpTagType,
    tpModDate,
    tpDiscoverDate,
    tpMediaType,
    tpData,
    tpExtraFields,
    tpTrackIndex,
    tpRealArtist,
    tpCount
};

// Indexed by TtagProp, so entries must stay aligned with the enum. "ExtraFields.Strings" is the
// stored name of the extra-fields list.
const char* const kPropNames[tpCount] = {
    "Tag",          "RelativePath",
    "Filename",     "Artist",
    "Title",        "Album",
    "Comment",      "TrackNo",
    "Date",         "GenreID",
    "GenreString",  "BitRate",
    "Duration",     "SampleRate",
    "Channels",     "ChannelMode",
    "TagType",      "ModDate",
    "DiscoverDate", "MediaType",
    "Data",         "ExtraFields.Strings",
    "TrackIndex",   "RealArtist",
};

// ReadOnly marks a property that is recognised when read but never applied, and never written.
enum class TpropClass { Integer, Text, Date, List, ReadOnly };

TpropClass ClassOf(int p) {
    switch (p) {
        case tpTag:
        case tpTrackNo:
        case tpGenreID:
        case tpBitRate:
        case tpDuration:
        case tpSampleRate:
        case tpChannels:
        case tpMediaType:
        case tpData:
        case tpTrackIndex:
            return TpropClass::Integer;
        case tpModDate:
        case tpDiscoverDate:
            return TpropClass::Date;
        case tpExtraFields:
            return TpropClass::List;
        case tpChannelMode:
            return TpropClass::ReadOnly;
        // Every remaining property is text: RelativePath, Filename, Artist, Title, Album, Comment,
        // Date, GenreString, TagType and RealArtist.
        default:
            return TpropClass::Text;
    }
}

void WriteName(TbinaryWriter& out, const char* name) {
    // The name is one length byte followed by the bytes, with no terminator.
    const size_t n = std::strlen(name);
    out.WriteUInt8(uint8_t(n));
    out.WriteBytes(name, qsizetype(n));
}

void WriteTextProp(TbinaryWriter& out, int p, const QString& s) {
    // An empty text is left out altogether, so the reader leaves that field as a new tag has it.
    if (s.isEmpty()) return;
    WriteName(out, kPropNames[p]);
    WriteTextValue(out, s, true);
}

void WriteIntProp(TbinaryWriter& out, int p, int32_t v) {
    // Integer properties are written even when zero. Only Tag and TrackIndex are skipped by the
    // caller when they are zero.
    WriteName(out, kPropNames[p]);
    WriteIntegerValue(out, v);
}

void WriteDateProp(TbinaryWriter& out, int p, double v) {
    // A date of 0 means no date, and the property is left out. Otherwise a vaExtended type byte
    // comes first, then the extended value.
    if (v == 0) return;
    WriteName(out, kPropNames[p]);
    out.WriteUInt8(vaExtended);
    out.WriteExtended(v);
}

// ---- Values read from a record, as the properties take them.

// An integer from a value of any type; false when it has none.
bool ToInteger(const TcomponentValue& v, int64_t& out) {
    switch (v.Kind) {
        case TvalueKind::Integer:
        // A Boolean stores its value in Int, so true reads back as 1.
        case TvalueKind::Boolean:
            out = v.Int;
            return true;
        case TvalueKind::Float:
            // Rejects infinities, NaN and magnitudes that could not fit in int64 before
            // converting; nearbyint rounds under the current rounding mode, which is
            // round-to-nearest by default.
            if (!std::isfinite(v.Float) || std::fabs(v.Float) >= 9.2e18) return false;
            out = int64_t(std::nearbyint(v.Float));
            return true;
        case TvalueKind::Text: {
            bool ok = false;
            // Accepts surrounding blanks: " 42 " gives 42. "4.2" and "abc" fail, and the property
            // is skipped.
            const qlonglong x = v.Text.trimmed().toLongLong(&ok);
            if (!ok) return false;
            out = x;
            return true;
        }
        default:
            return false;
    }
}

bool ToDate(const TcomponentValue& v, double& out) {
    double d;
    switch (v.Kind) {
        case TvalueKind::Integer:
            // An integer is taken as a whole day count. A Boolean is not accepted as a date.
            d = double(v.Int);
            break;
        case TvalueKind::Float:
            d = v.Float;
            break;
        case TvalueKind::Text: {
            bool ok = false;
            d = v.Text.trimmed().toDouble(&ok);
            if (!ok) return false;
            break;
        }
        default:
            return false;
    }
    // Outside the years 1 to 9999 no date routine can show it.
    if (!std::isfinite(d) || d < kMinDate || d > kMaxDate) return false;
    out = d;
    return true;
}

bool ToText(const TcomponentValue& v, QString& out) {
    switch (v.Kind) {
        case TvalueKind::Text:
            out = v.Text;
            return true;
        case TvalueKind::Integer:
            out = QString::number(v.Int);
            return true;
        case TvalueKind::Float:
            // A float is turned into text with Variant's conversion; lists and other kinds give
            // false.
            out = Variant(v.Float).ToString();
            return true;
        case TvalueKind::Boolean:
            out = v.Int ? QStringLiteral("True") : QStringLiteral("False");
            return true;
        default:
            return false;
    }
}

QString PathText(const QString& s) {
    return StoredFileName(s);
}

void Apply(TaudioTag& tag, int p, const TcomponentValue& v) {
    // Whenever a value cannot be converted, the tag keeps its current field and nothing is
    // reported.
    switch (ClassOf(p)) {
        case TpropClass::Integer: {
            int64_t x;
            if (!ToInteger(v, x)) return;
            // Truncates to 32 bits, so -1 read back becomes 0xFFFFFFFF. This undoes the int32_t
            // casts in WriteAudioTagRecord.
            const uint32_t u = uint32_t(x);  // unsigned values are stored as their signed pattern
            switch (p) {
                case tpTag:
                    // Tag takes the full 64-bit value rather than the truncated one.
                    tag.SetTag(intptr_t(x));
                    break;
                case tpTrackNo:
                    tag.SetTrackNo(u);
                    break;
                case tpGenreID:
                    tag.SetGenreID(u);
                    break;
                case tpBitRate:
                    tag.SetBitRate(u);
                    break;
                case tpDuration:
                    tag.SetDuration(u);
                    break;
                case tpSampleRate:
                    tag.SetSampleRate(u);
                    break;
                case tpChannels:
                    tag.SetChannels(u);
                    break;
                case tpMediaType:
                    tag.SetMediaType(u);
                    break;
                case tpData:
                    tag.SetData(u);
                    break;
                case tpTrackIndex:
                    // TrackIndex is signed, so the 32-bit pattern is turned back into a signed
                    // value.
                    tag.SetTrackIndex(int32_t(u));
                    break;
                default:
                    break;
            }
            return;
        }
        case TpropClass::Date: {
            double d;
            if (!ToDate(v, d)) return;
            if (p == tpModDate)
                tag.SetModDate(d);
            else
                tag.SetDiscoverDate(d);
            return;
        }
        case TpropClass::List: {
            if (v.Kind != TvalueKind::List) return;
            // Reads through the const accessor, so an empty list on a tag with no extra fields
            // never reaches the mutable list.
            if (v.Items.isEmpty() && std::as_const(tag).ExtraFields().Count() == 0) return;
            TXMLerStringList& list = tag.ExtraFields();
            list.BeginUpdate();
            // Replaces the list rather than appending, so a repeated property leaves only its last
            // list.
            list.Clear();
            list.AddStrings(v.Items);
            list.EndUpdate();
            return;
        }
        case TpropClass::ReadOnly:
            return;
        case TpropClass::Text: {
            QString s;
            if (!ToText(v, s)) return;
            switch (p) {
                case tpRelativePath:
                    tag.SetRelativePath(PathText(s));
                    break;
                case tpFilename:
                    tag.SetFilename(PathText(s));
                    break;
                case tpArtist:
                    tag.SetArtist(s);
                    break;
                case tpTitle:
                    tag.SetTitle(s);
                    break;
                case tpAlbum:
                    tag.SetAlbum(s);
                    break;
                case tpComment:
                    tag.SetComment(s);
                    break;
                case tpDate:
                    tag.SetDate(s);
                    break;
                case tpGenreString:
                    tag.SetGenreString(s);
                    break;
                case tpTagType:
                    tag.SetTagType(s);
                    break;
                case tpRealArtist:
                    tag.SetRealArtist(s);
                    break;
                default:
                    break;
            }
            return;
        }
    }
}

// The property of a stored name (ignoring case), starting the search at the
// one expected next; -1 when unknown.
int FindProp(const char* name, int size, int hint) {
    for (int k = 0; k < tpCount; ++k) {
        // Searches in a circle from the hint. When a record is in stream order each name matches
        // at once; for example, after Channels the hint is ChannelMode (never written), so TagType
        // is found on the second try. An unknown name costs a full pass.
        const int p = (hint + k) % tpCount;
        const char* n = kPropNames[p];
        // Checking the length first lets both compares use exactly size bytes, because the stored
        // name has no zero terminator.
        if (int(std::strlen(n)) != size) continue;
        // Names are mostly stored as written: the bytes first, then ignoring case.
        if (std::memcmp(n, name, size_t(size)) == 0 || qstrnicmp(n, name, size) == 0) return p;
    }
    return -1;
}

// Whether a stored class name is TaudioTag (ignoring case; the name ends at
// a zero byte).
bool IsAudioTagClass(QByteArrayView name) {
    // An exact match needs no further work; any other name is cut at its first zero byte and
    // compared without case over exactly the nine bytes of "TaudioTag".
    if (name == "TaudioTag") return true;
    const qsizetype zero = name.indexOf('\0');
    if (zero >= 0) name = name.first(zero);
    return name.size() == 9 && qstrnicmp(name.data(), "TaudioTag", 9) == 0;
}

// Cuts UTF-8 bytes to at most Max bytes without splitting a character.
QByteArray CutUtf8(QByteArray b, int max) {
    if (b.size() <= max) return b;
    qsizetype n = max;
    while (n > 0 && (uint8_t(b[n]) & 0xC0) == 0x80) --n;
    b.truncate(n);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- tag records

void WriteAudioTagRecord(TbinaryWriter& Out, const TaudioTag& Tag) {
    WriteComponentHeader(Out, QStringLiteral("TaudioTag"));
    // Tag is stored truncated to 32 bits.
    if (Tag.Tag() != 0) WriteIntProp(Out, tpTag, int32_t(Tag.Tag()));
    WriteTextProp(Out, tpRelativePath, Tag.RelativePath());
    WriteTextProp(Out, tpFilename, Tag.Filename());
    WriteTextProp(Out, tpArtist, Tag.Artist());
    WriteTextProp(Out, tpTitle, Tag.Title());
    WriteTextProp(Out, tpAlbum, Tag.Album());
    WriteTextProp(Out, tpComment, Tag.Comment());
    WriteIntProp(Out, tpTrackNo, int32_t(Tag.TrackNo()));
    WriteTextProp(Out, tpDate, Tag.Date());
    WriteIntProp(Out, tpGenreID, int32_t(Tag.GenreID()));
    WriteTextProp(Out, tpGenreString, Tag.GenreString());
    WriteIntProp(Out, tpBitRate, int32_t(Tag.BitRate()));
    WriteIntProp(Out, tpDuration, int32_t(Tag.Duration()));
    WriteIntProp(Out, tpSampleRate, int32_t(Tag.SampleRate()));
    // ChannelMode is not written after Channels; the reader ignores it anyway.
    WriteIntProp(Out, tpChannels, int32_t(Tag.Channels()));
    WriteTextProp(Out, tpTagType, Tag.TagType());
    WriteDateProp(Out, tpModDate, Tag.ModDate());
    WriteDateProp(Out, tpDiscoverDate, Tag.DiscoverDate());
    WriteIntProp(Out, tpMediaType, int32_t(Tag.MediaType()));
    WriteIntProp(Out, tpData, int32_t(Tag.Data()));
    const TXMLerStringList& extra = Tag.ExtraFields();
    if (extra.Count() > 0) {
        WriteName(Out, kPropNames[tpExtraFields]);
        // The list is laid out as a vaList byte, then one text value per line, then a vaNull
        // terminator.
        Out.WriteUInt8(vaList);
        // List lines are never written as wide text.
        for (int i = 0; i < extra.Count(); ++i) WriteTextValue(Out, extra.Strings(i), false);
        Out.WriteUInt8(vaNull);
    }
    if (Tag.TrackIndex() != 0) WriteIntProp(Out, tpTrackIndex, Tag.TrackIndex());
    WriteTextProp(Out, tpRealArtist, Tag.RealArtist());
    // Closes the record; ReadAudioTagRecord then needs Complete to hold.
    WriteComponentEnd(Out);
}

bool ReadAudioTagRecord(TbinaryReader& In, TaudioTagPtr& Tag) {
    // Cleared first, so a caller never sees a tag left over from an earlier record when this one
    // fails.
    Tag.reset();
    TcomponentReader reader(In);
    if (!reader.ReadHeader()) return false;
    TaudioTagPtr tag;
    // A record of another class is still read through to its end. It returns true with Tag null,
    // and list loading skips it.
    if (IsAudioTagClass(reader.ClassName())) tag = std::make_shared<TaudioTag>();
    int hint = 0;
    while (reader.NextProperty()) {
        // Properties of a skipped class are consumed only to move the stream past the record.
        if (!tag) continue;
        const QByteArrayView name = reader.PropName();
        const int p = FindProp(name.data(), int(name.size()), hint);
        if (p < 0) continue;
        hint = p + 1;
        Apply(*tag, p, reader.Value());
    }
    // A truncated or damaged record fails here, and Tag stays null even when some properties were
    // already applied to the local tag.
    if (!reader.Complete()) return false;
    Tag = std::move(tag);
    return true;
}

bool ReadRecordEntries(TbinaryReader& In, QString& ClassName, std::vector<TrecordEntry>& Entries) {
    TcomponentReader reader(In);
    if (!reader.ReadHeader()) return false;
    // The class and property names are taken as Latin-1 bytes.
    ClassName = QString::fromLatin1(reader.ClassName());
    while (reader.NextProperty()) {
        const TcomponentValue& value = reader.Value();
        const QString n = QString::fromLatin1(reader.PropName());
        if (value.Kind == TvalueKind::List) {
            // Each list line becomes its own entry named with its index, such as
            // "ExtraFields.Strings[0]". Entries are appended, and Entries is never cleared here.
            for (int i = 0; i < value.Items.size(); ++i)
                Entries.push_back({QString("%1[%2]").arg(n).arg(i), value.Items[i]});
        } else {
            QString text;
            // A value ToText cannot handle still gives an entry, with empty text.
            ToText(value, text);
            Entries.push_back({n, text});
        }
    }
    return reader.Complete();
}

bool ReadTagListHeader(TbinaryReader& In, TtagListHeader& Header) {
    QByteArray magic;
    // Without four bytes, or when the magic does not match, this returns false without marking the
    // reader failed.
    if (In.Remaining() < 4 || !In.ReadBytes(4, magic) || magic != "ZATL") return false;
    uint8_t active = 0, mode = 0;
    if (!ReadLengthText(In, Header.Title, kMaxHeaderTextRead) || !In.ReadUInt8(active) ||
        !In.ReadUInt8(mode) || !ReadLengthText(In, Header.Filename, kMaxHeaderTextRead) ||
        !In.ReadInt32(Header.Count) || !CountValid(In, Header.Count))
        return false;
    Header.Active = active != 0;
    // Only the low three bits are kept, the same mask SaveToBinaryStream applies, so the play mode
    // is always 0 to 7.
    Header.PlayMode = mode & 7;
    return true;
}

// ---------------------------------------------------------------- texts

void WriteLengthText(TbinaryWriter& Out, const QString& Text, int MaxBytes) {
    // Writes a 32-bit byte count followed by the UTF-8 bytes, cut to MaxBytes without splitting a
    // character.
    const QByteArray b = CutUtf8(Text.toUtf8(), MaxBytes);
    Out.WriteInt32(int32_t(b.size()));
    Out.WriteBytes(b);
}

bool ReadLengthText(TbinaryReader& In, QString& Text, int MaxBytes) {
    int32_t n;
    if (!In.ReadInt32(n)) return false;
    // A negative or oversized length marks the reader failed, so callers further up stop reading
    // this stream.
    if (n < 0 || n > MaxBytes) {
        In.Fail();
        return false;
    }
    QByteArray b;
    if (!In.ReadBytes(n, b)) return false;
    const qsizetype zero = b.indexOf('\0');
    // Everything from the first zero byte on is dropped.
    if (zero >= 0) b.truncate(zero);
    Text = DecodeAnsiText(b);
    return true;
}

// ---------------------------------------------------------------- index files

void WriteIndexHeader(TbinaryWriter& Out, const char Magic[4], int32_t Count) {
    // The layout is four magic bytes, then a 32-bit count.
    Out.WriteBytes(Magic, 4);
    Out.WriteInt32(Count);
}

bool ReadIndexHeader(TbinaryReader& In, const char Magic[4], int32_t& Count) {
    if (In.Remaining() < 8) return false;
    // The magic is checked on a copy of the reader, so a mismatch leaves In where it was and does
    // not mark it failed. Only a match advances In.
    TbinaryReader peek = In;
    QByteArray magic;
    if (!peek.ReadBytes(4, magic) || std::memcmp(magic.constData(), Magic, 4) != 0) return false;
    In = peek;
    return In.ReadInt32(Count);
}

bool CountValid(TbinaryReader& In, int64_t Count) {
    // Only negative counts are rejected; counts too large for the data are left to CountFits.
    if (Count < 0) {
        In.Fail();
        return false;
    }
    return true;
}

bool CountFits(TbinaryReader& In, int64_t Count, int64_t MinBytes) {
    // Fails when Count records of at least MinBytes each cannot fit in what is left. For example,
    // with 100 bytes left and MinBytes 8, a count of 12 passes and 13 fails. A MinBytes of 0 or
    // less skips the size test.
    if (Count < 0 || (MinBytes > 0 && Count > In.Remaining() / MinBytes)) {
        In.Fail();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- whole files

bool SaveBytesToFile(const QString& FileName, const QByteArray& Bytes) {
    if (FileName.isEmpty()) return false;
    QString error;
    // Makes up to three attempts, 20 ms apart. QSaveFile writes to a temporary file and replaces
    // the target only on commit, so a failed attempt leaves the old file as it was.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) QThread::msleep(20);
        QSaveFile file(FileName);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
            continue;
        }
        if (file.write(Bytes) != Bytes.size()) {
            error = file.errorString();
            // A short write is discarded rather than committed.
            file.cancelWriting();
            continue;
        }
        if (file.commit()) return true;
        error = file.errorString();
    }
    // Only the last attempt's error is logged.
    LogMessage(QString("Cannot write %1: %2").arg(FileName, error));
    return false;
}

bool LoadBytesFromFile(const QString& FileName, QByteArray& Bytes) {
    // Cleared first, so Bytes is empty after every failure.
    Bytes.clear();
    QFile file(FileName);
    // A missing file fails without a log entry, unlike the other failures.
    if (!file.exists()) return false;
    if (!file.open(QIODevice::ReadOnly)) {
        LogMessage(QString("Cannot read %1: %2").arg(FileName, file.errorString()));
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        LogMessage(QString("Cannot read %1: the file is too large").arg(FileName));
        return false;
    }
    Bytes = file.readAll();
    // The error is checked after readAll, because a read error still returns partial bytes; those
    // are dropped.
    if (file.error() != QFileDevice::NoError) {
        LogMessage(QString("Cannot read %1: %2").arg(FileName, file.errorString()));
        Bytes.clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- TaudioTagList

qsizetype TaudioTagList::SaveToBinaryStream(TbinaryWriter& Stream) const {
    // Returns the bytes this list added, measured from the stream's size before writing. Every
    // item is dereferenced, so no entry may be null.
    const qsizetype start = Stream.Size();
    Stream.WriteBytes("ZATL", 4);
    WriteLengthText(Stream, FTitle, kMaxHeaderTextBytes);
    Stream.WriteUInt8(FActive ? 1 : 0);
    Stream.WriteUInt8(FPlayMode & 7);
    WriteLengthText(Stream, FFilename, kMaxHeaderTextBytes);
    Stream.WriteInt32(int32_t(FItems.size()));
    for (const TaudioTagPtr& tag : FItems) WriteAudioTagRecord(Stream, *tag);
    return Stream.Size() - start;
}

bool TaudioTagList::LoadFromBinaryStream(TbinaryReader& Stream, bool Append, QChar DriveLetter) {
    Q_UNUSED(DriveLetter);  // drive letters have no meaning here
    DoListProcessStart(QStringLiteral("Loading..."));
    BeginUpdate();
    bool ok = false;
    try {
        // The list is cleared even when the header then fails to read.
        if (!Append) Clear();
        TtagListHeader header;
        if (ReadTagListHeader(Stream, header)) {
            SetTitle(header.Title);
            SetActive(header.Active);
            SetPlayMode(header.PlayMode);
            SetFilename(PathText(header.Filename));
            // When the header names an existing playlist and the list can look files up, the
            // tracks come from that M3U. The records are still read to check them and move past
            // them, but then dropped.
            const bool fromPlaylist =
                !FFilename.isEmpty() && FFileLookup && QFileInfo(FFilename).isFile();
            if (fromPlaylist) LoadM3U(FFilename, false);
            // Set once the header is good; a bad record below sets it back to false.
            ok = true;
            const int32_t count = header.Count;
            // Texts many tags share are kept once.
            QSet<QString> shared;
            auto share = [&shared](const QString& Text) {
                if (Text.isEmpty()) return Text;
                auto at = shared.constFind(Text);
                // Repeated texts then share one string, so 500 tags from one album hold one copy
                // of the album name.
                return at != shared.cend() ? *at : *shared.insert(Text);
            };
            for (int32_t i = 0; i < count; ++i) {
                TaudioTagPtr tag;
                if (!ReadAudioTagRecord(Stream, tag)) {
                    // Reading stops at the first bad record; the tags added up to that point stay
                    // in the list.
                    ok = false;
                    break;
                }
                // A skipped record still uses up its position i, so master indexes follow the
                // position in the file.
                if (!tag || fromPlaylist) continue;
                tag->SetAlbum(share(tag->Album()));
                tag->SetGenreString(share(tag->GenreString()));
                tag->SetDate(share(tag->Date()));
                tag->SetTagType(share(tag->TagType()));
                // A tag written on Windows: "\" separates its relative path too.
                if (IsWindowsPath(tag->Filename()))
                    tag->SetRelativePath(StoredFileName(tag->RelativePath(), true));
                // The master index is the record's position in the file; SaveIndexToStream writes
                // it into index files.
                tag->SetMasterIndex(i);
                AddTag(tag);
                // Progress is reported only for every tenth record.
                if (i % 10 == 0) DoListProcess(i, count, tag);
            }
        }
    } catch (const std::exception& e) {
        // Only std::exception is caught here. The error is logged and the load reported as failed,
        // and EndUpdate and DoListProcessFinished below still run.
        LogMessage(QString("Cannot load the tag list %1: %2").arg(FTitle, ExceptionMessage(e)));
        ok = false;
    }
    EndUpdate();
    DoListProcessFinished();
    return ok;
}

bool TaudioTagList::LoadFromFile(const QString& FileName, bool Append, QChar DriveLetter) {
    BeginUpdate();
    bool ok = false;
    try {
        // The clear happens inside this update, and the stream is then loaded with Append true so
        // it does not clear a second time. When Append is false, an unreadable file still leaves
        // the list empty.
        if (!Append) Clear();
        QByteArray bytes;
        if (LoadBytesFromFile(FileName, bytes)) {
            // FDataSize records the file's size in bytes, set before parsing starts.
            FDataSize = bytes.size();
            TbinaryReader reader(bytes);
            ok = LoadFromBinaryStream(reader, true, DriveLetter);
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot load %1: %2").arg(FileName, ExceptionMessage(e)));
        ok = false;
    }
    EndUpdate();
    return ok;
}

bool TaudioTagList::SaveToFile(const QString& FileName) {
    if (FileName.isEmpty()) {
        ShowMessage(QStringLiteral("No File Supplied"));
        return false;
    }
    QByteArray bytes;
    // The reserve is only an estimate of 512 bytes per tag; the writer grows the buffer past it
    // when needed.
    bytes.reserve(qsizetype(FItems.size()) * 512 + 64);
    TbinaryWriter writer(bytes);
    // FDataSize is updated even when the file write that follows fails.
    FDataSize = SaveToBinaryStream(writer);
    return SaveBytesToFile(FileName, bytes);
}

void TaudioTagList::SaveIndexToStream(TbinaryWriter& Stream) const {
    WriteIndexHeader(Stream, "IXTL", int32_t(FItems.size()));
    // Each tag is written as its 32-bit master index, the position it was loaded at.
    for (const TaudioTagPtr& tag : FItems) Stream.WriteInt32(tag->MasterIndex());
}

bool TaudioTagList::LoadIndexFromStream(TbinaryReader& Stream, const TaudioTagList& Master) {
    BeginUpdate();
    bool ok = false;
    try {
        // The list is cleared whatever happens next.
        Clear();
        int32_t count = 0;
        if (ReadIndexHeader(Stream, "IXTL", count) && CountValid(Stream, count)) {
            ok = true;
            const auto& master = Master.Items();
            const int masterCount = int(master.size());
            // Four bytes a position: a damaged count reserves no more than
            // the block can hold.
            FItems.reserve(FItems.size() + size_t(std::min<int64_t>(count, Stream.Remaining() / 4)));
            for (int32_t i = 0; i < count; ++i) {
                int32_t position;
                if (!Stream.ReadInt32(position)) {
                    ok = false;
                    break;
                }
                // A stored number is used as a position in Master's items; out-of-range positions
                // are skipped and ok stays true. Added tags are the same objects Master holds.
                if (position >= 0 && position < masterCount) AddTag(master[size_t(position)]);
            }
        } else {
            // Covers a wrong magic, which ReadIndexHeader left unmarked, as well as a negative
            // count.
            Stream.Fail();
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot load the index of %1: %2").arg(FTitle, ExceptionMessage(e)));
        ok = false;
    }
    EndUpdate();
    return ok;
}

// ---------------------------------------------------------------- M3U

namespace {

// The lines of a text file; empty when it cannot be read.
QStringList ReadLines(const QString& FileName) {
    QByteArray bytes;
    if (!LoadBytesFromFile(FileName, bytes)) return {};
    TStringList lines;
    // The text is decoded as ANSI and split into lines by TStringList.
    lines.SetText(DecodeAnsiText(bytes));
    return lines.ToStringList();
}

bool SaveLines(const QString& FileName, const QStringList& Lines) {
    QString text;
    for (const QString& line : Lines) {
        text += line;
        // Every line, the last one included, ends in CR LF, and the text is encoded as UTF-8.
        text += QLatin1String("\r\n");
    }
    return SaveBytesToFile(FileName, text.toUtf8());
}

}  // namespace

QStringList TaudioTagList::ReadM3UFileNames(const QString& FileName) {
    QStringList names;
    // Relative names are resolved against the playlist's own folder. For example, "a/b.mp3" in
    // /music/list.m3u becomes /music/a/b.mp3.
    QString folder = QFileInfo(FileName).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QByteArray bytes;
    if (!LoadBytesFromFile(FileName, bytes)) return names;
    // Lines that end in CR LF: a list written on Windows, whose relative
    // names separate folders with "\". An absolute name ("/...") was written
    // here (this program's export ends its lines so too) and keeps them.
    const bool windows = bytes.contains("\r\n");
    TStringList lines;
    lines.SetText(DecodeAnsiText(bytes));
    for (const QString& raw : lines.ToStringList()) {
        // Empty lines and lines starting with "#", such as #EXTM3U and #EXTINF, are skipped. Lines
        // are not trimmed.
        if (raw.isEmpty() || raw.startsWith(QLatin1Char('#'))) continue;
        QString name = StoredFileName(raw, windows && !raw.startsWith(QLatin1Char('/')));
        if (!name.startsWith(QLatin1Char('/'))) name.prepend(folder);
        names << name;
    }
    return names;
}

void TaudioTagList::LoadM3U(const QString& FileName, bool Append) {
    BeginUpdate();
    try {
        // When the name is not a file, nothing is added, but the list's file name is still set
        // when Append is false.
        if (QFileInfo(FileName).isFile()) AddFiles(ReadM3UFileNames(FileName), Append);
        if (!Append) SetFilename(FileName);
    } catch (const std::exception& e) {
        // The error is logged and swallowed; EndUpdate still runs.
        LogMessage(QString("Cannot read the playlist %1: %2").arg(FileName, ExceptionMessage(e)));
    }
    EndUpdate();
}

bool TaudioTagList::ExportM3U(const QString& FileName, bool AppendToExisting, bool AddDummyEntry,
                              bool Extended) {
    QStringList lines;
    // With AppendToExisting the old lines are kept, and the whole file is then rewritten with the
    // new lines after them.
    if (AppendToExisting && QFileInfo(FileName).isFile()) lines = ReadLines(FileName);
    if (Extended) {
        // "#EXTM3U" is added only when it is not already the first line, so repeated appends never
        // duplicate it.
        if (lines.isEmpty() || lines.first() != QLatin1String("#EXTM3U"))
            lines.insert(0, QStringLiteral("#EXTM3U"));
        if (AddDummyEntry) {
            // The dummy pair goes straight after the header, ahead of any lines kept from the old
            // file.
            lines.insert(1, QStringLiteral("#EXTINF:0,Dummy Entry"));
            lines.insert(2, QStringLiteral("DoesNotExist"));
        }
    }
    for (const TaudioTagPtr& tag : FItems) {
        // A line holds one name: a name with a line break cannot be written.
        if (tag->Filename().contains(QLatin1Char('\n')) ||
            tag->Filename().contains(QLatin1Char('\r'))) {
            QString shown = tag->Filename();
            // The logged name shows its line breaks as \r and \n, so the log entry stays on one
            // line.
            shown.replace(QLatin1Char('\r'), QLatin1String("\\r"));
            shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            LogMessage(QStringLiteral("Left out of the playlist %1: \"%2\" (a line break in "
                                      "the file name)")
                           .arg(FileName, shown));
            continue;
        }
        if (Extended) {
            QString display = tag->Artist();
            // The separator is added only when both artist and title are present; otherwise the
            // one that exists is shown alone.
            if (!tag->Artist().isEmpty() && !tag->Title().isEmpty())
                display += QLatin1String(" - ");
            display += tag->Title();
            display.replace(QLatin1Char('\r'), QLatin1Char(' '));
            display.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The #EXTINF line carries the tag's duration as stored, followed by the display text.
            lines << QStringLiteral("#EXTINF:%1,%2").arg(tag->Duration()).arg(display);
        }
        lines << tag->Filename();
    }
    const bool ok = SaveLines(FileName, lines);
    // The list takes this file name even when the write failed.
    SetFilename(FileName);
    return ok;
}

// ---------------------------------------------------------------- CSV

namespace {

// The column order must match the order in which GetCSVLine adds fields: 23 columns each.
const char* const kCSVColumns[] = {
    "Filename",  "PathPart", "FilePart",   "ExtPart",    "AlbumPath",   "Title",
    "Artist",    "Album",    "Comment",    "TagDate",    "GenreID",     "GenreString",
    "TrackNo",   "BitRate",  "Duration",   "SampleRate", "Channels",    "ChannelMode",
    "MediaType", "TagType",  "TrackIndex", "ModDate",    "ExtraFields",
};

}  // namespace

QString TaudioTagList::GetCSVHeader(bool WithStatistics) {
    TStringList names;
    for (const char* name : kCSVColumns) names.Add(QString::fromLatin1(name));
    if (WithStatistics) TdynamicTagInfo::AddCSVNames(names);
    // PlaylistName comes last, after any statistics columns; ExportCSV fills it with the suffix it
    // appends to every row.
    names.Add(QStringLiteral("PlaylistName"));
    return JoinDelimitedText(CSVDelimiter(), names);
}

QString TaudioTag::GetCSVLine(bool WithStatistics) const {
    const qsizetype slash = FFilename.lastIndexOf(QLatin1Char('/'));
    // For example, "/m/a/song.mp3" gives path "/m/a/", file "song.mp3" and extension "mp3". With
    // no slash, lastIndexOf returns -1, so the path is empty and the file is the whole name. With
    // no dot the extension is empty.
    const QString path = FFilename.left(slash + 1);
    const QString file = FFilename.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? file.mid(dot + 1) : QString();
    bool numeric = false;
    // Only a date that is wholly a number counts: "1999" gives 1999, while "1999-05-01" gives 0.
    const int year = FDate.trimmed().toInt(&numeric);
    TStringList extras;
    for (int i = 0; i < ExtraFields().Count(); ++i) {
        const QString line = ExtraFields().Strings(i);
        // Lines starting with "USLT=" (any case) are left out of the ExtraFields column; control
        // characters are removed from the rest.
        if (line.startsWith(QLatin1String("USLT="), Qt::CaseInsensitive)) continue;
        extras.Add(RemoveControlChars(line));
    }
    TStringList f;
    f.Add(FFilename);
    f.Add(path);
    f.Add(file);
    f.Add(ext);
    f.Add(path + (FAlbum.isEmpty() ? QStringLiteral("[No Album]") : FAlbum));
    f.Add(FTitle);
    f.Add(FArtist);
    f.Add(FAlbum);
    f.Add(RemoveControlChars(FComment));
    f.Add(QString::number(numeric ? year : 0));
    f.Add(QString::number(FGenreID));
    f.Add(FGenreString);
    f.Add(QString::number(FTrackNo));
    f.Add(QString::number(FBitRate));
    // Multiplied in 64 bits so a large duration cannot overflow; 245 is written as "245000".
    f.Add(QString::number(int64_t(FDuration) * 1000));
    f.Add(QString::number(FSampleRate));
    f.Add(QString::number(FChannels));
    f.Add(ChannelMode());
    f.Add(QString::number(FMediaType));
    f.Add(FTagType);
    f.Add(QString::number(FTrackIndex));
    f.Add(DateToStr(FModDate));
    f.Add(JoinCSVText(extras));
    if (WithStatistics) {
        // When the statistics entry has expired or is not a TdynamicTagInfo, default values are
        // added instead, so every row has the same number of columns.
        const auto info = std::dynamic_pointer_cast<TdynamicTagInfo>(FStatsEntry.lock());
        if (info)
            info->AddCSVValues(f);
        else
            TdynamicTagInfo::AddCSVDefaults(f);
    }
    return JoinDelimitedText(CSVDelimiter(), f);
}

bool TaudioTagList::ExportCSV(const QString& FileName, bool Append, bool WithStatistics,
                              bool DummyRows, const QString& PlaylistName) {
    DoListProcessStart(QStringLiteral("Creating CSV File..."));
    bool ok = false;
    try {
        QStringList lines;
        // The header is written only for a new file. Appended rows assume the existing file
        // already has the same columns.
        if (Append && QFileInfo(FileName).isFile())
            lines = ReadLines(FileName);
        else
            lines << GetCSVHeader(WithStatistics);
        // The suffix is the delimiter followed by the quoted playlist name, and fills the last
        // column.
        const QString suffix = QString(CSVDelimiter()) + QuoteField(CSVDelimiter(), PlaylistName);
        if (DummyRows) {
            TaudioTag dummy;
            dummy.SetTitle(QStringLiteral("[Dummy]"));
            dummy.SetArtist(QStringLiteral("[Dummy]"));
            dummy.SetAlbum(QStringLiteral("[Dummy]"));
            const QString row = dummy.GetCSVLine(WithStatistics) + suffix;
            // Adds 51 identical dummy rows ahead of the tracks.
            for (int i = 0; i < 51; ++i) lines << row;
        }
        const int count = GetCount();
        for (int i = 0; i < count; ++i) {
            lines << FItems[size_t(i)]->GetCSVLine(WithStatistics) + suffix;
            DoListProcess(i, count, FItems[size_t(i)]);
        }
        // The whole file is rewritten, old lines included. When an exception is thrown, ok stays
        // false and DoListProcessFinished below still runs.
        ok = SaveLines(FileName, lines);
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot export %1: %2").arg(FileName, ExceptionMessage(e)));
    }
    DoListProcessFinished();
    return ok;
}
