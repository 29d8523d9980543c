#pragma once
// Plain-text log files that are only ever appended to: a log-file object that
// writes time-stamped lines under a lock, the process-wide application log
// slot, and a routine that appends one line to any file.
//
// Log line: [time stamp ": "] text [" [Mem: 0, N]"] CR LF, written as UTF-8
// with one write() per line on a file opened for appending, so threads and
// processes sharing a file never interleave inside a line.
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/runtime/tobject.h"
#include "platform/log.h"

class TmyLogFile : public TObject {
public:
    // Stores the name; nothing is opened yet.
    explicit TmyLogFile(const QString& FileName);

    const QString& FileName() const { return FFileName; }

    // Appends one line; a file that cannot be opened or written loses the
    // line. Never throws.
    void WriteLine(const QString& Text, bool WithTimeStamp = true, bool WithMemory = false);

private:
    std::mutex FLock;
    const QString FFileName;
};

// The application log: writes like TmyLogFile::WriteLine, only while
// Enabled, with its own WithMemory flag.
class TappLog : public TObject {
public:
    explicit TappLog(const QString& FileName = QString(), bool Enabled = true,
                     bool WithMemory = false);

    bool Enabled() const;
    void SetEnabled(bool Value);
    QString FileName() const;
    void SetFileName(const QString& Value);
    bool WithMemory() const;
    void SetWithMemory(bool Value);

    void WriteLine(const QString& Text, bool WithTimeStamp = true);

private:
    mutable std::mutex FLock;
    bool FEnabled;
    QString FFileName;
    bool FWithMemory;
};

// The process-wide application log slot: empty at start; an installed log is
// freed when it is replaced, uninstalled or when the program ends. Writers
// that hold the log keep it alive until they are done.
std::shared_ptr<TappLog> AppLog();
// Installs Log (nullptr empties the slot); returns the previous one.
std::shared_ptr<TappLog> InstallAppLog(std::shared_ptr<TappLog> Log);
inline std::shared_ptr<TappLog> UninstallAppLog() {
    return InstallAppLog(nullptr);
}
// Writes a time-stamped line to the installed application log, if any.
void AppLogWrite(const QString& Text);

// A sink for the log seam (SetLogSink) that writes every message to the
// installed application log, or to standard error while none is installed.
TlogSink AppLogSink();

// Appends Text and CR LF to FileName, creating the file. Errors are swallowed.
void AppendTextToFile(const QString& FileName, const QString& Text);

// The resident set of this process in KiB; 0 when it cannot be read.
int64_t GetWorkingSetKB();
