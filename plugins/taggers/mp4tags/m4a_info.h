#pragma once
// The item-list metadata and the movie duration of an MPEG-4 file, collected
// by walking its tree of atoms.
#include <QString>
#include <cstdint>
#include <vector>

class TbyteReader;

class Tm4aInfo {
public:
    static constexpr int64_t kMaxText = 4096;

    struct Tentry {
        QString Type;  // four characters, 0xA9 read as the copyright sign
        QString Value;
    };

    // False only when the file is missing or cannot be read.
    bool ReadFromFile(const QString& fileName);
    bool ReadFrom(TbyteReader& reader);
    void Clear() { FEntries.clear(); }

    const std::vector<Tentry>& Entries() const { return FEntries; }
    // The value of the first entry of a type; empty when none.
    QString Value(const QString& type) const;
    bool Has(const QString& type) const;

private:
    void ReadValue(TbyteReader& reader, const QString& type, int64_t pos, int64_t atomEnd);

    std::vector<Tentry> FEntries;
};
