#pragma once
// One playbin pipeline for one media file. Audio goes to the sink the caller
// chooses; video goes to an application sink that turns every frame into a
// QImage, so the picture is laid out and drawn by our own code (and works
// without a display).
//
// Bus messages and frames arrive on GStreamer's threads. They are handed to
// a receiver object on the thread that owns it (the GUI thread) as queued
// events carrying the pipeline's generation, so a receiver can tell stale
// events of an earlier pipeline apart. Everything else is called on the GUI
// thread.
#include <QEvent>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;
class QObject;

// A bus message for the receiver; owns one reference to the message.
class TgstBusEvent : public QEvent {
public:
    TgstBusEvent(uint64_t Generation, GstMessage* Message);
    ~TgstBusEvent() override;
    static QEvent::Type EventType();
    const uint64_t Generation;
    GstMessage* const Message;
};

// A new video frame waits in the pipeline (TakeFrame).
class TgstFrameEvent : public QEvent {
public:
    explicit TgstFrameEvent(uint64_t Generation);
    static QEvent::Type EventType();
    const uint64_t Generation;
};

class TgstPlaybin {
public:
    // Builds the pipeline; Valid tells whether it exists. Events go to
    // Receiver, which must outlive the pipeline or be cut off with Detach.
    TgstPlaybin(QObject* Receiver, uint64_t Generation);
    // Stops every thread of the pipeline and frees it.
    ~TgstPlaybin();
    TgstPlaybin(const TgstPlaybin&) = delete;
    TgstPlaybin& operator=(const TgstPlaybin&) = delete;

    bool Valid() const { return FPipeline != nullptr; }
    uint64_t Generation() const { return FGeneration; }
    GstElement* Pipeline() const { return FPipeline; }
    // No further events are sent.
    void Detach();

    // Sets the audio sink (taking a floating reference), behind a volume
    // element of its own. Only possible while the pipeline is not opened;
    // false then (the sink is freed).
    bool SetAudioSink(GstElement* Sink);
    bool HasAudioSink() const { return FHasAudioSink; }

    // Opens the URI and waits, at most TimeoutMs, until the first data has
    // arrived at every sink (paused). False when the file cannot be played.
    // A source still waiting when the time is up (a slow stream) counts as
    // opened. The state change itself returns at once, but a local source
    // opens its file inside it: only a regular file may be handed over (a
    // FIFO would block the caller until a writer comes).
    bool Open(const QString& Uri, int TimeoutMs);
    bool Opened() const { return FOpened; }
    // Brings a stopped pipeline back to paused (for a seek while stopped).
    bool Preroll(int TimeoutMs);
    bool Run();
    bool Pause();
    // Back to the ready state: position 0, no data held.
    bool Stop();
    // Nanoseconds; -1 when unknown.
    int64_t Position() const;
    int64_t Duration() const;
    bool Seek(int64_t Ns, double Rate);
    // Linear gain, 0 to 1.
    void SetVolume(double Linear);
    // The size of the video frames as negotiated; empty without video.
    QSize VideoSize() const;
    // The latest frame handed over since the last call; false when none.
    bool TakeFrame(QImage& Frame);
    // The elements of the pipeline, recursively: (name, element with one
    // reference for the caller).
    std::vector<std::pair<QString, GstElement*>> Elements() const;

    // What the streaming threads share with the owner (internal).
    struct Tshared;

private:
    std::shared_ptr<Tshared> FShared;
    GstElement* FPipeline = nullptr;
    GstElement* FVideoSink = nullptr;
    uint64_t FGeneration;
    bool FHasAudioSink = false;
    bool FOpened = false;
};
