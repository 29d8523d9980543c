#pragma once
// One running instance per user and application title. The first instance
// holds an advisory lock (released by the kernel when the process dies, so a
// crash never blocks the next start) and listens on a local socket; a second
// instance hands its command line over through that socket and ends.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// How often a second instance tries to reach the first (10 ms apart).
constexpr int kSendCommandLineTries = 201;

// The instance name: the application title (QGuiApplication's display name)
// followed by Suffix, non-alphanumerics removed, then "-" and the user.
QString SingleInstanceName(const QString& Suffix = QString());

// Where the first instance of that name listens.
QString SingleInstanceSocketPath(const QString& Suffix = QString());

// Takes the single-instance lock named from the title and Suffix. True for
// the first instance, which also starts serving hand-overs (a socket left
// behind by a crashed instance is removed first); false when another process
// holds the lock (or the lock cannot be made). The lock is kept for the life
// of the process.
bool CreateSingleInstanceMutex(const QString& Suffix = QString());

// Hands this program's parameters (see GetCommandLineArgs) to the window of
// class ClassName in the first instance, then asks that instance to bring up
// its window. Tries up to Tries times, 10 ms apart, while the first instance
// cannot be reached or has no such window yet; false (and logged) when it
// never answered. Uses the name of the last CreateSingleInstanceMutex call.
bool SendCommandLineToWindow(const QString& ClassName);
bool SendCommandLineToWindow(const QString& ClassName, const QStringList& Params,
                             int Tries = kSendCommandLineTries);

// The receiving side in the first instance: a window class that hand-overs
// are addressed to. Handlers run on the window's (the GUI) thread, from the
// event loop, in the order the hand-overs arrived.
class TinstanceWindow : public QObject {
    Q_OBJECT
  public:
    // Count: the number of parameters; Text: as GetCommandLineArgs made it.
    using TcommandLineHandler = std::function<void(int Count, const QString& Text)>;
    using TbringUpHandler = std::function<void()>;

    explicit TinstanceWindow(const QString& ClassName, QObject* parent = nullptr);
    ~TinstanceWindow() override;

    const QString& ClassName() const { return FClassName; }
    void SetOnCommandLine(TcommandLineHandler handler) { FOnCommandLine = std::move(handler); }
    void SetOnBringUp(TbringUpHandler handler) { FOnBringUp = std::move(handler); }

    // Called by the server; run the handlers, swallowing their exceptions.
    void DeliverCommandLine(int Count, const QString& Text);
    void DeliverBringUp();

  private:
    QString FClassName;
    TcommandLineHandler FOnCommandLine;
    TbringUpHandler FOnBringUp;
};
