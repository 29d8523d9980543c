// Named and change-notifying objects, and the multicast event lists.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/objects/event_lists.h"
#include "foundation/objects/qz_classes.h"
#include "foundation/runtime/exceptions.h"
#include "platform/log.h"

namespace {

// Routes log output into Lines for the test's lifetime and restores the previous sink on
// destruction, so a test can count what was logged.
class LogCapture {
public:
    LogCapture() {
        FOld = SetLogSink([this](const QString& m) { Lines.push_back(m); });
    }
    ~LogCapture() { SetLogSink(FOld); }
    std::vector<QString> Lines;

private:
    TlogSink FOld;
};

// Each handler appends its tag to a shared log. Raise adds "!" and then throws, which shows where
// a firing stopped.
struct Listener {
    std::vector<QString>* Log;
    QString Tag;
    void OnChange(TObject*) { Log->push_back(Tag); }
    void Raise(TObject*) {
        Log->push_back(Tag + "!");
        throw std::runtime_error("boom");
    }
};

// The constructor stores the name directly, so only the later SetName calls notify.
TEST(ChangeObjectTest, NameAssignmentNotifiesButConstructionDoesNot) {
    int changes = 0;
    TqzChangeObject o("first");
    o.SetOnChange([&](TObject*) { ++changes; });
    EXPECT_EQ(changes, 0);
    o.SetName("second");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(o.GetName(), "second");
    // SetName is virtual, so the call through the Inamed view still reaches the change object's
    // override and notifies.
    auto* named = Supports<Inamed>(static_cast<TObject*>(&o));
    ASSERT_NE(named, nullptr);
    named->SetName("third");
    EXPECT_EQ(changes, 2);
}

// Two BeginUpdate calls raise the count to 2. Both SetName calls reach Changed but are held back.
// The first EndUpdate drops the count to 1 without notifying, and the second drops it to 0 and
// notifies once.
TEST(ChangeObjectTest, UpdateBracketsCollapseToOneNotification) {
    int changes = 0;
    TqzChangeObject o;
    o.SetOnChange([&](TObject*) { ++changes; });
    o.BeginUpdate();
    o.BeginUpdate();
    o.SetName("a");
    o.SetName("b");
    o.EndUpdate();
    EXPECT_EQ(changes, 0);
    o.EndUpdate();
    EXPECT_EQ(changes, 1);
    o.BeginUpdate();
    o.EndUpdate();  // leaving an update always notifies
    EXPECT_EQ(changes, 2);
    // The count would go to -1, is clamped to 0, and Changed runs.
    o.EndUpdate();  // surplus: notifies once, count stays 0
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(o.UpdateCount(), 0);
}

class Frozen : public TqzChangeListObject {
protected:
    bool CanChange() override { return false; }
};

// DoChange is never reached when CanChange is false, so neither OnChange nor the listener list
// fires.
TEST(ChangeObjectTest, CanChangeFalseSilencesEverything) {
    Frozen o;
    int changes = 0;
    o.SetOnChange([&](TObject*) { ++changes; });
    o.GetChangeEvents()->Add(MethodOf<TObject*>(&changes, nullptr, [&](TObject*) { ++changes; }));
    o.SetName("x");
    EXPECT_EQ(changes, 0);
}

// OnChange runs first, then the listeners in the order they were added. Listener b throws, so c is
// skipped. The exception does not escape Changed and produces one log line.
TEST(ChangeListObjectTest, OnChangeThenListenersAndARaisingListenerStopsTheRest) {
    LogCapture log;
    std::vector<QString> order;
    TqzChangeListObject o;
    o.SetOnChange([&](TObject*) { order.push_back("OnChange"); });
    Listener a{&order, "a"}, b{&order, "b"}, c{&order, "c"};
    o.ChangeEvents()->Add(&a, &Listener::OnChange);
    o.ChangeEvents()->Add(&b, &Listener::Raise);
    o.ChangeEvents()->Add(&c, &Listener::OnChange);
    o.Changed();
    EXPECT_EQ(order, (std::vector<QString>{"OnChange", "a", "b!"}));
    EXPECT_EQ(log.Lines.size(), 1u);
    order.clear();
    // Removal matches both the object and the method.
    o.ChangeEvents()->Remove(&b, &Listener::Raise);
    o.Changed();  // the next firing starts again from the first
    EXPECT_EQ(order, (std::vector<QString>{"OnChange", "a", "c"}));
}

// Adding the same pair twice gives two entries, each called. One Remove drops both, leaving a
// count of 0.
TEST(EventListTest, DuplicatesAreCalledTwiceAndRemovedTogether) {
    std::vector<QString> order;
    Listener a{&order, "a"};
    TnotifyEventList list;
    list.Add(&a, &Listener::OnChange);
    list.Add(&a, &Listener::OnChange);
    list.Notify(nullptr);
    EXPECT_EQ(order.size(), 2u);
    list.Remove(&a, &Listener::OnChange);
    EXPECT_EQ(list.Count(), 0);
}

// Remove drops only a.OnChange, leaving b.OnChange and a.Raise (2). RemoveByCode then drops every
// OnChange entry whatever its object, leaving a.Raise (1).
TEST(EventListTest, RemoveMatchesObjectAndCodeRemoveByCodeAnyObject) {
    std::vector<QString> order;
    Listener a{&order, "a"}, b{&order, "b"};
    TnotifyEventList list;
    list.Add(&a, &Listener::OnChange);
    list.Add(&b, &Listener::OnChange);
    list.Add(&a, &Listener::Raise);
    list.Remove(&a, &Listener::OnChange);
    EXPECT_EQ(list.Count(), 2);
    list.RemoveByCode(&Listener::OnChange);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// Positions outside 0..Count-1 are ignored without an error. Position 2 calls the third handler.
TEST(EventListTest, CallOneIgnoresPositionsPastTheEnd) {
    int calls = 0;
    TnotifyEventList list;
    for (int i = 0; i < 3; ++i) list.Add(MethodOf<TObject*>(&calls, nullptr, [&](TObject*) { ++calls; }));
    list.CallOne(5, nullptr);
    list.CallOne(-1, nullptr);
    EXPECT_EQ(calls, 0);
    list.CallOne(2, nullptr);
    EXPECT_EQ(calls, 1);
}

// Changes made by handlers while the list fires.
TEST(EventListTest, ChangesDuringAFiringAreSafe) {
    struct Case {
        const char* name;
        // What handler 1 (of 0..3) does to the list when it runs.
        std::function<void(TnotifyEventList&, std::vector<TMethodKey>&)> act;
        std::vector<int> called;
        int countAfter;
    };
    // Expected results: removing itself or an earlier handler still lets 2 and 3 run. Removing
    // handler 2 skips it. Clearing stops the firing after handler 1. A handler added during the
    // firing is not called in it, so the list ends with 5 entries.
    const Case cases[] = {
        {"removes itself", [](TnotifyEventList& l, std::vector<TMethodKey>& k) { l.Remove(k[1]); }, {0, 1, 2, 3}, 3},
        {"removes a later one", [](TnotifyEventList& l, std::vector<TMethodKey>& k) { l.Remove(k[2]); }, {0, 1, 3}, 3},
        {"removes an earlier one", [](TnotifyEventList& l, std::vector<TMethodKey>& k) { l.Remove(k[0]); }, {0, 1, 2, 3}, 3},
        {"clears the list", [](TnotifyEventList& l, std::vector<TMethodKey>&) { l.Clear(); }, {0, 1}, 0},
        {"adds a handler", [](TnotifyEventList& l, std::vector<TMethodKey>&) {
             l.Add(MethodOf<TObject*>(&l, nullptr, [](TObject*) {}));
         }, {0, 1, 2, 3}, 5},
    };
    for (const auto& c : cases) {
        TnotifyEventList list;
        std::vector<int> called;
        std::vector<TMethodKey> keys;
        // The tags only give each handler a distinct address for its key.
        int tags[4];
        for (int i = 0; i < 4; ++i) {
            auto m = MethodOf<TObject*>(&tags[i], nullptr, [&, i](TObject*) {
                called.push_back(i);
                // Only handler 1 changes the list, and it does so in the middle of the firing.
                if (i == 1) c.act(list, keys);
            });
            keys.push_back(m.Key);
            list.Add(m);
        }
        EXPECT_NO_THROW(list.Notify(nullptr)) << c.name;
        EXPECT_EQ(called, c.called) << c.name;
        EXPECT_EQ(list.Count(), c.countAfter) << c.name;
    }
}

// A throwing handler in a key-press list is swallowed and the firing stops, so the second handler
// never runs. File, state and volume lists let the exception through. A message list passes the
// message by reference, so a handler can set Result.
TEST(EventListTest, PolicyPerListType) {
    LogCapture log;
    int after = 0;
    // A generic lambda, so one raiser fits every list's signature.
    auto raise = [](auto...) { throw std::runtime_error("handler failed"); };

    TkeyPressEventList keys;
    keys.Add(MethodOf<TObject*, uint16_t&, bool&>(&keys, nullptr, raise));
    keys.Add(MethodOf<TObject*, uint16_t&, bool&>(&after, nullptr, [&](TObject*, uint16_t& k, bool& h) {
        ++after;
        k = 0;
        h = true;
    }));
    uint16_t key = 'A';
    bool handled = false;
    EXPECT_NO_THROW(keys.Notify(nullptr, key, handled));
    EXPECT_EQ(after, 0);

    TfileEventList files;
    files.Add(MethodOf<TObject*, const QString&>(&files, nullptr, raise));
    EXPECT_THROW(files.Notify(nullptr, "x.mp3"), std::runtime_error);
    TnewStateChangeEventList states;
    states.Add(MethodOf<TObject*, uint8_t>(&states, nullptr, raise));
    EXPECT_THROW(states.Notify(nullptr, 1), std::runtime_error);
    TnewVolumeChangeEventList volumes;
    volumes.Add(MethodOf<TObject*, int32_t>(&volumes, nullptr, raise));
    EXPECT_THROW(volumes.Notify(nullptr, 50), std::runtime_error);
    TmessageEventList messages;
    int seen = 0;
    messages.Add(MethodOf<TObject*, TMessage&>(&seen, nullptr, [&](TObject*, TMessage& m) {
        seen = int(m.Msg);
        m.Result = 1;
    }));
    TMessage msg{0x0405, 1, 2, 0};
    messages.Notify(nullptr, msg);
    EXPECT_EQ(seen, 0x0405);
    EXPECT_EQ(msg.Result, 1);
}

// The mutex is recursive, so the holding thread can TryEnter again. Each entry needs its own
// Leave. lock and unlock let lock_guard take the object.
TEST(LockObjectTest, IsReentrant) {
    TlockObject lock;
    lock.Enter();
    EXPECT_TRUE(lock.TryEnter());
    lock.Leave();
    lock.Leave();
    std::lock_guard<TlockObject> guard(lock);
}

// The base class overrides nothing, so Assign throws both for a real source and for nullptr.
TEST(PersistentTest, AssignWithoutSupportRaises) {
    TPersistent a, b;
    EXPECT_THROW(a.Assign(&b), EConvertError);
    EXPECT_THROW(a.Assign(nullptr), EConvertError);
    EXPECT_EQ(a.ClassName(), "TPersistent");
}

}  // namespace
