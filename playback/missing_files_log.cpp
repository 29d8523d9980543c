/*
 * Sends each missing-file line to the installed writer if there is one, otherwise to a log file
 * under the data folder that is created on first use, otherwise to the general log. The writer and
 * the file are globals guarded by one mutex.
 */
#include "playback/missing_files_log.h"

#include <memory>
#include <mutex>

#include "foundation/services/app_log.h"
#include "foundation/runtime/clock.h"
#include "foundation/runtime/delphi_format.h"
#include "foundation/runtime/log.h"
#include "foundation/services/utils.h"

namespace {

std::mutex gLock;
TmissingFileWriter gWriter;
std::shared_ptr<TmyLogFile> gLog;

}  // namespace

TmissingFileWriter SetMissingFileWriter(TmissingFileWriter Writer) {
    std::lock_guard lock(gLock);
    TmissingFileWriter previous = std::move(gWriter);
    gWriter = std::move(Writer);
    return previous;
}

void LogMissingFile(const QString& DataFolder, const QString& Text) {
    std::shared_ptr<TmyLogFile> log;
    TmissingFileWriter writer;
    {
        std::lock_guard lock(gLock);
        // Copies are taken under the lock and used after it, so a slow writer never holds the lock
        // and a writer replaced meanwhile still finishes its line.
        writer = gWriter;
        if (!writer && !DataFolder.isEmpty()) {
            const QString folder = NormalizeFolderPath(DataFolder) + "Logs/";
            // A new file is opened only when none exists yet or the data folder has changed; calls
            // that name the same folder reuse one file.
            if (!gLog || !gLog->FileName().startsWith(folder)) {
                ForceFolder(folder);
                gLog = std::make_shared<TmyLogFile>(
                    folder + "MissingFiles_" +
                    FormatDateTime("yyyymmdd_hhnn", ClockSource()->Now()) + ".log");
            }
            log = gLog;
        }
    }
    if (writer)
        writer(Text);
    else if (log)
        log->WriteLine(Text, true, false);
    else
        LogMessage(Text);
}
