// INI files at the scale of a large settings file: 2 MB, thousands of sections.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/formats/ini_files.h"

namespace {

constexpr int kSections = 5000;
// 5,000 sections of 20 keys each.
constexpr int kKeysPerSection = 20;  // 100,000 keys

// About 2 MB: every section a block of keys with assorted values.
QByteArray MakeIni() {
    QByteArray bytes;
    // Reserved just above the roughly 2 MB produced, so appending does not reallocate.
    bytes.reserve(2200000);
    bytes += "; generated settings\r\n\r\n";
    for (int s = 0; s < kSections; ++s) {
        bytes += "[Section " + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < kKeysPerSection; ++k) {
            bytes += "Key" + QByteArray::number(k) + "=";
            // Values cycle with k % 4: a number s * k, a text with quotes, a comma and an equals
            // sign, "1", and a path; e.g. s 3, k 4 gives "Key4=12".
            switch (k % 4) {
                case 0:
                    bytes += QByteArray::number(s * k);
                    break;
                case 1:
                    bytes += "a, \"b\", c=d";
                    break;
                case 2:
                    bytes += "1";
                    break;
                default:
                    bytes += "/music/Artist " + QByteArray::number(s) + "/Album/Track.mp3";
                    break;
            }
            bytes += "\r\n";
        }
        bytes += "\r\n";
    }
    return bytes;
}

// dir is declared before file, so it is constructed first and the initializer of file can use
// dir.path().
struct Fixture {
    QTemporaryDir dir;
    QString file;
    qint64 size = 0;
    Fixture() : file(dir.path() + "/settings.ini") {
        QFile f(file);
        const QByteArray bytes = MakeIni();
        size = bytes.size();
        // size is taken from the generated bytes whether or not the write succeeds.
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
};

Fixture& Files() {
    // Static, so the file is generated once and shared by every benchmark here.
    static Fixture fixture;
    return fixture;
}

void BM_IniLoad2MB(benchmark::State& state) {
    for (auto _ : state) {
        TMemIniFile ini(Files().file);
        // The ini lives for one iteration, so its destruction is timed together with the load.
        benchmark::DoNotOptimize(&ini);
    }
    state.SetBytesProcessed(state.iterations() * Files().size);
}
BENCHMARK(BM_IniLoad2MB)->Unit(benchmark::kMillisecond);

void BM_IniUpdateFile2MB(benchmark::State& state) {
    TMemIniFile ini(Files().file);
    // Points the loaded ini at copy.ini, so each UpdateFile writes that file and settings.ini
    // stays as the other benchmarks read it.
    ini.Rename(Files().dir.path() + "/copy.ini", false);
    for (auto _ : state) ini.UpdateFile();
    state.SetBytesProcessed(state.iterations() * Files().size);
}
BENCHMARK(BM_IniUpdateFile2MB)->Unit(benchmark::kMillisecond);

void BM_IniReadString100k(benchmark::State& state) {
    TMemIniFile ini(Files().file);
    QStringList sections, keys;
    // These names differ in case from those MakeIni writes ("Section", "Key"), so every lookup has
    // to match mixed case.
    for (int s = 0; s < kSections; ++s) sections << QString("SECTION %1").arg(s);
    for (int k = 0; k < kKeysPerSection; ++k) keys << QString("key%1").arg(k);
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& s : sections)
            for (const QString& k : keys) total += ini.ReadString(s, k, QString()).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
}
BENCHMARK(BM_IniReadString100k)->Unit(benchmark::kMillisecond);

void BM_IniWriteString100k(benchmark::State& state) {
    for (auto _ : state) {
        // Starts empty on every iteration and is filled by 100,000 writes of "value" into sections
        // created as it goes.
        TMemIniFile ini;
        for (int s = 0; s < kSections; ++s)
            for (int k = 0; k < kKeysPerSection; ++k)
                ini.WriteString(QString("Section %1").arg(s), QString("Key%1").arg(k), "value");
        benchmark::DoNotOptimize(&ini);
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
}
BENCHMARK(BM_IniWriteString100k)->Unit(benchmark::kMillisecond);

}  // namespace
