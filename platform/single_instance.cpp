/*
 * Keeps one running instance per instance name. The first process takes an exclusive, non-blocking
 * flock on a lock file in the runtime folder and then listens on a user-only local socket beside
 * it; later processes find the lock taken and send their command line over that socket instead.
 * Each connection's bytes are buffered and parsed request by request. The class name in a request
 * is matched case-insensitively against the registered TinstanceWindow objects, and the sender
 * gets a one-byte answer. A matching window's handlers are queued onto the event loop.
 * CreateSingleInstanceMutex records the name that SendCommandLineToWindow later uses.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

#include "platform/command_line.h"
#include "platform/log.h"

namespace {

// Wire format of one request: "HMSI", kind, class name, and for a hand-over
// the parameter count and the text. Lengths are 32-bit big-endian, texts
// UTF-8. The answer is one byte: 1 served, 0 no window of that class.
constexpr char kMagic[4] = {'H', 'M', 'S', 'I'};
constexpr char kHandOver = 'C';
constexpr char kBringUp = 'B';
// MakeRequest cuts class names to this many bytes and ParseRequest rejects longer lengths, so the
// sender never builds a class field the receiver refuses.
constexpr quint32 kMaxClassBytes = 1024;
// Cap on the handed-over text (1 MiB); a longer announced length makes the request Bad.
constexpr quint32 kMaxTextBytes = 1u << 20;
// The newConnection handler turns a socket away once the server already has more than this many
// live child sockets, the new one included.
constexpr int kMaxConnections = 16;
// Each accepted connection is aborted this long after it was accepted, whether or not it has
// finished.
constexpr int kConnectionTimeoutMs = 10000;
// Used by the sender both for each write and for each wait for the one-byte answer.
constexpr int kReplyTimeoutMs = 5000;

void PutUInt32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// For kBringUp, count and text are ignored and nothing follows the class name. Example: kind 'B'
// with class "Main" gives "HMSI", 'B', 00 00 00 04, "Main", which is 13 bytes.
QByteArray MakeRequest(char kind, const QString& className, int count, const QString& text) {
    const QByteArray cls = className.toUtf8().left(kMaxClassBytes);
    QByteArray out(kMagic, 4);
    out.append(kind);
    PutUInt32(out, quint32(cls.size()));
    out.append(cls);
    if (kind == kHandOver) {
        const QByteArray t = text.toUtf8();
        PutUInt32(out, quint32(count));
        PutUInt32(out, quint32(t.size()));
        out.append(t);
    }
    return out;
}

struct Trequest {
    char Kind = 0;
    QString ClassName;
    int Count = 0;
    QString Text;
};

enum class TparseResult { Incomplete, Done, Bad };

// Reads one request from the front of Buffer, removing it when complete.
TparseResult ParseRequest(QByteArray& buffer, Trequest& r) {
    // ParseRequest parses without consuming anything until the whole request is present. On
    // Incomplete the buffer is left untouched, so the next readyRead appends to it and parsing
    // starts again from the front. Bad means the magic, the kind or a length limit failed. Done
    // removes exactly the bytes read and leaves any following request at the front.
    qsizetype pos = 0;
    auto need = [&](qsizetype n) { return buffer.size() - pos >= n; };
    auto readU32 = [&] {
        const quint32 v = qFromBigEndian<quint32>(buffer.constData() + pos);
        pos += 4;
        return v;
    };
    // The five bytes cover the magic and the kind, so an unknown kind is refused before any length
    // is read.
    if (!need(5)) return TparseResult::Incomplete;
    if (std::memcmp(buffer.constData(), kMagic, 4) != 0) return TparseResult::Bad;
    r.Kind = buffer[4];
    pos = 5;
    if (r.Kind != kHandOver && r.Kind != kBringUp) return TparseResult::Bad;
    if (!need(4)) return TparseResult::Incomplete;
    const quint32 clsLen = readU32();
    // Checked before need(), so a too-large length is Bad at once instead of leaving the
    // connection waiting as Incomplete.
    if (clsLen > kMaxClassBytes) return TparseResult::Bad;
    if (!need(clsLen)) return TparseResult::Incomplete;
    r.ClassName = QString::fromUtf8(buffer.constData() + pos, clsLen);
    pos += clsLen;
    if (r.Kind == kHandOver) {
        if (!need(8)) return TparseResult::Incomplete;
        // The count travels unsigned; read back as signed, a value with the top bit set is refused
        // as negative.
        const qint32 count = qint32(readU32());
        const quint32 textLen = readU32();
        if (count < 0 || textLen > kMaxTextBytes) return TparseResult::Bad;
        if (!need(textLen)) return TparseResult::Incomplete;
        r.Count = count;
        r.Text = QString::fromUtf8(buffer.constData() + pos, textLen);
        pos += textLen;
    }
    buffer.remove(0, pos);
    return TparseResult::Done;
}

// The windows of this process that hand-overs can be addressed to
// (GUI thread only).
std::vector<TinstanceWindow*>& Windows() {
    // The TinstanceWindow constructor fills this list and the destructor empties it. FindWindow
    // returns the first match, so of two windows with the same class, the one registered earlier
    // receives hand-overs.
    static std::vector<TinstanceWindow*> w;
    return w;
}

TinstanceWindow* FindWindow(const QString& className) {
    for (TinstanceWindow* w : Windows())
        if (w->ClassName().compare(className, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

// Keeps only the alphanumerics of the login name, at most 24 of them. Falls back to the numeric
// uid when the lookup fails or nothing is left, for example for a name made only of punctuation.
QString UserName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) {
        const QString name = AlphaNumericOnly(QString::fromLocal8Bit(pw->pw_name)).left(24);
        if (!name.isEmpty()) return name;
    }
    return QString::number(getuid());
}

QString InstanceFolder() {
    // Falls back to the temporary folder when there is no runtime location or it does not exist.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
    return dir;
}

QString SocketPath(const QString& name) {
    return InstanceFolder() + "/" + name + ".sock";
}
QString LockPath(const QString& name) {
    return InstanceFolder() + "/" + name + ".lock";
}

// One connection from a second instance.
class Tconnection : public QObject {
  public:
    // The connection object is a child of the socket, so either deleteLater destroys both. The
    // direct ReadRequests call picks up data that arrived before the readyRead connection was
    // made.
    explicit Tconnection(QLocalSocket* socket) : QObject(socket), FSocket(socket) {
        connect(socket, &QLocalSocket::readyRead, this, [this] { ReadRequests(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the timer is dropped if the socket goes first.
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        ReadRequests();
    }

  private:
    void ReadRequests() {
        FBuffer += FSocket->readAll();
        // One maximal text plus one maximal class plus 64 bytes covers the 17 header bytes of a
        // hand-over. A buffer beyond that cannot hold a valid request, so the connection is
        // dropped.
        if (FBuffer.size() > qsizetype(kMaxTextBytes + kMaxClassBytes + 64)) return Drop();
        Trequest r;
        // Serves every complete request in the buffer in order, for example a hand-over and a
        // bring-up that arrived together. A Bad request drops the whole connection.
        for (;;) {
            switch (ParseRequest(FBuffer, r)) {
                case TparseResult::Incomplete:
                    return;
                case TparseResult::Bad:
                    return Drop();
                case TparseResult::Done:
                    Serve(r);
                    break;
            }
        }
    }

    void Serve(const Trequest& r) {
        TinstanceWindow* w = FindWindow(r.ClassName);
        // The answer goes out before the handler is queued, so it tells the sender only that a
        // window of that class exists, not what its handler did.
        FSocket->write(w ? "\1" : "\0", 1);
        FSocket->flush();
        if (!w) return;
        // Handlers run later from the event loop, never inside this slot;
        // with the window as context the call is dropped if it goes first.
        if (r.Kind == kHandOver) {
            // Count and text are copied into the lambda because the parse loop reuses r for the
            // next request.
            const int count = r.Count;
            const QString text = r.Text;
            QMetaObject::invokeMethod(
                w, [w, count, text] { w->DeliverCommandLine(count, text); }, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(
                w, [w] { w->DeliverBringUp(); }, Qt::QueuedConnection);
        }
    }

    // Aborts and schedules deletion of the socket; this object, as its child, goes with it.
    void Drop() {
        LogMessage("Single instance: dropped a malformed request");
        FBuffer.clear();
        FSocket->abort();
        FSocket->deleteLater();
    }

    QLocalSocket* FSocket;
    QByteArray FBuffer;
};

// The instance names this process holds, with their lock files (kept open
// for the life of the process).
std::map<QString, int>& HeldLocks() {
    // The lock descriptors are never closed, so each flock is held until the process exits. The
    // map also makes a repeated call with the same name return false.
    static std::map<QString, int> m;
    return m;
}

QString& CurrentName() {
    // Set by every CreateSingleInstanceMutex call, including one that returns false, and read by
    // SendCommandLineToWindow.
    static QString name;
    return name;
}

// An application object is required because the server is its child and is served by its event
// loop.
void StartServer(const QString& name) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        LogMessage("Single instance: no application object, hand-overs are not served");
        return;
    }
    const QString path = SocketPath(name);
    // This runs only once the lock is held, so a socket file already at this path cannot belong to
    // a live first instance of the same name.
    QLocalServer::removeServer(path);  // left by an instance that died
    auto* server = new QLocalServer(app);
    // UserAccessOption limits connections to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        LogMessage("Single instance: cannot listen on " + path + ": " + server->errorString());
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            // The newly taken socket is already counted as a child, so at most kMaxConnections
            // connections are served at once: with 16 live, the 17th is aborted.
            if (server->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size() >
                kMaxConnections) {
                s->abort();
                s->deleteLater();
                continue;
            }
            new Tconnection(s);
        }
    });
}

// The negative values tell a connection that closed apart from one that stayed open without
// answering.
enum { kAnswerNo = 0, kAnswerYes = 1, kAnswerClosed = -1, kAnswerTimedOut = -2 };

// Waits for the one-byte answer.
int ReadAnswer(QLocalSocket& s) {
    // Waits up to kReplyTimeoutMs only when no byte is buffered yet. The last check catches a byte
    // that arrived even though waitForReadyRead reported failure. A socket still connected counts
    // as timed out; anything else counts as closed.
    if (s.bytesAvailable() < 1 && !s.waitForReadyRead(kReplyTimeoutMs) && s.bytesAvailable() < 1)
        return s.state() == QLocalSocket::ConnectedState ? kAnswerTimedOut : kAnswerClosed;
    char c = 0;
    s.getChar(&c);
    // Any byte other than 1 counts as no.
    return c == 1 ? kAnswerYes : kAnswerNo;
}

}  // namespace

QString SingleInstanceName(const QString& Suffix) {
    // Bounded so that the socket path stays within the 108 bytes a local
    // socket address allows.
    const QString title =
        AlphaNumericOnly(QGuiApplication::applicationDisplayName() + Suffix).left(40);
    // Example: display name "Harmolina Probe" with an empty suffix gives "HarmolinaProbe-"
    // followed by the user part.
    return title + "-" + UserName();
}

QString SingleInstanceSocketPath(const QString& Suffix) {
    return SocketPath(SingleInstanceName(Suffix));
}

bool CreateSingleInstanceMutex(const QString& Suffix) {
    const QString name = SingleInstanceName(Suffix);
    CurrentName() = name;
    // A repeated call in this process is treated like a lock held elsewhere and does not start a
    // second server.
    if (HeldLocks().count(name)) return false;  // this process made it already

    const QByteArray lockPath = QFile::encodeName(LockPath(name));
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs this process starts.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogMessage("Single instance: cannot open " + QString::fromLocal8Bit(lockPath));
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking until the first instance exits.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;  // another process is the first instance
    }
    HeldLocks()[name] = fd;
    StartServer(name);
    return true;
}

bool SendCommandLineToWindow(const QString& ClassName) {
    return SendCommandLineToWindow(ClassName, ProgramParams());
}

bool SendCommandLineToWindow(const QString& ClassName, const QStringList& Params, int Tries) {
    // Without an earlier CreateSingleInstanceMutex call, the name with no suffix is used.
    if (CurrentName().isEmpty()) CurrentName() = SingleInstanceName();
    const QString path = SocketPath(CurrentName());
    // Built once, outside the loop, and resent on every try.
    const QByteArray handOver =
        MakeRequest(kHandOver, ClassName, int(Params.size()), GetCommandLineArgs(Params));
    // Each try opens a new connection. A failed connect, a closed connection or a "no" answer
    // moves on to the next try after 10 ms. Only a timed-out answer ends the loop at once.
    for (int i = 0; i < Tries; ++i) {
        if (i > 0) QThread::msleep(10);
        QLocalSocket s;
        s.connectToServer(path);
        if (!s.waitForConnected(1000)) continue;
        s.write(handOver);
        s.waitForBytesWritten(kReplyTimeoutMs);
        const int answer = ReadAnswer(s);
        if (answer == kAnswerTimedOut) {
            LogMessage("Single instance: the first instance does not answer");
            return false;
        }
        if (answer != kAnswerYes) continue;  // no such window yet, or turned away
        // The bring-up uses the same connection and is sent only after the hand-over was accepted,
        // so the first instance queues the command line before the bring-up. Its answer is read
        // but not checked.
        s.write(MakeRequest(kBringUp, ClassName, 0, QString()));
        s.waitForBytesWritten(kReplyTimeoutMs);
        ReadAnswer(s);
        s.disconnectFromServer();
        return true;
    }
    LogMessage(QString("Single instance: no window \"%1\" answered after %2 tries")
                   .arg(ClassName)
                   .arg(Tries));
    return false;
}

TinstanceWindow::TinstanceWindow(const QString& ClassName, QObject* parent)
    : QObject(parent), FClassName(ClassName) {
    // Registering makes the window findable by connections. The queued calls use the window as
    // their context, so they are dropped once the window is destroyed.
    Windows().push_back(this);
}

TinstanceWindow::~TinstanceWindow() {
    auto& w = Windows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void TinstanceWindow::DeliverCommandLine(int Count, const QString& Text) {
    // Catching here keeps a handler's exception from leaving the queued call and reaching the
    // event loop.
    try {
        if (FOnCommandLine) FOnCommandLine(Count, Text);
    } catch (const std::exception& e) {
        LogMessage("Single instance: command-line handler raised: " + QString::fromUtf8(e.what()));
    } catch (...) {
        LogMessage("Single instance: command-line handler raised an unknown exception");
    }
}

void TinstanceWindow::DeliverBringUp() {
    try {
        if (FOnBringUp) FOnBringUp();
    } catch (const std::exception& e) {
        LogMessage("Single instance: bring-up handler raised: " + QString::fromUtf8(e.what()));
    } catch (...) {
        LogMessage("Single instance: bring-up handler raised an unknown exception");
    }
}
