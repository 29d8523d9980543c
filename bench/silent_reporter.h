#pragma once
// A jukebox reporter that drops every message, for benchmarks.
#include "jukebox/jukebox_reporter.h"

namespace bench {

class TsilentReporter : public IjukeboxReporter {
public:
    void ReportError(const QString&, const QString&) override {}
    void ReportMessage(const QString&) override {}
    void ReportApplicationError(const QString&, const QString&) override {}
};

}  // namespace bench
