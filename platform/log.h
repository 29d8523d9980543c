#pragma once
// The one logging seam of the system. Everything writes through LogMessage;
// the application log plugs itself in behind it with SetLogSink.
#include <QString>
#include <functional>

using TlogSink = std::function<void(const QString& message)>;

// Writes one line to the current sink. Never throws.
void LogMessage(const QString& message);
// Replaces the sink; an empty function restores the default (standard error).
// Returns the previous sink so that tests can restore it.
TlogSink SetLogSink(TlogSink sink);
