#pragma once
// The binary files of tag lists: the tag record (a "TPF0" component record
// of one TaudioTag), the tag-list stream ("ZATL"), index strings, the index
// block of a list ("IXTL") and the pieces the grouping index files are made
// of. The TaudioTagList members that load and save these (LoadFromFile,
// SaveToBinaryStream, LoadIndexFromStream, LoadM3U, ExportCSV, ...) are
// defined with them, in tag_list_files.cpp.
//
// Readers check every length and count against the bytes that remain: a
// damaged stream ends the read with what was read before it and a false
// result. Texts are written as UTF-8 and read as UTF-8 when valid, else as
// Windows-1252.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "foundation/formats/binary_stream.h"
#include "library/audio_tag.h"

class TaudioTagList;

// Longest title or playlist file name of a tag-list header, in bytes: the
// writer cuts a longer text (on a character boundary), a reader refuses a
// longer length.
constexpr int kMaxHeaderTextBytes = 8191;
constexpr int kMaxHeaderTextRead = 8192;
// Longest index string, in bytes (written and read).
constexpr int kMaxIndexStringBytes = 8192;

// ---- Tag records

// One tag as a component record: "TPF0", "TaudioTag", an empty name, the
// stored properties in published order (the component's Tag first, when
// non-zero), two end markers.
void WriteAudioTagRecord(TbinaryWriter& Out, const TaudioTag& Tag);
// Reads one record. Tag receives the new tag, or nullptr when the record is
// of another class (it is read and dropped). Returns false (the reader is
// then failed) for a damaged record; Tag is then nullptr.
bool ReadAudioTagRecord(TbinaryReader& In, TaudioTagPtr& Tag);

// One property entry of a record as stored, for dumps: its name and its
// value as text (a list gives one entry per line, named "Name[i]").
struct TrecordEntry {
    QString Name;
    QString Value;
};
// Reads one record without interpreting it; false (reader failed) when it is
// damaged, with the entries read before the damage.
bool ReadRecordEntries(TbinaryReader& In, QString& ClassName, std::vector<TrecordEntry>& Entries);

// ---- Tag-list header

struct TtagListHeader {
    QString Title;
    bool Active = false;
    uint8_t PlayMode = 0;
    QString Filename;
    int32_t Count = 0;
};
// "ZATL" and the header fields up to the tag count; false for a wrong magic
// or damage (a count that cannot fit in the bytes left included).
bool ReadTagListHeader(TbinaryReader& In, TtagListHeader& Header);

// ---- Texts of the headers

// A signed 32-bit length, then the text's UTF-8 bytes, cut to MaxBytes.
void WriteLengthText(TbinaryWriter& Out, const QString& Text, int MaxBytes);
// The counterpart: false (reader failed) for a negative length or one above
// MaxBytes or the bytes left; the text ends at a zero byte.
bool ReadLengthText(TbinaryReader& In, QString& Text, int MaxBytes);
inline void WriteIndexString(TbinaryWriter& Out, const QString& Text) {
    WriteLengthText(Out, Text, kMaxIndexStringBytes);
}
inline bool ReadIndexString(TbinaryReader& In, QString& Text) {
    return ReadLengthText(In, Text, kMaxIndexStringBytes);
}

// ---- Index files

// A 4-byte magic and a signed 32-bit count.
void WriteIndexHeader(TbinaryWriter& Out, const char Magic[4], int32_t Count);
// True when at least 8 bytes are left and the magic matches; Count is then
// read. A wrong magic or a short stream leaves the reader where it was (and
// not failed) and returns false.
bool ReadIndexHeader(TbinaryReader& In, const char Magic[4], int32_t& Count);
// Whether a count read from a stream can be a count (not negative; the
// reader is failed when it is not). Records are then read one by one, so a
// count larger than what follows ends the read at the first missing record
// and keeps those before it.
bool CountValid(TbinaryReader& In, int64_t Count);
// False (and the reader failed) when Count is negative or Count entries of
// at least MinBytes each cannot fit in the bytes left: a count read from a
// file sizes nothing before this check.
bool CountFits(TbinaryReader& In, int64_t Count, int64_t MinBytes);

// ---- Whole files

// Writes Bytes to a temporary file beside FileName and renames it into
// place (a few attempts). A failure is logged and returns false.
bool SaveBytesToFile(const QString& FileName, const QByteArray& Bytes);
// The whole file; false (logged unless the file is missing) when it cannot
// be read.
bool LoadBytesFromFile(const QString& FileName, QByteArray& Bytes);
