#pragma once
// Replays a saved fuzz corpus (one folder per harness under Root) through
// the harness functions, under the sanitizers of the test tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/fuzz/fuzz_harness.h"

namespace testsupport {

// Every file of Root/NAME through the harness NAME; each harness needs at
// least MinFiles inputs. Root is relative to the source folder.
inline void ReplayFuzzCorpus(const QString& Root, const TfuzzHarness* Harnesses, size_t Count,
                             int MinFiles = 5) {
    const QString root = qEnvironmentVariable("HM_TEST_SOURCE_DIR") + '/' + Root;
    for (size_t i = 0; i < Count; ++i) {
        const QDir dir(root + '/' + Harnesses[i].Name);
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        EXPECT_GE(files.size(), MinFiles) << Harnesses[i].Name;
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = f.readAll();
            SCOPED_TRACE(std::string(Harnesses[i].Name) + '/' + name.toStdString());
            EXPECT_EQ(Harnesses[i].Run(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       size_t(bytes.size())),
                      0);
        }
    }
}

}  // namespace testsupport
