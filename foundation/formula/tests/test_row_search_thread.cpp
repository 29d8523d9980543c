// The row search thread: newest request wins, cancellation, reports on the
// creating thread, and rows kept alive for the search.
#include <gtest/gtest.h>

#include <QThread>
#include <condition_variable>
#include <mutex>

#include "expression_test_rows.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/formula/row_search_thread.h"
#include "testsupport/event_wait.h"

namespace {

// A source list of N rows (Title "Song i", Year i) that the test can drop.
std::shared_ptr<TqzObjectList> MakeSource(int n) {
    // Every row shares one field-name list, and row i holds Title "Song i" and Year i, so Year
    // runs from 0 to n-1.
    auto names = std::make_shared<const QStringList>(QStringList{"Title", "Year"});
    auto list = std::make_shared<TqzObjectList>(true);
    // The rows are created with new and handed to the list.
    for (int i = 0; i < n; ++i) list->Add(new TtestRow(names, {QString("Song %1").arg(i), i}));
    return list;
}

// What the thread reported, in order, seen on the test's thread.
struct Reports {
    // Each report's kind and the search it was about. The tests compare the pointer with get() on
    // their own shared pointers, so identity matters, not contents.
    std::vector<std::pair<QString, TobjectTableRowsSearchData*>> events;
    // Kept parallel to events: the result count read at the moment of each report.
    std::vector<int> counts;
    // Becomes false for good as soon as any one report arrives off the application thread.
    bool onCreatingThread = true;

    // The tests call this before posting anything, so even the quickest report reaches Note.
    void Attach(TobjectTableRowsSearchThread& t) {
        t.SetOnSearchDone([this](TobjectTableRowsSearchThread*, TobjectTableRowsSearchData* r) { Note("done", r); });
        t.SetOnSearchCancelled(
            [this](TobjectTableRowsSearchThread*, TobjectTableRowsSearchData* r) { Note("cancelled", r); });
    }
    void Note(const char* what, TobjectTableRowsSearchData* r) {
        // The test body runs on the application thread, so this compares each callback's thread
        // with the one that created the search thread.
        onCreatingThread = onCreatingThread && QThread::currentThread() == qApp->thread();
        events.emplace_back(what, r);
        counts.push_back(r->Results()->Count());
    }
};

// The first search is held inside its cancel check while two newer requests are queued. Only the
// newest is run. The one in between is dropped without any report.
TEST(RowSearchThreadTest, NewestRequestWins) {
    TobjectTableRowsSearchThread thread;
    Reports reports;
    reports.Attach(thread);
    TobjectTableRowsSearchDataList searches;
    auto source = MakeSource(1000);

    // The first search stops in its first check until the next two requests
    // are queued; its next check then sees them.
    std::mutex m;
    // Handshake between the test and the worker: waiting says the worker is inside the first
    // check, and release lets it go on.
    std::condition_variable cv;
    bool release = false, waiting = false;
    auto first = searches.AddSearch(source, "YEAR >= 0");
    // The worker sets waiting, wakes the test, then blocks until release. The cancel flag is left
    // untouched, so only the queued newer requests can stop the search.
    first->SetOnQueryCancel([&](TobjectTableRowsSearchData*, bool&) {
        std::unique_lock lock(m);
        waiting = true;
        cv.notify_all();
        // The predicate form rechecks release, so a spurious wakeup cannot let the worker go
        // early.
        cv.wait(lock, [&] { return release; });
    });
    thread.PostSearch(first);
    {
        std::unique_lock lock(m);
        // A bounded wait, so a thread that never calls the check fails the test instead of hanging
        // it.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return waiting; }));
    }
    auto second = searches.AddSearch(source, "YEAR < 10");
    const QStringList keys{"!YEAR"};
    // The key "!YEAR" orders the results by Year, highest first, as the check at the end shows.
    auto third = searches.AddSearch(source, "YEAR < 5", &keys);
    // Both requests are queued while the worker is still blocked, so its next check sees two newer
    // searches at once.
    thread.PostSearch(second);
    thread.PostSearch(third);
    {
        // Setting release under the mutex makes sure the worker's predicate sees it when woken.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();

    ASSERT_TRUE(testsupport::WaitUntil([&] { return reports.events.size() == 2; }));
    // After the two expected reports, more events are pumped to show that no late report for the
    // second search arrives.
    testsupport::PumpEvents(50);
    ASSERT_EQ(reports.events.size(), 2u);
    EXPECT_EQ(reports.events[0], std::make_pair(QString("cancelled"), first.get()));
    EXPECT_EQ(reports.events[1], std::make_pair(QString("done"), third.get()));
    EXPECT_TRUE(reports.onCreatingThread);
    EXPECT_TRUE(first->Cancelled());
    EXPECT_FALSE(first->Completed());
    // The superseded middle request ends neither cancelled nor completed.
    EXPECT_FALSE(second->Cancelled());
    EXPECT_FALSE(second->Completed());
    EXPECT_TRUE(third->Completed());
    // Column 1 is Year. "YEAR < 5" keeps rows 0 to 4, and the descending key lists them from 4
    // down to 0.
    EXPECT_EQ(FieldTexts(*third->Results(), 1), QStringList({"4", "3", "2", "1", "0"}));
}

TEST(RowSearchThreadTest, SourcesAndConditions) {
    TobjectTableRowsSearchThread thread;
    Reports reports;
    reports.Attach(thread);
    TobjectTableRowsSearchDataList searches;

    // An empty condition matches every row, so all 250 are reported.
    auto all = searches.AddSearch(MakeSource(250), "");
    thread.PostSearch(all);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reports.events.size() == 1; }));
    EXPECT_EQ(reports.events[0].first, "done");
    EXPECT_EQ(reports.counts[0], 250);

    // An interface source; a source that is no list at all.
    auto typed = std::make_shared<TqzTypedObjectTableList>(true);
    auto names = std::make_shared<const QStringList>(QStringList{"Title"});
    typed->Add(new TtestRow(names, {"x"}));
    typed->Add(new TtestRow(names, {"y"}));
    // Of the two rows only "y" matches, so one result.
    auto viaInterface = searches.AddSearch(typed, "TITLE = 'y'");
    thread.PostSearch(viaInterface);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reports.events.size() == 2; }));
    EXPECT_EQ(reports.counts[1], 1);

    // A plain object is no row list at all. The search still reports done, with zero results.
    auto nothing = searches.AddSearch(std::make_shared<TObject>(), "TRUE");
    thread.PostSearch(nothing);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reports.events.size() == 3; }));
    EXPECT_EQ(reports.events[2].first, "done");
    EXPECT_EQ(reports.counts[2], 0);
    // The list holds every request added to it until Remove drops one by pointer.
    EXPECT_EQ(searches.Count(), 3);
    searches.Remove(nothing.get());
    EXPECT_EQ(searches.Count(), 2);
}

TEST(RowSearchThreadTest, CancelMessageWaitsForTheNextSearch) {
    TobjectTableRowsSearchThread thread;
    Reports reports;
    reports.Attach(thread);
    thread.PostThreadMessage(WM_USER + 99);  // other messages are read and ignored
    // With no search running, the cancel is held rather than reported.
    thread.PostThreadMessage(WM_SEARCH_CANCEL);
    // Pumping shows that neither message alone produces a report.
    testsupport::PumpEvents(20);
    EXPECT_TRUE(reports.events.empty());

    TobjectTableRowsSearchDataList searches;
    auto source = MakeSource(500);
    auto request = searches.AddSearch(source, "TRUE");
    // The held cancel stops this search, so it is reported cancelled.
    thread.PostSearch(request);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reports.events.size() == 1; }));
    EXPECT_EQ(reports.events[0].first, "cancelled");
    EXPECT_TRUE(request->Cancelled());

    auto again = searches.AddSearch(source, "TRUE");
    // The callback asks to cancel on its first call.
    again->SetOnQueryCancel([](TobjectTableRowsSearchData*, bool& cancel) { cancel = true; });
    thread.PostSearch(again);
    // The condition matches every row, so a count of one means the first check comes after the
    // first row was taken. It also means the earlier held cancel was used up by the previous
    // search.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reports.events.size() == 2; }));
    EXPECT_EQ(reports.events[1].first, "cancelled");
    EXPECT_EQ(reports.counts[1], 1);  // stopped after the first row
}

// A row whose field lookup always throws EConvertError.
class TthrowingRow : public TtestRow {
public:
    using TtestRow::TtestRow;
    int FieldIndex(const QString&) override { throw EConvertError("broken row"); }
};

TEST(RowSearchThreadTest, AFailingSearchStillReports) {
    TobjectTableRowsSearchThread thread;
    Reports reports;
    reports.Attach(thread);
    auto names = std::make_shared<const QStringList>(QStringList{"Title"});
    auto list = std::make_shared<TqzObjectList>(true);
    list->Add(new TthrowingRow(names, {"a"}));
    list->Add(new TthrowingRow(names, {"b"}));
    TobjectTableRowsSearchDataList searches;
    const QStringList keys{"TITLE"};
    // The sort key makes the search look up a field on rows that throw. The test expects a done
    // report all the same.
    thread.PostSearch(searches.AddSearch(list, "", &keys));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reports.events.size() == 1; }));
    EXPECT_EQ(reports.events[0].first, "done");
}

TEST(RowSearchThreadTest, RowsAndRequestsStayAliveForTheSearch) {
    TobjectTableRowsSearchThread thread;
    QStringList titles;
    thread.SetOnSearchDone([&titles](TobjectTableRowsSearchThread*, TobjectTableRowsSearchData* r) {
        titles = FieldTexts(*r->Results(), 0);
    });
    {
        // The caller lets go of the source and of the request at once.
        TobjectTableRowsSearchDataList searches;
        // This scope ends right after PostSearch, dropping the test's own references to the source
        // and to the request list. The thread must keep both alive until it has finished.
        auto source = MakeSource(15000);
        thread.PostSearch(searches.AddSearch(source, "Title like '%1999%'"));
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !titles.isEmpty(); }));
    // Among Song 0 to Song 14999 only 1999 and 11999 contain "1999", and they come in source
    // order.
    EXPECT_EQ(titles, QStringList({"Song 1999", "Song 11999"}));
}

TEST(RowSearchThreadTest, DestroyedWhileSearching) {
    bool reported = false;
    {
        // The thread is destroyed at the end of this scope, while it is still scanning 50000 rows.
        TobjectTableRowsSearchThread thread;
        thread.SetOnSearchDone([&](TobjectTableRowsSearchThread*, TobjectTableRowsSearchData*) { reported = true; });
        TobjectTableRowsSearchDataList searches;
        thread.PostSearch(searches.AddSearch(MakeSource(50000), "TITLE LIKE '%9%9%9%'", nullptr));
    }
    // Events pumped after destruction must not deliver a done report.
    testsupport::PumpEvents(20);
    EXPECT_FALSE(reported);
}

}  // namespace
