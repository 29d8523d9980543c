#pragma once
// TimageGetter: loads one picture at a time (a file, an "http://" address or
// a track's cover) on a worker thread, fits it into the square of its target
// rectangle and hands the result to the thread that owns the getter. Workers
// only decode QImage; everything the getter's owner sees (the picture, the
// progress, the done event, cover-file results) is applied on the owner's
// thread, and only for the current load. Also the fitting routines of the
// cover views.
#include <QImage>
#include <QRect>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QPainter;
class TgetImageThread;

// Every byte but ".", "/", 0-9, A-Z and a-z as "%" and two lower-case hex
// digits (UTF-8).
QString URLEncodePath(const QString& Path);
// The request address of Name ("http://..."): the host and port unchanged,
// the path through URLEncodePath, the query with "=" and "&" kept.
QString EncodeImageUrl(const QString& Name);

// Limits of one download.
struct TimageDownloadLimits {
    int TimeoutMs = 10000;               // connect, each read, and the whole transfer
    qint64 MaxBytes = 32 * 1024 * 1024;  // larger answers give nothing
};

// The result of one GET: the body (empty on any failure) and the content
// type.
struct ThttpImageAnswer {
    bool Ok = false;
    int Status = 0;
    QString ContentType;
    QByteArray Body;
};

// Stops a download from another thread, also while it waits for data.
class ThttpCancel {
public:
    void Cancel();
    bool Cancelled() const { return FCancelled; }

private:
    friend ThttpImageAnswer HttpGetImage(const QString&, const TimageDownloadLimits&,
                                         const std::function<bool(qint64, qint64)>&,
                                         const std::shared_ptr<ThttpCancel>&);
    std::mutex FLock;
    std::atomic<bool> FCancelled{false};
    void* FClient = nullptr;  // the client of the transfer under way
};

// GETs Url ("http://host[:port]/path[?query]") into memory within Limits.
// Progress(received, total or 0) may stop the transfer by returning false.
ThttpImageAnswer HttpGetImage(const QString& Url, const TimageDownloadLimits& Limits,
                              const std::function<bool(qint64, qint64)>& Progress,
                              const std::shared_ptr<ThttpCancel>& Cancel = nullptr);

// Decodes picture data by its contents (JPEG, PNG, BMP, GIF...), whatever
// its name or content type says; a null image for anything else, or for a
// picture of more than 100 million pixels. With ScaleTo valid, a picture
// larger than it in either direction (any picture with ScaleAlways) comes
// back smoothly scaled to that size (JPEG scales while it decodes).
QImage DecodeImageData(const QByteArray& Data, QSize ScaleTo = QSize(), bool ScaleAlways = false);

// The picture in the centred square of Target (side = its smaller
// dimension): resampled into it when AlwaysResample or when the source is
// larger in either direction, else drawn centred, unscaled, on black. A
// null image for an empty source or a square smaller than 1.
QImage FitToSquare(const QImage& Source, const QRect& Target, bool AlwaysResample);

// The rectangle (0, 0, w, h) of the largest area of Rect's size that holds
// a picture of Width x Height scaled by ScaleX and ScaleY.
QRect FitImageRect(QSize Picture, const QRect& Rect, double ScaleY = 1.0, double ScaleX = 1.0);
// The picture (cropped or extended with black to its scaled size) stretched
// into its fitted place in DestRect; AlignH/AlignV: 1 centred, 2 right or
// bottom, else left or top. Returns the rectangle drawn.
QRect DrawImageFitted(const QImage& Picture, const QRect& DestRect, QPainter& Canvas, double ScaleY,
                      double ScaleX, int AlignV = 1, int AlignH = 1);

// The cover of a track, found and loaded by a worker. Made on the owner's
// thread with copies of what the search needs; Load runs on the worker and
// may touch nothing shared; Apply runs on the owner's thread after a load
// that was not cancelled, and writes results back (such as the track's cover
// file) only when the track still exists.
class TcoverArtJob {
public:
    virtual ~TcoverArtJob() = default;
    virtual QImage Load(const std::atomic<bool>& Terminated) = 0;
    virtual void Apply() {}
};

class TimageGetter {
public:
    using TprogressEvent = std::function<void(TimageGetter* Sender, int Position,
                                              const QString& StatusText, int Maximum)>;
    using TnotifyEvent = std::function<void(TimageGetter* Sender)>;

    // Results arrive through the event loop of the creating thread.
    TimageGetter();
    ~TimageGetter();
    TimageGetter(const TimageGetter&) = delete;
    TimageGetter& operator=(const TimageGetter&) = delete;

    // Cancels a running load and clears the picture; an empty name fires
    // OnDone at once.
    void LoadImage(const QString& FileNameOrUrl);
    // The same for a track's cover; nullptr clears.
    void LoadCoverArt(std::shared_ptr<TcoverArtJob> Job);
    void Cancel();
    bool IsIdle() const { return !FCurrent; }

    const QImage& Picture() const { return FPicture; }
    void SetFallbackPicture(const QImage& Value) { FFallback = Value; }
    const QImage& FallbackPicture() const { return FFallback; }
    const QString& FileName() const { return FFileName; }

    QRect TargetRect() const { return FTargetRect; }
    void SetTargetRect(const QRect& Value) { FTargetRect = Value; }
    bool AlwaysResample() const { return FAlwaysResample; }
    void SetAlwaysResample(bool Value) { FAlwaysResample = Value; }
    bool UrlIsEncoded() const { return FUrlIsEncoded; }
    void SetUrlIsEncoded(bool Value) { FUrlIsEncoded = Value; }
    // Stored only.
    const QString& CacheFolder() const { return FCacheFolder; }
    void SetCacheFolder(const QString& Value) { FCacheFolder = Value; }
    const TimageDownloadLimits& Limits() const { return FLimits; }
    void SetLimits(const TimageDownloadLimits& Value) { FLimits = Value; }

    TnotifyEvent OnDone;
    TprogressEvent OnProgress;

    // Worker threads not yet reaped (tests).
    int ThreadCount() const { return int(FThreads.size()); }

private:
    friend class TgetImageThread;
    void Start(const QString& Name, std::shared_ptr<TcoverArtJob> Job);
    void ThreadDone(TgetImageThread* Thread, const QImage& Result, bool Completed);
    void ThreadProgress(TgetImageThread* Thread, int Position, const QString& Status, int Maximum);
    void Finished();
    void ReapThreads();

    QObject* FContext = nullptr;  // lives on the owner's thread
    std::vector<std::shared_ptr<TgetImageThread>> FThreads;
    std::shared_ptr<TgetImageThread> FCurrent;
    QImage FPicture;
    QImage FFallback;
    QString FFileName;
    QString FCacheFolder;
    QRect FTargetRect;
    bool FAlwaysResample = false;
    bool FUrlIsEncoded = false;
    bool FDestroying = false;
    TimageDownloadLimits FLimits;
};
