// hmtool's tagger plug-in and settings folders.
#include "tools/hmtool/tagger_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "foundation/runtime/exceptions.h"
#include "foundation/services/utils.h"
#include "library/tagger_loader.h"

// The installed plug-in folder relative to the installed program's folder.
#ifndef HM_TAGGER_DIR_FROM_BIN
#define HM_TAGGER_DIR_FROM_BIN "../lib/harmolina/TagPlugins"
#endif

// Any non-empty HARMOLINA_TAGGER_DIR wins without a check that it exists. With the default
// relative path and the program in /usr/bin, the installed candidate cleans to
// /usr/lib/harmolina/TagPlugins. The build-tree fallback is returned unchecked and uncleaned.
QString DefaultTaggerFolder() {
    const QByteArray env = qgetenv("HARMOLINA_TAGGER_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(bin + QLatin1String("/" HM_TAGGER_DIR_FROM_BIN));
    if (QFileInfo(installed).isDir()) return installed;
    return bin + "/../../plugins/taggers";
}

QString DefaultSettingsFolder() {
    // Any Exception raised while resolving the configuration folder yields an empty string, which
    // PrepareTaggerLoader treats as read-only.
    try {
        return GetSpecialFolderPath(CSIDL_APPDATA) + QStringLiteral("harmolina/");
    } catch (const Exception&) {
        return QString();
    }
}

void PrepareTaggerLoader(TtaggerLoader& Loader, const QString& PluginFolder) {
    const QString settings = DefaultSettingsFolder();
    Loader.SetSettingsFolder(settings);
    // The settings stay read-only unless the folder already exists as a directory, so reading
    // never creates it.
    Loader.SetSettingsReadOnly(settings.isEmpty() || !QFileInfo(settings).isDir());
    Loader.SetSupportLevel(0xFFFFFFFFu);
    Loader.SetMediaSupportLevel(0xFFFFFFFFu);
    Loader.SetPluginFolder(PluginFolder);
}

QString NoTaggerText(TtaggerLoader& Loader, const QString& FileName) {
    // A found record means some plug-in serves the file, so there is no message.
    if (Loader.FindRecord(FileName)) return QString();
    const QString ext = QFileInfo(FileName).suffix();
    if (ext.isEmpty()) return QStringLiteral("no tagger plug-in reads files without an extension");
    return QStringLiteral("no tagger plug-in reads .%1 files").arg(ext);
}
