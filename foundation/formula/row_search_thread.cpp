/*
 * Runs filter-and-sort searches over row lists on a worker thread and hands results back through a
 * hidden window. PostSearch queues requests under FLock. run() takes only the newest, drops the
 * rest, records it as FCurrent and calls Search, which passes an abort callback into FilterRows or
 * FilterRowList. AbortCheck consumes one thread message per call and also aborts when a newer
 * request is pending or the thread is stopping. Report keeps a shared reference in FReported keyed
 * by the raw pointer, which WindowMessage looks up on the window's thread before calling the done
 * or cancelled handler.
 */
#include "foundation/formula/row_search_thread.h"

#include <algorithm>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/formula/qz_table_interface_helpers.h"
#include "platform/sanitizer_sync.h"

namespace {
// Thread messages beyond this many are dropped (oldest first).
constexpr size_t kMaxThreadMessages = 256;
// Nested expressions recurse; give the worker a known stack.
constexpr uint kWorkerStackSize = 8u << 20;
}  // namespace

// ------------------------------------------------------------------ requests

TobjectTableRowsSearchData::TobjectTableRowsSearchData(std::shared_ptr<TObject> Source, const QString& Condition)
    : FSource(std::move(Source)), FCondition(Condition) {}

// The lines are copied, so the caller may change its own list afterwards.
void TobjectTableRowsSearchData::SetSortKeys(const QStringList* Strings) {
    FSortKeys = Strings ? *Strings : QStringList();
}

// Once Cancelled is set, OnQueryCancel is not asked again; a handler that sets Cancel latches the
// flag.
bool TobjectTableRowsSearchData::IsCancelled() {
    if (!Cancelled() && FOnQueryCancel) {
        bool cancel = false;
        FOnQueryCancel(this, cancel);
        if (cancel) SetCancelled(true);
    }
    return Cancelled();
}

TsearchDataPtr TobjectTableRowsSearchDataList::AddSearch(std::shared_ptr<TObject> Source, const QString& Condition,
                                                         const QStringList* SortKeys) {
    auto request = std::make_shared<TobjectTableRowsSearchData>(std::move(Source), Condition);
    request->SetSortKeys(SortKeys);
    FItems.push_back(request);
    return request;
}

TobjectTableRowsSearchData* TobjectTableRowsSearchDataList::Items(int Index) const {
    // Index must lie in 0..Count-1.
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

// Removes every entry with this pointer; the request lives on while the thread still holds it in
// FCurrent or FReported.
void TobjectTableRowsSearchDataList::Remove(TobjectTableRowsSearchData* Request) {
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [Request](const TsearchDataPtr& p) { return p.get() == Request; }),
                 FItems.end());
}

// -------------------------------------------------------------------- thread

TobjectTableRowsSearchThread::TobjectTableRowsSearchThread() : FWindow(std::make_unique<ThiddenWindow>()) {
    // The window was created on the constructing thread, so WindowMessage and the handlers it
    // calls run there.
    FWindow->SetOnMessage([this](ThiddenWindow* Sender, TMessage& Message, bool& Handled) {
        WindowMessage(Sender, Message, Handled);
    });
    setStackSize(kWorkerStackSize);
    start(QThread::LowPriority);
}

TobjectTableRowsSearchThread::~TobjectTableRowsSearchThread() {
    {
        std::lock_guard lock(FLock);
        // Set under the lock so the wait predicate in run() sees it; a running search sees it at
        // its next AbortCheck and stops.
        FTerminating = true;
    }
    FWake.notify_all();
    wait();
    SanitizerAcquire(this);  // run() has ended
    // Freed only after wait(), since the worker's Report posts to this window.
    FWindow.reset();  // reports not yet delivered are dropped with the window
    FReported.clear();
}

void TobjectTableRowsSearchThread::PostSearch(TsearchDataPtr Request) {
    if (!Request) return;
    {
        std::lock_guard lock(FLock);
        FPending.push_back(std::move(Request));
    }
    FWake.notify_all();
}

void TobjectTableRowsSearchThread::PostThreadMessage(uint32_t Msg) {
    std::lock_guard lock(FLock);
    // With 256 messages queued the oldest is dropped, so a cancel can be lost under a flood of
    // other messages.
    if (FThreadMessages.size() >= kMaxThreadMessages) FThreadMessages.pop_front();
    FThreadMessages.push_back(Msg);
}

TobjectTableRowsSearchData* TobjectTableRowsSearchThread::Current() const {
    std::lock_guard lock(FLock);
    return FCurrent.get();
}

void TobjectTableRowsSearchThread::run() {
    const TsanitizerReleaseAtExit ended(this);
    for (;;) {
        TsearchDataPtr request;
        {
            std::unique_lock lock(FLock);
            // Cleared at each request, yet a WM_SEARCH_CANCEL still queued cancels the next search
            // that reads it.
            FCancelRequested = false;
            FWake.wait(lock, [this] { return FTerminating || !FPending.empty(); });
            if (FTerminating) return;
            // The newest request only; older pending ones are dropped.
            request = FPending.back();
            FPending.clear();
            FCurrent = request;
        }
        Search(request);
        // AbortCheck leaves this true for any abort, including a newer pending request or
        // termination, so those searches report cancelled.
        if (FCancelRequested) {
            Report(request, WM_SEARCH_CANCELLED);
        } else {
            request->SetCompleted(true);
            Report(request, WM_SEARCH_DONE);
        }
        std::lock_guard lock(FLock);
        FCurrent.reset();
    }
}

void TobjectTableRowsSearchThread::Search(const TsearchDataPtr& Request) {
    const TabortEvent abort = [this](TObject*, bool& Abort) { AbortCheck(Abort); };
    try {
        TObject* source = Request->Source();
        // A source of neither kind leaves the results empty and still gets a done report.
        if (auto* list = dynamic_cast<TqzObjectList*>(source)) {
            FilterRows(list, Request->Results(), Request->Condition(), abort, Request->SortKeys());
        } else if (auto* items = Supports<IobjectList>(source)) {
            FilterRowList(items, Request->Results(), Request->Condition(), abort, Request->SortKeys());
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Row search failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        LogMessage("Row search failed");
    }
}

void TobjectTableRowsSearchThread::AbortCheck(bool& Abort) {
    TsearchDataPtr current;
    {
        std::lock_guard lock(FLock);
        // Only one message is consumed per check, so a cancel queued behind others needs several
        // checks.
        if (!FThreadMessages.empty()) {
            const uint32_t msg = FThreadMessages.front();
            FThreadMessages.pop_front();
            if (msg == WM_SEARCH_CANCEL) FCancelRequested = true;
        }
        current = FCurrent;
        // With no current request the check aborts at once.
        Abort = !current || FCancelRequested || !FPending.empty() || FTerminating;
    }
    if (!current) return;
    // The request's own check runs outside the lock: it calls the caller.
    if (!Abort) Abort = current->IsCancelled();
    // Written back so run() chooses the cancelled report, and the request is marked to match.
    FCancelRequested = Abort;
    if (Abort) current->SetCancelled(true);
}

void TobjectTableRowsSearchThread::Report(const TsearchDataPtr& Request, uint32_t Msg) {
    {
        std::lock_guard lock(FLock);
        // This shared reference keeps the request alive until WindowMessage runs even if the
        // caller dropped it; the raw pointer in WParam finds it again.
        FReported[Request.get()] = Request;
    }
    PostMessage(FWindow.get(), Msg, reinterpret_cast<intptr_t>(Request.get()), 0);
}

void TobjectTableRowsSearchThread::WindowMessage(ThiddenWindow*, TMessage& Message, bool& Handled) {
    if (Message.Msg != WM_SEARCH_DONE && Message.Msg != WM_SEARCH_CANCELLED) return;
    Handled = true;
    TsearchDataPtr request;
    {
        std::lock_guard lock(FLock);
        auto it = FReported.find(reinterpret_cast<TobjectTableRowsSearchData*>(Message.WParam));
        // A pointer not in the map is ignored.
        if (it == FReported.end()) return;
        // Taken out before the handler runs, so the request is freed when the handler returns
        // unless the caller kept a reference.
        request = std::move(it->second);
        FReported.erase(it);
    }
    const TsearchEvent& handler = Message.Msg == WM_SEARCH_DONE ? FOnSearchDone : FOnSearchCancelled;
    // Called outside the lock, so the handler may post a new search.
    if (handler) handler(this, request.get());
}
