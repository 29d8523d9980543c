// The background image loader against a local HTTP server and local files,
// and its fitting routines.
#include <httplib.h>

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "skin/image_getter.h"
#include "testsupport/event_wait.h"

using testsupport::WaitUntil;

namespace {

// Builds an RGB32 picture in one colour, so that tests can check single pixels against a known
// colour with Near.
QImage Solid(int W, int H, QColor Color) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Color);
    return image;
}

// Serializes into memory at quality 95. The bytes feed both the server and DecodeImageData, so
// sniffing is tested on real encoded data.
QByteArray Encoded(const QImage& Image, const char* Format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, Format, 95);
    return data;
}

// Compares red, green and blue within a tolerance and ignores alpha. Lossy JPEG and resampling can
// shift colour values slightly.
bool Near(QRgb A, QColor B, int Tolerance = 12) {
    return std::abs(qRed(A) - B.red()) <= Tolerance &&
           std::abs(qGreen(A) - B.green()) <= Tolerance &&
           std::abs(qBlue(A) - B.blue()) <= Tolerance;
}

// A loopback server: a 640 x 480 red JPEG, an HTML page, a slow picture
// that waits until released, and a record of the last request.
class TtestServer {
public:
    // The pictures are encoded once, before the handlers are registered. The lambdas capture the
    // strings by value, so handlers running on the server thread never touch constructor locals.
    TtestServer() {
        const std::string red = Encoded(Solid(640, 480, Qt::red), "JPEG").toStdString();
        const std::string blue = Encoded(Solid(64, 64, Qt::blue), "PNG").toStdString();
        FServer.Get("/cover.jpg", [red](const httplib::Request&, httplib::Response& res) {
            res.set_content(red, "image/jpeg");
        });
        // A PNG sent as "image/jpeg": the data decides.
        FServer.Get("/fast.jpg", [blue](const httplib::Request&, httplib::Response& res) {
            res.set_content(blue, "image/jpeg");
        });
        FServer.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>not a picture</body></html>", "text/html");
        });
        // wait_for releases FLock while blocked, so Release and SlowStarted can still take it.
        // FSlowStarted is set before waiting, so a test knows the request has arrived. The
        // 30-second bound keeps the handler from waiting forever when nothing calls Release.
        FServer.Get("/slow.jpg", [this, red](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(FLock);
            FSlowStarted = true;
            FWake.wait_for(lock, std::chrono::seconds(30), [this] { return FReleased; });
            res.set_content(red, "image/jpeg");
        });
        // The route matches the decoded path. This is why HttpAnswers expects "/dir name/x.jpg"
        // with a blank even though the getter sends it percent-encoded.
        FServer.Get(
            R"(/dir name/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard<std::mutex> lock(FLock);
                FLastPath = req.path;
                FLastParams.clear();
                // The params come out ordered by key, so "q" is recorded before "size" whatever
                // their order in the URL. That gives "q=a b;size=2;".
                for (const auto& [k, v] : req.params) FLastParams += k + "=" + v + ";";
                // The answer is an 8 x 8 green bitmap, so when resampled its centre has the same
                // colour as the fallback used in HttpAnswers.
                res.set_content(Encoded(Solid(8, 8, Qt::green), "BMP").toStdString(), "image/bmp");
            });
        // Binding before the listening thread starts fixes FPort, so Url is usable as soon as the
        // constructor returns.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        // Waiting until the server runs keeps a test's first request from reaching a socket that
        // is not yet listening.
        WaitUntil([this] { return FServer.is_running(); });
    }
    ~TtestServer() {
        // Release comes first so that a pending slow handler returns. Otherwise stop and join
        // could wait for its 30-second bound.
        Release();
        FServer.stop();
        FThread.join();
    }
    QString Url(const QString& Path) const {
        // Path is inserted unencoded, blanks and query included, so encoding is left entirely to
        // the getter.
        return QString("http://127.0.0.1:%1%2").arg(FPort).arg(Path);
    }
    bool SlowStarted() {
        std::lock_guard<std::mutex> lock(FLock);
        return FSlowStarted;
    }
    void Release() {
        {
            // The flag is set under the lock, so a handler that has not yet started waiting still
            // sees it and does not block. Calling Release twice, as the destructor does after a
            // test's own call, only sets it again.
            std::lock_guard<std::mutex> lock(FLock);
            FReleased = true;
        }
        FWake.notify_all();
    }
    std::string LastPath() {
        std::lock_guard<std::mutex> lock(FLock);
        return FLastPath;
    }
    std::string LastParams() {
        std::lock_guard<std::mutex> lock(FLock);
        return FLastParams;
    }

private:
    httplib::Server FServer;
    std::thread FThread;
    int FPort = 0;
    // FLock guards the flags and the recorded path and params, which both the server thread and
    // the test thread read or write.
    std::mutex FLock;
    std::condition_variable FWake;
    bool FSlowStarted = false, FReleased = false;
    std::string FLastPath, FLastParams;
};

struct TgetterFixture {
    TimageGetter Getter;
    int Done = 0;
    QStringList Statuses;
    TgetterFixture() {
        // A 200 x 100 target makes every fitted picture 100 x 100, the smaller side. The tests
        // therefore expect that size and sample (50, 50) as the centre.
        Getter.SetTargetRect(QRect(0, 0, 200, 100));
        Getter.OnDone = [this](TimageGetter*) { ++Done; };
        Getter.OnProgress = [this](TimageGetter*, int, const QString& Status, int) {
            Statuses << Status;
        };
    }
    // Done is never reset, so Count is cumulative: each later load waits for one more completion.
    bool WaitDone(int Count = 1) {
        return WaitUntil([&] { return Done >= Count; });
    }
};

}  // namespace

// Letters, digits, '.' and '/' pass unchanged. Every other byte of the UTF-8 form becomes a
// lower-case %xx, including '-', '_' and '~'. For example, é is two bytes and becomes "%c3%a9".
TEST(ImageGetterRoutines, UrlEncoding) {
    struct Tcase {
        const char* In;
        const char* Path;
    } cases[] = {
        {"/a b/c.jpg", "/a%20b/c.jpg"},
        {"/Az09./x", "/Az09./x"},
        {"/a:b?c=d&e", "/a%3ab%3fc%3dd%26e"},
        {"/caf\u00e9-_~", "/caf%c3%a9%2d%5f%7e"},
    };
    for (const Tcase& c : cases) EXPECT_EQ(URLEncodePath(QString::fromUtf8(c.In)), c.Path) << c.In;
    // Host, port and query separators survive.
    EXPECT_EQ(EncodeImageUrl("http://host:8080/dir name/c.jpg?size=2&q=a b"),
              "http://host:8080/dir%20name/c.jpg?size=2&q=a%20b");
    // A URL with no path gets "/".
    EXPECT_EQ(EncodeImageUrl("http://host"), "http://host/");
}

TEST(ImageGetterRoutines, FitToSquare) {
    // Larger: resampled into the 100 x 100 square of 200 x 100.
    QImage fitted = FitToSquare(Solid(640, 480, Qt::red), QRect(0, 0, 200, 100), false);
    EXPECT_EQ(fitted.size(), QSize(100, 100));
    EXPECT_TRUE(Near(fitted.pixel(0, 0), Qt::red));
    // Smaller: centred on black, unless always resampled.
    fitted = FitToSquare(Solid(50, 50, Qt::red), QRect(0, 0, 200, 100), false);
    EXPECT_EQ(fitted.size(), QSize(100, 100));
    EXPECT_TRUE(Near(fitted.pixel(10, 10), Qt::black));
    EXPECT_TRUE(Near(fitted.pixel(25, 25), Qt::red));
    EXPECT_TRUE(Near(fitted.pixel(74, 74), Qt::red));
    EXPECT_TRUE(Near(fitted.pixel(75, 75), Qt::black));
    // With the flag true, even the small picture is scaled up to cover the square, corner
    // included.
    fitted = FitToSquare(Solid(50, 50, Qt::red), QRect(0, 0, 200, 100), true);
    EXPECT_TRUE(Near(fitted.pixel(0, 0), Qt::red));
    // A null picture or a zero-width target yields a null image.
    EXPECT_TRUE(FitToSquare(QImage(), QRect(0, 0, 10, 10), true).isNull());
    EXPECT_TRUE(FitToSquare(Solid(4, 4, Qt::red), QRect(0, 0, 0, 10), true).isNull());
}

TEST(ImageGetterRoutines, FitImageRect) {
    // Scale = min(200 / 640, 100 / 480) = 0.208, so 640 becomes 133 and 480 becomes 100. For 400 x
    // 100 the scale is min(0.5, 1.0) = 0.5, giving 200 x 50. Both are anchored at (0, 0).
    EXPECT_EQ(FitImageRect(QSize(640, 480), QRect(0, 0, 200, 100)), QRect(0, 0, 133, 100));
    EXPECT_EQ(FitImageRect(QSize(400, 100), QRect(0, 0, 200, 100)), QRect(0, 0, 200, 50));
    EXPECT_EQ(FitImageRect(QSize(100, 100), QRect(0, 0, 200, 100), 0.5, 1.0),
              QRect(0, 0, 200, 100));
    // A zero dimension in either the picture or the target gives an empty rectangle.
    EXPECT_TRUE(FitImageRect(QSize(100, 0), QRect(0, 0, 200, 100)).isEmpty());
    EXPECT_TRUE(FitImageRect(QSize(100, 100), QRect(0, 0, 200, 0)).isEmpty());

    QImage canvas = Solid(300, 100, Qt::white);
    QPainter p(&canvas);
    // The 50 x 50 picture scales to 100 x 100 to fill the height. It is centred horizontally at
    // (300 - 100) / 2 = 100, which matches the rectangle returned.
    const QRect drawn = DrawImageFitted(Solid(50, 50, Qt::red), QRect(0, 0, 300, 100), p, 1.0, 1.0);
    // The painter is ended before pixels are read, so the drawing has been completed on the
    // canvas.
    p.end();
    EXPECT_EQ(drawn, QRect(100, 0, 100, 100));
    EXPECT_TRUE(Near(canvas.pixel(150, 50), Qt::red));
    EXPECT_TRUE(Near(canvas.pixel(50, 50), Qt::white));
}

TEST(ImageGetterRoutines, DecodeSniffsTheFormat) {
    const QImage picture = Solid(20, 10, Qt::blue);
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
        // Decoding identifies the format from the bytes, not from a name. All three formats give
        // back 20 x 10.
        const QImage decoded = DecodeImageData(Encoded(picture, format));
        EXPECT_EQ(decoded.size(), QSize(20, 10)) << format;
    }
    EXPECT_TRUE(DecodeImageData("<html>nope</html>").isNull());
    // A PNG cut to 30 bytes does not decode and gives a null image.
    EXPECT_TRUE(DecodeImageData(Encoded(picture, "PNG").left(30)).isNull());
    // A size limit scales a larger picture down, here to 5 x 5 without keeping its aspect. A
    // smaller picture is kept at 20 x 10 unless the third argument enlarges it to 50 x 50.
    EXPECT_EQ(DecodeImageData(Encoded(picture, "JPEG"), QSize(5, 5)).size(), QSize(5, 5));
    EXPECT_EQ(DecodeImageData(Encoded(picture, "JPEG"), QSize(50, 50)).size(), QSize(20, 10));
    EXPECT_EQ(DecodeImageData(Encoded(picture, "JPEG"), QSize(50, 50), true).size(), QSize(50, 50));
}

TEST(ImageGetter, EmptyNameIsDoneAtOnce) {
    TgetterFixture f;
    f.Getter.LoadImage("");
    // An empty name completes synchronously: Done is already 1 without any waiting. The same holds
    // for a null cover art job.
    EXPECT_EQ(f.Done, 1);
    EXPECT_TRUE(f.Getter.Picture().isNull());
    EXPECT_TRUE(f.Getter.IsIdle());
    f.Getter.LoadCoverArt(nullptr);
    EXPECT_EQ(f.Done, 2);
}

TEST(ImageGetter, LocalFiles) {
    QTemporaryDir dir;
    // "Cover.JPG" shows that an upper-case extension is accepted.
    const QString jpg = dir.filePath("Cover.JPG"), bmp = dir.filePath("c.bmp"),
                  txt = dir.filePath("c.txt");
    // A PNG in a ".bmp" file: the contents decide.
    {
        QFile f(bmp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Encoded(Solid(30, 30, Qt::blue), "PNG"));
    }
    ASSERT_TRUE(Solid(640, 480, Qt::red).save(jpg, "JPEG"));
    ASSERT_TRUE(Solid(30, 30, Qt::red).save(txt, "PNG"));
    struct Tcase {
        QString File;
        QSize Size;
        QColor Centre;
    } cases[] = {
        {jpg, QSize(100, 100), Qt::red},
        {bmp, QSize(100, 100), Qt::blue},
        {txt, QSize(100, 100), Qt::green},                       // other extensions: the fallback
        {dir.filePath("none.jpg"), QSize(100, 100), Qt::green},  // missing
    };
    TgetterFixture f;
    f.Getter.SetFallbackPicture(Solid(10, 10, Qt::green));
    f.Getter.SetAlwaysResample(true);
    int expected = 0;
    for (const Tcase& c : cases) {
        f.Getter.LoadImage(c.File);
        // ++expected keeps the count cumulative, matching WaitDone.
        ASSERT_TRUE(f.WaitDone(++expected)) << c.File.toStdString();
        EXPECT_EQ(f.Getter.Picture().size(), c.Size) << c.File.toStdString();
        EXPECT_TRUE(Near(f.Getter.Picture().pixel(50, 50), c.Centre)) << c.File.toStdString();
    }
    // The progress callback reports resizing, and one of its statuses is the finished
    // "Resizing...100%".
    EXPECT_TRUE(f.Statuses.contains("Resizing...100%"));
}

TEST(ImageGetter, HttpAnswers) {
    TtestServer server;
    TgetterFixture f;
    f.Getter.SetFallbackPicture(Solid(10, 10, Qt::green));
    f.Getter.SetAlwaysResample(true);

    f.Getter.LoadImage(server.Url("/cover.jpg"));
    ASSERT_TRUE(f.WaitDone(1));
    EXPECT_EQ(f.Getter.Picture().size(), QSize(100, 100));
    EXPECT_TRUE(Near(f.Getter.Picture().pixel(50, 50), Qt::red));
    // Downloads report progress from 0% through to 100%.
    EXPECT_TRUE(f.Statuses.contains("Downloading...0%"));
    EXPECT_TRUE(f.Statuses.contains("Downloading...100%"));

    // Not a picture, a missing page and a closed port give the fallback.
    const QString closed = "http://127.0.0.1:1/x.jpg";
    int done = 1;
    for (const QString& url : {server.Url("/page.html"), server.Url("/missing.jpg"), closed}) {
        f.Getter.LoadImage(url);
        ASSERT_TRUE(f.WaitDone(++done)) << url.toStdString();
        EXPECT_TRUE(Near(f.Getter.Picture().pixel(50, 50), Qt::green)) << url.toStdString();
    }

    // Port, blanks and the query reach the server intact.
    f.Getter.LoadImage(server.Url("/dir name/x.jpg?size=2&q=a b"));
    ASSERT_TRUE(f.WaitDone(++done));
    EXPECT_EQ(server.LastPath(), "/dir name/x.jpg");
    EXPECT_EQ(server.LastParams(), "q=a b;size=2;");
    EXPECT_TRUE(Near(f.Getter.Picture().pixel(50, 50), Qt::green));  // the 8 x 8 green bitmap

    // Beyond the size cap: nothing, so the fallback (blue-free).
    f.Getter.SetFallbackPicture(Solid(10, 10, Qt::white));
    f.Getter.SetLimits({10000, 1000});
    f.Getter.LoadImage(server.Url("/cover.jpg"));
    ASSERT_TRUE(f.WaitDone(++done));
    EXPECT_TRUE(Near(f.Getter.Picture().pixel(50, 50), Qt::white));
}

TEST(ImageGetter, NewerLoadCancelsTheSlowOne) {
    TtestServer server;
    TgetterFixture f;
    f.Getter.LoadImage(server.Url("/slow.jpg"));
    // Waiting for SlowStarted makes sure the first download is really in flight before the second
    // load replaces it.
    ASSERT_TRUE(WaitUntil([&] { return server.SlowStarted(); }));
    // Clearing the statuses here leaves only progress reported after the replacement, for the
    // final check.
    f.Statuses.clear();
    f.Getter.LoadImage(server.Url("/fast.jpg"));
    ASSERT_TRUE(f.WaitDone(1));
    // fast.jpg is a blue PNG served as JPEG, so blue proves the newer load won and the data
    // decided the format.
    EXPECT_TRUE(Near(f.Getter.Picture().pixel(50, 50), Qt::blue));
    // The slow answer, when it comes, changes nothing.
    server.Release();
    // ThreadCount reaching zero shows the slow worker has ended. PumpEvents then gives any result
    // it queued a chance to be delivered before the counts are checked.
    ASSERT_TRUE(WaitUntil([&] { return f.Getter.ThreadCount() == 0; }));
    testsupport::PumpEvents(50);
    EXPECT_EQ(f.Done, 1);
    EXPECT_TRUE(Near(f.Getter.Picture().pixel(50, 50), Qt::blue));
    // This fails only if, after the clear, a download reached 100% and more than one resize also
    // finished.
    EXPECT_FALSE(f.Statuses.contains("Downloading...100%") &&
                 f.Statuses.count("Resizing...100%") > 1);
}

TEST(ImageGetter, SlowLoadCancelledLeavesNothing) {
    TtestServer server;
    {
        TgetterFixture f;
        f.Getter.LoadImage(server.Url("/slow.jpg"));
        ASSERT_TRUE(WaitUntil([&] { return server.SlowStarted(); }));
        // Cancel returns at once with the getter idle, and no OnDone follows, even after events
        // are pumped.
        f.Getter.Cancel();
        EXPECT_TRUE(f.Getter.IsIdle());
        testsupport::PumpEvents(50);
        EXPECT_EQ(f.Done, 0);
        // Destroyed while the server still holds the answer back: the
        // download is stopped, not waited for.
    }
    // The server still holds the slow answer. Releasing it lets the handler return before the
    // server is destroyed.
    server.Release();
}

namespace {

// Load ignores the cancel flag and always returns a 300 x 300 yellow picture.
class TfakeCoverJob : public TcoverArtJob {
public:
    explicit TfakeCoverJob(std::shared_ptr<QString> Track) : FTrack(Track) {}
    QImage Load(const std::atomic<bool>&) override { return Solid(300, 300, Qt::yellow); }
    void Apply() override {
        // The job holds only a weak reference, so once the track string is destroyed, lock()
        // yields null and nothing is written.
        if (auto track = FTrack.lock()) *track = "found";
    }

private:
    std::weak_ptr<QString> FTrack;
};

}  // namespace

TEST(ImageGetter, CoverArtJobAppliedOnTheOwnersThread) {
    TgetterFixture f;
    auto track = std::make_shared<QString>("none");
    f.Getter.LoadCoverArt(std::make_shared<TfakeCoverJob>(track));
    ASSERT_TRUE(f.WaitDone(1));
    EXPECT_EQ(*track, "found");
    // The 300 x 300 cover is fitted to the fixture's 100 x 100 square.
    EXPECT_EQ(f.Getter.Picture().size(), QSize(100, 100));
    // A job whose track has gone applies nothing and does not crash.
    auto gone = std::make_shared<QString>("none");
    f.Getter.LoadCoverArt(std::make_shared<TfakeCoverJob>(gone));
    // Resetting drops the only owner, so the string is destroyed. If Apply runs after this, the
    // weak reference has expired and the job writes nothing.
    gone.reset();
    ASSERT_TRUE(f.WaitDone(2));
}
