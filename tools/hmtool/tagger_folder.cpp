// hmtool's default tagger plug-in folder.
#include "tools/hmtool/tagger_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The installed plug-in folder relative to the installed program's folder.
#ifndef HM_TAGGER_DIR_FROM_BIN
#define HM_TAGGER_DIR_FROM_BIN "../lib/harmolina/TagPlugins"
#endif

QString DefaultTaggerFolder() {
    const QByteArray env = qgetenv("HARMOLINA_TAGGER_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(bin + QLatin1String("/" HM_TAGGER_DIR_FROM_BIN));
    if (QFileInfo(installed).isDir()) return installed;
    return bin + "/../../plugins/taggers";
}
