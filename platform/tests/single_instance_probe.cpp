// Started twice by the single-instance test. The first start prints "first"
// and then one line per thing it receives: "count=N", "line:<text>" per
// handed-over line, "bringup". A later start hands its parameters over and
// prints "handed over" (exit 0) or "no answer" (exit 3).
// HM_PROBE_SUFFIX names the instance; HM_PROBE_NO_WINDOW=1 makes a first
// instance that has no window to receive hand-overs.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

#include "platform/single_instance.h"

namespace {
void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName("Harmolina Probe");
    const QString suffix = qEnvironmentVariable("HM_PROBE_SUFFIX");
    if (!CreateSingleInstanceMutex(suffix)) {
        const bool ok = SendCommandLineToWindow("Probe Main");
        Say(ok ? "handed over" : "no answer");
        return ok ? 0 : 3;
    }
    TinstanceWindow* window = nullptr;
    if (qEnvironmentVariable("HM_PROBE_NO_WINDOW") != "1") {
        window = new TinstanceWindow("Probe Main", &app);
        window->SetOnCommandLine([](int count, const QString& text) {
            Say(QString("count=%1").arg(count));
            for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts)) Say("line:" + line);
        });
        window->SetOnBringUp([] { Say("bringup"); });
    }
    Say("first");
    return app.exec();
}
