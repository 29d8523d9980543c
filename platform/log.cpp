/*
 * Keeps the sink in a function-local static guarded by a mutex. LogMessage copies the sink under
 * the lock and calls the copy outside it, so a sink that logs or replaces the sink does not
 * deadlock.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
TlogSink& Sink() {
    static TlogSink s;
    return s;
}
}  // namespace

void LogMessage(const QString& message) {
    TlogSink sink;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        sink = Sink();
    }
    try {
        if (sink) {
            sink(message);
        } else {
            const QByteArray line = message.toUtf8() + '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        }
    } catch (...) {
        // Logging never raises into its caller.
    }
}

TlogSink SetLogSink(TlogSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    TlogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}
