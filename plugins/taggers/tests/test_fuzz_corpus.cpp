// Replays the saved fuzz corpus through the harnesses (under the sanitizers).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "plugins/taggers/fuzz/fuzz_harnesses.h"

TEST(FuzzCorpus, EveryHarnessReplaysItsCorpus) {
    // The corpus is found under the source tree named by HM_TEST_SOURCE_DIR.
    const QString root = qEnvironmentVariable("HM_TEST_SOURCE_DIR") + "/plugins/taggers/fuzz/corpus";
    size_t count = 0;
    const TfuzzHarness* harnesses = FuzzHarnesses(count);
    // Adding a harness means raising this count and giving it a corpus folder of at least five
    // files.
    ASSERT_EQ(count, 4u);
    for (size_t i = 0; i < count; ++i) {
        const QDir dir(root + '/' + harnesses[i].Name);
        const QStringList files = dir.entryList(QDir::Files);
        EXPECT_GE(files.size(), 5) << harnesses[i].Name;
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = f.readAll();
            SCOPED_TRACE(name.toStdString());
            // Every input must make its harness return 0; SCOPED_TRACE names the failing file.
            EXPECT_EQ(harnesses[i].Run(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       size_t(bytes.size())),
                      0);
        }
    }
}
