// Writes the tag benchmarks' MP3 files into a folder, for timing whole
// programs on them:  mp3_fixture_files DIR [COUNT]  (default 2,000).
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "bench/mp3_fixture_files.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mp3_fixture_files DIR [COUNT]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (count <= 0 || count > 1000000 || !QDir().mkpath(dir)) {
        std::fprintf(stderr, "mp3_fixture_files: bad folder or count\n");
        return 2;
    }
    const auto files = mp3fixture::WriteFiles(QDir(dir).absolutePath(), count);
    std::printf("%d files\n", int(files.size()));
    return 0;
}
