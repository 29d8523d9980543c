#pragma once
// Searching a large list of rows without blocking the user interface: a
// worker thread runs the filter and sort of a request, always the newest one
// only, and reports back on the thread that created it.
//
//   auto request = searches.AddSearch(rows, "Title like '%love%'", &keys);
//   thread.PostSearch(request);           // OnSearchDone(thread, request) follows
//
// A newer request, PostThreadMessage(WM_SEARCH_CANCEL) or a request's
// OnQueryCancel cancels the running search at its next check (within 100
// rows); pending requests that a newer one replaces are dropped without a
// report. Every search that starts ends in exactly one report, done or
// cancelled, even when the filter fails. The request holds its source (and
// so its rows) alive until it is freed, and the thread holds every request
// it works on or reports until the report has run, so the caller may drop
// its references at any time.
#include <QObject>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/lists/qz_object_list.h"
#include "platform/hidden_window.h"
#include "platform/messages.h"

// To the worker: cancel the current search.
constexpr uint32_t WM_SEARCH_CANCEL = WM_USER + 24;
// From the worker to the hidden window, WParam = the request.
constexpr uint32_t WM_SEARCH_DONE = WM_USER + 26;
constexpr uint32_t WM_SEARCH_CANCELLED = WM_USER + 27;

class TobjectTableRowsSearchData;
// (Request, var Cancel); runs on the worker thread.
using TqueryCancelEvent = std::function<void(TobjectTableRowsSearchData* Request, bool& Cancel)>;

// One search request.
class TobjectTableRowsSearchData : public TObject {
public:
    TobjectTableRowsSearchData(std::shared_ptr<TObject> Source, const QString& Condition);

    // A TqzObjectList, or any object that offers IobjectList.
    TObject* Source() const { return FSource.get(); }
    // The matching rows (not owned); read them in the done event. The worker
    // fills this list: attach no change listeners to it.
    TqzObjectList* Results() { return &FResults; }
    const QString& Condition() const { return FCondition; }
    const QStringList& SortKeys() const { return FSortKeys; }
    // Copies the lines; nullptr clears them.
    void SetSortKeys(const QStringList* Strings);
    void SetOnQueryCancel(TqueryCancelEvent Value) { FOnQueryCancel = std::move(Value); }

    bool Cancelled() const { return FCancelled.load(); }
    void SetCancelled(bool Value) { FCancelled.store(Value); }
    bool Completed() const { return FCompleted.load(); }
    void SetCompleted(bool Value) { FCompleted.store(Value); }
    // Asks OnQueryCancel unless already cancelled; returns Cancelled.
    bool IsCancelled();

private:
    std::shared_ptr<TObject> FSource;
    TqzObjectList FResults{false};
    QString FCondition;
    QStringList FSortKeys;
    TqueryCancelEvent FOnQueryCancel;
    std::atomic<bool> FCancelled{false};
    std::atomic<bool> FCompleted{false};
};

using TsearchDataPtr = std::shared_ptr<TobjectTableRowsSearchData>;

// The caller's requests.
class TobjectTableRowsSearchDataList : public TObject {
public:
    // A new request with empty results and a copy of SortKeys (none for
    // nullptr), appended and returned.
    TsearchDataPtr AddSearch(std::shared_ptr<TObject> Source, const QString& Condition,
                             const QStringList* SortKeys = nullptr);
    int Count() const { return int(FItems.size()); }
    TobjectTableRowsSearchData* Items(int Index) const;
    void Remove(TobjectTableRowsSearchData* Request);
    void Clear() { FItems.clear(); }

private:
    std::vector<TsearchDataPtr> FItems;
};

class TobjectTableRowsSearchThread : public QThread, public TObject {
public:
    using TsearchEvent = std::function<void(TobjectTableRowsSearchThread* Sender, TobjectTableRowsSearchData* Request)>;

    // Creates the hidden window on the calling thread and starts the worker
    // at low priority; it waits without polling while there is no request.
    TobjectTableRowsSearchThread();
    // Stops the worker (its search is cancelled) and waits for it.
    ~TobjectTableRowsSearchThread() override;

    // Queues the request; the worker takes the newest one.
    void PostSearch(TsearchDataPtr Request);
    // Puts a message in the worker's queue; WM_SEARCH_CANCEL cancels the
    // search that reads it (the next one when the worker is idle).
    void PostThreadMessage(uint32_t Msg);

    ThiddenWindow* Window() const { return FWindow.get(); }
    bool CancelRequested() const { return FCancelRequested.load(); }
    // The request being searched, nullptr between requests.
    TobjectTableRowsSearchData* Current() const;

    // Both run on the creating thread.
    void SetOnSearchDone(TsearchEvent Value) { FOnSearchDone = std::move(Value); }
    void SetOnSearchCancelled(TsearchEvent Value) { FOnSearchCancelled = std::move(Value); }

protected:
    void run() override;

private:
    void Search(const TsearchDataPtr& Request);
    void AbortCheck(bool& Abort);
    void Report(const TsearchDataPtr& Request, uint32_t Msg);
    void WindowMessage(ThiddenWindow* Sender, TMessage& Message, bool& Handled);

    std::unique_ptr<ThiddenWindow> FWindow;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TsearchDataPtr> FPending;
    std::deque<uint32_t> FThreadMessages;
    TsearchDataPtr FCurrent;
    std::unordered_map<TobjectTableRowsSearchData*, TsearchDataPtr> FReported;
    bool FTerminating = false;
    std::atomic<bool> FCancelRequested{false};
    TsearchEvent FOnSearchDone;
    TsearchEvent FOnSearchCancelled;
};
