/*
 * Loads one picture per request on a worker thread and hands it to the thread that made the
 * getter. LoadImage and LoadCoverArt cancel the current load, then Start copies the settings into
 * a TgetImageThread. Its Execute downloads through HttpGetImage, reads a .bmp or .jpg file, or
 * runs a cover job, then decodes with DecodeImageData and squares with FitToSquare. Progress and
 * the result are posted as queued calls to FContext, and ThreadProgress and ThreadDone act only
 * for FCurrent. Superseded threads are terminated, then joined and erased by ReapThreads once
 * Ended; the destructor joins them all.
 */
#include "skin/image_getter.h"

#include <httplib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QObject>
#include <QPainter>
#include <QUrl>
#include <cmath>
#include <thread>

#include "platform/sanitizer_sync.h"

namespace {

// Checked against width times height before decoding: 10000x10000 passes, 10001x10000 is refused.
constexpr qint64 kMaxPixels = 100'000'000;

bool StartsWithText(const QString& S, const char* Prefix) {
    return S.startsWith(QLatin1String(Prefix), Qt::CaseInsensitive);
}

bool IsHttpName(const QString& Name) {
    return Name.size() >= 8 && StartsWithText(Name, "http://");
}

// Works on UTF-8 bytes, so "é" becomes "%c3%a9". The "c &&" test is needed because strchr also
// finds the terminating NUL, which would keep a zero byte unencoded.
QString EncodeBytes(const QString& Text, const char* Keep) {
    static const char* hex = "0123456789abcdef";
    QString out;
    const QByteArray bytes = Text.toUtf8();
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '.' || c == '/' || (c && std::strchr(Keep, c))) {
            out += QChar(c);
        } else {
            out += '%';
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace

QString URLEncodePath(const QString& Path) {
    return EncodeBytes(Path, "");
}

QString EncodeImageUrl(const QString& Name) {
    QString rest = Name.mid(7);  // after "http://"
    const int slash = rest.indexOf('/');
    const QString authority = slash < 0 ? rest : rest.left(slash);
    QString path = slash < 0 ? QString("/") : rest.mid(slash);
    QString query;
    const int q = path.indexOf('?');
    if (q >= 0) {
        query = path.mid(q + 1);
        path = path.left(q);
    }
    QString url = "http://" + authority + URLEncodePath(path);
    if (q >= 0) url += "?" + EncodeBytes(query, "=&");
    return url;
}

// FLock is held so FClient cannot be cleared and its client destroyed between the test and stop().
// FCancelled is set first, so a transfer that has not registered yet sees it and returns at once.
void ThttpCancel::Cancel() {
    std::lock_guard<std::mutex> guard(FLock);
    FCancelled = true;
    if (FClient) static_cast<httplib::Client*>(FClient)->stop();
}

ThttpImageAnswer HttpGetImage(const QString& Url, const TimageDownloadLimits& Limits,
                              const std::function<bool(qint64, qint64)>& Progress,
                              const std::shared_ptr<ThttpCancel>& Cancel) {
    ThttpImageAnswer answer;
    // The answer stays Ok false for a malformed address, another scheme or no host.
    const QUrl url(Url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare("http", Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return answer;
    const int port = url.port(80);
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded);

    httplib::Client client(url.host(QUrl::FullyEncoded).toStdString(), port);
    // At least 1 ms. One value serves connect, read and write, and keepGoing also applies it to
    // the whole transfer.
    const auto timeout = std::chrono::milliseconds(std::max(1, Limits.TimeoutMs));
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    // Redirects are not followed: a 3xx answer leaves Status other than 200 and fails.
    client.set_follow_location(false);
    client.set_keep_alive(false);
    // The test and the registration share the lock, so a concurrent Cancel either sets the flag
    // first or finds FClient to stop.
    if (Cancel) {
        std::lock_guard<std::mutex> guard(Cancel->FLock);
        if (Cancel->Cancelled()) return answer;
        Cancel->FClient = &client;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 total = 0;
    bool tooBig = false;
    std::string body;
    auto keepGoing = [&]() {
        return !(Cancel && Cancel->Cancelled()) && clock.elapsed() <= Limits.TimeoutMs;
    };
    auto result = client.Get(
        target.toStdString(), httplib::Headers{},
        [&](const httplib::Response& response) {
            answer.Status = response.status;
            answer.ContentType = QString::fromStdString(response.get_header_value("Content-Type"));
            total =
                QByteArray::fromStdString(response.get_header_value("Content-Length")).toLongLong();
            if (total > Limits.MaxBytes)
                tooBig = true;
            else if (total > 0)
                body.reserve(size_t(total));
            return !tooBig && keepGoing();
        },
        [&](const char* data, size_t length) {
            // Real byte counts are checked as well, since Content-Length can be absent or wrong;
            // one byte over the cap aborts.
            if (qint64(body.size() + length) > Limits.MaxBytes) {
                tooBig = true;
                return false;
            }
            body.append(data, length);
            if (Progress && !Progress(qint64(body.size()), total)) return false;
            return keepGoing();
        });
    // Cleared before client goes out of scope, so a later Cancel never stops a destroyed client.
    if (Cancel) {
        std::lock_guard<std::mutex> guard(Cancel->FLock);
        Cancel->FClient = nullptr;
    }
    // keepGoing is tested again, so a cancel or timeout after the last chunk still discards the
    // body.
    if (!result || tooBig || !keepGoing() || answer.Status != 200) return answer;
    answer.Ok = true;
    answer.Body = QByteArray(body.data(), qsizetype(body.size()));
    return answer;
}

QImage DecodeImageData(const QByteArray& Data, QSize ScaleTo, bool ScaleAlways) {
    if (Data.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);  // no format given: read from the contents
    const QSize size = reader.size();
    // reader.size() reads only the header, so an unknown format or an oversized picture is refused
    // before any pixel memory is allocated.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels) return {};
    // setScaledSize sets the exact size, so with ScaleTo 100x100 a 400x200 picture becomes
    // 100x100, losing its aspect.
    if (ScaleTo.isValid() && !ScaleTo.isEmpty() &&
        (ScaleAlways || size.width() > ScaleTo.width() || size.height() > ScaleTo.height()))
        reader.setScaledSize(ScaleTo);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage FitToSquare(const QImage& Source, const QRect& Target, bool AlwaysResample) {
    const int side = std::min(Target.width(), Target.height());
    if (Source.isNull() || side < 1) return {};
    // The RGB32 conversion drops any alpha channel.
    const QImage source = Source.convertToFormat(QImage::Format_RGB32);
    if (AlwaysResample || source.width() > side || source.height() > side) {
        if (source.width() == side && source.height() == side) return source;
        return source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A smaller source is centred on black: 100x60 in a square of side 150 is drawn at (25, 45).
    QImage out(side, side, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage((side - source.width()) / 2, (side - source.height()) / 2, source);
    return out;
}

// Example with scales 1 and Rect 300x300: 400x200 gives ratio 2 and 300x150; 200x400 gives ratio
// 0.5 and 150x300. A scaled height that rounds below 1 gives an empty rectangle.
QRect FitImageRect(QSize Picture, const QRect& Rect, double ScaleY, double ScaleX) {
    const double h = std::nearbyint(Picture.height() * ScaleY);
    if (h < 1 || Rect.height() < 1) return {};
    const double ratio = std::nearbyint(Picture.width() * ScaleX) / h;
    const int W = Rect.width(), H = Rect.height();
    if (ratio >= double(W) / H) return QRect(0, 0, W, int(std::nearbyint(W / ratio)));
    return QRect(0, 0, int(std::nearbyint(ratio * H)), H);
}

QRect DrawImageFitted(const QImage& Picture, const QRect& DestRect, QPainter& Canvas, double ScaleY,
                      double ScaleX, int AlignV, int AlignH) {
    const int w = int(std::nearbyint(Picture.width() * ScaleX));
    const int h = int(std::nearbyint(Picture.height() * ScaleY));
    if (w < 1 || h < 1 || w > 30000 || h > 30000) return {};
    // A buffer of the scaled size with the picture drawn unscaled at its origin, so larger
    // pictures are cropped and smaller ones padded with black before stretching.
    QImage work(w, h, QImage::Format_RGB32);
    work.fill(Qt::black);
    {
        QPainter p(&work);
        p.drawImage(0, 0, Picture);
    }
    QRect fitted = FitImageRect(Picture.size(), DestRect, ScaleY, ScaleX);
    if (fitted.isEmpty()) return {};
    int x = DestRect.left(), y = DestRect.top();
    if (AlignH == 1)
        x += (DestRect.width() - fitted.width()) / 2;
    else if (AlignH == 2)
        x += DestRect.width() - fitted.width();
    if (AlignV == 1)
        y += (DestRect.height() - fitted.height()) / 2;
    else if (AlignV == 2)
        y += DestRect.height() - fitted.height();
    fitted.moveTo(x, y);
    // save and restore keep the smooth-transform hint off the caller's painter.
    Canvas.save();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    Canvas.drawImage(fitted, work);
    Canvas.restore();
    return fitted;
}

// One load on its own thread. Everything it reads was copied in before the
// start; everything it produces goes to the getter's thread as a queued call.
class TgetImageThread {
public:
    QString Name;
    std::shared_ptr<TcoverArtJob> Job;
    QRect Target;
    bool AlwaysResample = false;
    bool UrlIsEncoded = false;
    QImage Fallback;
    TimageDownloadLimits Limits;
    QObject* Context = nullptr;
    TimageGetter* Getter = nullptr;

    // Set by Terminate on the owner's thread; read by Execute, by the download callback and by the
    // cover job's Load.
    std::atomic<bool> Terminated{false};
    // Set as the worker's last step, after the result is posted; ReapThreads joins only threads
    // with Ended set.
    std::atomic<bool> Ended{false};
    std::shared_ptr<ThttpCancel> Http = std::make_shared<ThttpCancel>();
    std::thread Thread;

    // Can be called more than once; it also stops a download that is waiting for data.
    void Terminate() {
        Terminated = true;
        Http->Cancel();
    }

    // Self must own this object. The posted call holds only a weak pointer, so a result from a
    // thread already erased is dropped instead of reaching a freed object.
    void Start(const std::shared_ptr<TgetImageThread>& Self) {
        std::weak_ptr<TgetImageThread> weak = Self;
        SanitizerRelease(this);
        Thread = std::thread([this, weak] {
            SanitizerAcquire(this);
            // A lower priority than the screen's thread.
            setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 5);
            QImage result = Execute();
            // Taken before posting; a Terminate that comes later is caught by the Terminated test
            // in ThreadDone.
            const bool completed = !Terminated;
            SanitizerRelease(this);
            QMetaObject::invokeMethod(
                Context,
                [weak, result, completed, getter = Getter] {
                    if (auto self = weak.lock()) {
                        SanitizerAcquire(self.get());
                        getter->ThreadDone(self.get(), result, completed);
                    }
                },
                Qt::QueuedConnection);
            Ended = true;
        });
    }

private:
    // Posts a raw self pointer; ThreadProgress compares it with FCurrent before using it, so a
    // stale pointer is never dereferenced.
    void Progress(int Position, const QString& Status, int Maximum) {
        SanitizerRelease(Getter);
        QMetaObject::invokeMethod(
            Context,
            [getter = Getter, self = this, Position, Status, Maximum] {
                SanitizerAcquire(getter);
                getter->ThreadProgress(self, Position, Status, Maximum);
            },
            Qt::QueuedConnection);
    }

    // Reads exactly the size seen at open; if the file grew meanwhile, atEnd is false and nothing
    // is returned rather than a truncated picture.
    QByteArray ReadFile(const QString& FileName) {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly) || file.size() > Limits.MaxBytes) return {};
        // Never more than the cap, and no buffer of the cap's size up front.
        QByteArray data = file.read(file.size());
        if (!file.atEnd()) return {};  // grew while being read
        return data;
    }

    QImage Execute() {
        const int side = std::min(Target.width(), Target.height());
        const QSize square(side, side);
        QImage source;
        QByteArray data;
        if (IsHttpName(Name)) {
            const QString url = UrlIsEncoded ? Name : EncodeImageUrl(Name);
            Progress(0, "Downloading...0%", 100);
            int last = 0;
            const ThttpImageAnswer answer = HttpGetImage(
                url, Limits,
                [&](qint64 received, qint64 total) {
                    // Posted only when the percent changes, so at most about 101 posts. With total
                    // 0 the value stays 0 and nothing is posted.
                    const int percent =
                        total > 0 ? int(std::nearbyint(double(received) / total * 100)) : 0;
                    if (percent != last) {
                        last = percent;
                        Progress(percent, QString("Downloading...%1%").arg(percent), 100);
                    }
                    return !Terminated;
                },
                Http);
            // Only the first five characters of the content type are checked, ignoring case;
            // decoding itself goes by the contents.
            if (!Terminated && answer.Ok && StartsWithText(answer.ContentType.left(5), "image"))
                data = answer.Body;
        } else if (!Name.isEmpty() && QFileInfo(Name).isFile()) {
            const QString suffix = QFileInfo(Name).suffix();
            if (suffix.compare("bmp", Qt::CaseInsensitive) == 0 ||
                suffix.compare("jpg", Qt::CaseInsensitive) == 0)
                data = ReadFile(Name);
        } else if (Job) {
            source = Job->Load(Terminated);
        }
        if (Terminated) return {};
        if (!data.isEmpty()) {
            Progress(0, "Decompressing...0%", 100);
            source = DecodeImageData(data, square, AlwaysResample);
            Progress(100, "Decompressing...100%", 100);
        }
        if (Terminated) return {};
        if (source.isNull()) source = Fallback;
        if (source.isNull()) return {};
        Progress(0, "Resizing...0%", 100);
        QImage result = FitToSquare(source, Target, AlwaysResample);
        Progress(100, "Resizing...100%", 100);
        return result;
    }
};

// FContext belongs to the constructing thread, so every queued call runs on that thread's event
// loop.
TimageGetter::TimageGetter() : FContext(new QObject) {}

// FDestroying is set first so the ReapThreads inside Cancel neither joins nor erases; every thread
// is terminated and joined here instead.
TimageGetter::~TimageGetter() {
    FDestroying = true;
    Cancel();
    for (auto& thread : FThreads) thread->Terminate();
    for (auto& thread : FThreads)
        if (thread->Thread.joinable()) thread->Thread.join();
    FThreads.clear();
    delete FContext;  // queued results of the threads go with it
}

// Cancelling first makes the old load's late result fail the FCurrent test. An empty name fires
// OnDone at once, since FCurrent is null.
void TimageGetter::LoadImage(const QString& FileNameOrUrl) {
    Cancel();
    FPicture = QImage();
    FFileName = FileNameOrUrl;
    if (FileNameOrUrl.isEmpty()) {
        Finished();
        return;
    }
    Start(FileNameOrUrl, nullptr);
}

void TimageGetter::LoadCoverArt(std::shared_ptr<TcoverArtJob> Job) {
    Cancel();
    FPicture = QImage();
    FFileName.clear();
    if (!Job) {
        Finished();
        return;
    }
    Start(QString(), std::move(Job));
}

// The worker gets copies of the settings now; setter calls made later affect only the next load.
void TimageGetter::Start(const QString& Name, std::shared_ptr<TcoverArtJob> Job) {
    auto thread = std::make_shared<TgetImageThread>();
    thread->Name = Name;
    thread->Job = std::move(Job);
    thread->Target = FTargetRect;
    thread->AlwaysResample = FAlwaysResample;
    thread->UrlIsEncoded = FUrlIsEncoded;
    thread->Fallback = FFallback;
    thread->Limits = FLimits;
    thread->Context = FContext;
    thread->Getter = this;
    FThreads.push_back(thread);
    FCurrent = thread;
    thread->Start(thread);
}

// FCurrent is cleared before Terminate, so progress or results still queued from the old thread
// are ignored.
void TimageGetter::Cancel() {
    if (!FCurrent) return;
    auto old = std::move(FCurrent);
    FCurrent.reset();
    old->Terminate();
    ReapThreads();
}

void TimageGetter::ThreadProgress(TgetImageThread* Thread, int Position, const QString& Status,
                                  int Maximum) {
    if (FCurrent.get() != Thread || Thread->Terminated) return;
    if (OnProgress) OnProgress(this, Position, Status, Maximum);
}

void TimageGetter::ThreadDone(TgetImageThread* Thread, const QImage& Result, bool Completed) {
    // The call was posted just before Ended was set, so this join waits at most for the rest of
    // the worker's lambda.
    if (Thread->Thread.joinable()) Thread->Thread.join();  // it has ended or is about to
    // A superseded thread's result is dropped; it has been joined, so ReapThreads can erase it
    // now.
    if (FCurrent.get() != Thread) {
        ReapThreads();
        return;
    }
    auto current = std::move(FCurrent);
    FCurrent.reset();
    // Job->Apply runs only on the owner's thread and only for a load that was not cancelled.
    if (Completed && !current->Terminated) {
        FPicture = Result;
        if (current->Job) current->Job->Apply();
    }
    Finished();
}

void TimageGetter::Finished() {
    if (FCurrent) return;
    ReapThreads();
    if (OnDone) OnDone(this);
}

// Terminates every non-current thread, which can be repeated, but erases only those with Ended
// set; the rest are reaped by a later call once their done call arrives.
void TimageGetter::ReapThreads() {
    if (FDestroying) return;
    for (auto it = FThreads.begin(); it != FThreads.end();) {
        auto& thread = *it;
        if (thread != FCurrent) thread->Terminate();
        if (thread != FCurrent && thread->Ended) {
            if (thread->Thread.joinable()) thread->Thread.join();
            it = FThreads.erase(it);
        } else {
            ++it;
        }
    }
}
