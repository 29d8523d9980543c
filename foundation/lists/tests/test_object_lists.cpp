// Comparers, the quicksort and binary search, the owning/sorted/indexed/named
// object lists with their indexes and "INDX" files, and typed lists as rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "foundation/runtime/exceptions.h"
#include "foundation/lists/qz_object_list.h"
#include "platform/log.h"
#include "testsupport/test_support.h"

namespace {

class LogCapture {
public:
    // The constructor saves the replaced sink and the destructor restores it, so no sink outlives
    // the Lines vector it appends to.
    LogCapture() { FOld = SetLogSink([this](const QString& m) { Lines.push_back(m); }); }
    ~LogCapture() { SetLogSink(FOld); }
    std::vector<QString> Lines;

private:
    TlogSink FOld;
};

struct Counted : TqzNamedObject {
    // Freed may be null; when it is set, each destruction adds one, which lets tests count how
    // many items an owning list deleted.
    Counted(const QString& name, int* freed, int key = 0) : TqzNamedObject(name), Freed(freed), Key(key) {}
    ~Counted() override {
        if (Freed) ++*Freed;
    }
    int* Freed;
    int Key;
};

struct Plain : TObject {
    explicit Plain(int k = 0) : Key(k) {}
    int Key;
};

class KeyComparer : public TobjectComparer {
public:
    // The sign of the key difference gives the order; Calls counts comparisons, so a test can tell
    // whether an index was rebuilt.
    int Compare(TObject* A, TObject* B) override {
        ++Calls;
        return static_cast<Plain*>(A)->Key - static_cast<Plain*>(B)->Key;
    }
    // Prepares counts how often Sort readies the comparer, and a test checks that it stays 0 for
    // an empty list.
    void Prepare() override { ++Prepares; }
    int Calls = 0;
    int Prepares = 0;
};

// ----------------------------------------------------------------- sorting

// The textbook scheme without any guard, as a reference for consistent comparers.
void ReferenceQuickSort(std::vector<TObject*>& a, int L, int R, IobjectComparer* c) {
    int I, J;
    do {
        I = L;
        J = R;
        // The pivot is the middle element's pointer, taken once before partitioning: for L = 0 and
        // R = 9 it is element 4.
        TObject* P = a[size_t((L + R) >> 1)];
        do {
            while (c->Compare(a[size_t(I)], P) < 0) ++I;
            while (c->Compare(a[size_t(J)], P) > 0) --J;
            if (I <= J) {
                std::swap(a[size_t(I)], a[size_t(J)]);
                ++I;
                --J;
            }
        } while (I <= J);
        // The left part is sorted by recursion, and the outer loop goes on with the right part
        // starting at I.
        if (L < J) ReferenceQuickSort(a, L, J, c);
        L = I;
    } while (I < R);
}

// Keys repeat heavily, and a sort that is not stable may put equal keys in any order. Requiring
// the identical pointer sequence therefore ties Sort to this exact partition scheme, not just to
// some sorted result.
TEST(SortTest, SameOrderAsTheClassicSchemeOnConsistentComparers) {
    std::mt19937 rng(3);
    for (int n : {1, 2, 3, 10, 100, 1000}) {
        std::vector<std::unique_ptr<Plain>> owned;
        for (int i = 0; i < n; ++i) owned.push_back(std::make_unique<Plain>(int(rng() % 17)));  // many duplicates
        std::vector<TObject*> a, b;
        for (auto& o : owned) a.push_back(o.get());
        b = a;
        KeyComparer c;
        c.Sort(a);
        ReferenceQuickSort(b, 0, n - 1, &c);
        EXPECT_EQ(a, b) << n;  // the same permutation, identity for identity
        EXPECT_TRUE(std::is_sorted(a.begin(), a.end(), [](TObject* x, TObject* y) {
            return static_cast<Plain*>(x)->Key < static_cast<Plain*>(y)->Key;
        }));
    }
}

// Each mode breaks the rules of an order: mode 0 says every item comes before every other, mode 1
// says the reverse, and the default draws a random sign from a fixed seed so each run repeats.
class Inconsistent : public TobjectComparer {
public:
    explicit Inconsistent(int mode) : Mode(mode) {}
    int Compare(TObject*, TObject*) override {
        switch (Mode) {
            case 0: return -1;                    // everything before everything
            case 1: return 1;                     // everything after everything
            default: return int(Rng() % 3) - 1;  // random
        }
    }
    int Mode;
    std::mt19937 Rng{11};
};

TEST(SortTest, StaysInBoundsWithComparersThatAreNoOrder) {
    for (int mode : {0, 1, 2}) {
        std::vector<std::unique_ptr<Plain>> owned;
        std::vector<TObject*> items;
        for (int i = 0; i < 2000; ++i) {
            owned.push_back(std::make_unique<Plain>(i));
            items.push_back(owned.back().get());
        }
        Inconsistent c(mode);
        c.Sort(items);  // ASan reports any step outside the array
        std::vector<TObject*> expected;
        for (auto& o : owned) expected.push_back(o.get());
        // Sorting both sides by address turns the check into a multiset comparison, in which every
        // original pointer must appear exactly once.
        std::sort(items.begin(), items.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(items, expected) << mode;  // a permutation: nothing lost or doubled
    }
}

TEST(SortTest, EmptyListIsNotPreparedAndAbortStopsTheSort) {
    KeyComparer c;
    std::vector<TObject*> none;
    // An empty list returns before Prepare is called.
    c.Sort(none);
    EXPECT_EQ(c.Prepares, 0);

    std::vector<std::unique_ptr<Plain>> owned;
    std::vector<TObject*> items;
    std::mt19937 rng(5);
    for (int i = 0; i < 100; ++i) {
        owned.push_back(std::make_unique<Plain>(int(rng() % 1000)));
        items.push_back(owned.back().get());
    }
    int asked = 0;
    // The abort handler gets a null sender and asks to stop on its second call; asked staying at 2
    // shows that Sort makes no further queries after an abort, and the keys are left unsorted.
    c.SetAbortEvent([&](TObject* sender, bool& abort) {
        EXPECT_EQ(sender, nullptr);
        abort = ++asked >= 2;
    });
    c.Sort(items);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(std::is_sorted(items.begin(), items.end(), [](TObject* x, TObject* y) {
        return static_cast<Plain*>(x)->Key < static_cast<Plain*>(y)->Key;
    }));
}

TEST(SearchTest, LeftmostMatchOrInsertPosition) {
    std::vector<std::unique_ptr<Plain>> owned;
    std::vector<TObject*> items;
    for (int k : {1, 3, 3, 3, 7}) {
        owned.push_back(std::make_unique<Plain>(k));
        items.push_back(owned.back().get());
    }
    KeyComparer c;
    struct Case {
        int key;
        bool found;
        int index;
    } cases[] = {{0, false, 0}, {1, true, 0}, {3, true, 1}, {4, false, 4}, {7, true, 4}, {9, false, 5}};
    for (const auto& cs : cases) {
        Plain key(cs.key);
        int index = -9;
        TObject* probe = nullptr;
        EXPECT_EQ(BinarySearchByComparer(items.data(), int(items.size()), &c, &key, probe, index), cs.found);
        EXPECT_EQ(index, cs.index) << cs.key;
        // probe is set for each of these searches on a non-empty array.
        EXPECT_NE(probe, nullptr);
    }
    Plain key(1);
    int index = -9;
    // An empty range finds nothing and reports insert position 0.
    EXPECT_FALSE(FindByComparer(items.data(), 0, &c, &key, index));
    EXPECT_EQ(index, 0);
}

TEST(NamedComparerTest, IgnoresAsciiCaseAndOrdersPrefixesFirst) {
    TnamedObjectComparer c;
    TqzNamedObject ab("ab"), abc("ABC"), AB("AB");
    Plain unnamed;
    // Names compare ignoring ASCII case, and a name that is a prefix of another sorts first.
    EXPECT_LT(c.Compare(&ab, &abc), 0);
    EXPECT_EQ(c.Compare(&ab, &AB), 0);
    // An object without a name compares equal to anything, in either position.
    EXPECT_EQ(c.Compare(&ab, &unnamed), 0);
    EXPECT_EQ(c.Compare(&unnamed, &abc), 0);
    TqzNamedObject under("_x"), z("z");
    EXPECT_GT(c.Compare(&under, &z), 0);  // '_' sorts after 'Z' as CompareText does
}

// ------------------------------------------------------------------- lists

struct Probe : TqzObjectList {
    std::vector<QString>* Order;
    explicit Probe(std::vector<QString>* order) : Order(order) {}
    // Returning true lets the notification go on to DoChanged and the handlers.
    bool BeforeNotify() override {
        Order->push_back("BeforeNotify");
        return true;
    }
    void DoChanged() override { Order->push_back("DoChanged"); }
};

TEST(ObjectListTest, NotificationOrder) {
    std::vector<QString> order;
    Probe list(&order);
    list.SetOnChange([&](TObject*) { order.push_back("OnChange"); });
    list.ChangeEvents()->Add(MethodOf<TObject*>(&order, nullptr, [&](TObject*) { order.push_back("listener"); }));
    list.Add(new Plain);
    // The order is fixed: BeforeNotify, then DoChanged, then OnChange, then the ChangeEvents
    // listeners.
    EXPECT_EQ(order, (std::vector<QString>{"BeforeNotify", "DoChanged", "OnChange", "listener"}));
    order.clear();
    list.SetNotificationsDisabled(true);
    list.Add(new Plain);
    // With notifications disabled, BeforeNotify still runs but nothing after it does.
    EXPECT_EQ(order, (std::vector<QString>{"BeforeNotify"}));
}

// Notification counts per mutation for each kind of list.
TEST(ObjectListTest, NotificationCountsPerMutation) {
    using Mutation = std::function<void(TqzObjectList&)>;
    // Each case gives the expected OnChange count for a plain list and for a sorted list with a
    // comparer. The sorted list mostly notifies twice, once for the change and once for the
    // re-sort that follows. Insert notifies once because it places the item without re-sorting, a
    // Move to the same place notifies neither list, and nested updates collapse into the outer
    // EndUpdate.
    struct Case {
        const char* name;
        Mutation op;
        int plain;
        int sorted;  // a sorted list with a comparer
    } cases[] = {
        {"Add", [](TqzObjectList& l) { l.Add(new Plain(5)); }, 1, 2},
        {"Insert", [](TqzObjectList& l) { l.Insert(0, new Plain(5)); }, 1, 1},
        {"Delete", [](TqzObjectList& l) { l.Delete(0); }, 1, 2},
        {"Extract", [](TqzObjectList& l) { delete l.Extract(l.Items(0)); }, 1, 2},
        {"Remove", [](TqzObjectList& l) { l.Remove(l.Items(1)); }, 1, 2},
        {"Exchange", [](TqzObjectList& l) { l.Exchange(0, 2); }, 1, 2},
        {"Move", [](TqzObjectList& l) { l.Move(0, 2); }, 1, 2},
        {"Move same", [](TqzObjectList& l) { l.Move(1, 1); }, 0, 0},
        {"Clear", [](TqzObjectList& l) { l.Clear(); }, 1, 1},  // the re-sort of an empty list is silent
        {"Sort", [](TqzObjectList& l) {
             l.Sort([](TObject* a, TObject* b) { return static_cast<Plain*>(b)->Key - static_cast<Plain*>(a)->Key; });
         }, 1, 2},
        {"update of three adds", [](TqzObjectList& l) {
             l.BeginUpdate();
             l.Add(new Plain(1));
             l.BeginUpdate();
             l.Add(new Plain(2));
             l.EndUpdate();
             l.Add(new Plain(3));
             l.EndUpdate();
         }, 1, 2},
    };
    for (const auto& c : cases) {
        for (bool sorted : {false, true}) {
            std::unique_ptr<TqzObjectList> list;
            if (sorted) {
                auto* s = new TqzSortedObjectList;
                s->SetComparer(new KeyComparer);
                list.reset(s);
            } else {
                list = std::make_unique<TqzObjectList>();
            }
            // Items are added before OnChange is set, so their notifications are not counted; the
            // sorted list then holds keys 1, 2 and 3.
            for (int k : {3, 1, 2}) list->Add(new Plain(k));
            int changes = 0;
            list->SetOnChange([&](TObject*) { ++changes; });
            c.op(*list);
            EXPECT_EQ(changes, sorted ? c.sorted : c.plain) << c.name << (sorted ? " (sorted)" : "");
        }
    }
}

TEST(ObjectListTest, OwnershipAndIndexErrors) {
    int freed = 0;
    {
        TqzObjectList list;
        auto* a = new Counted("a", &freed);
        auto* b = new Counted("b", &freed);
        auto* c = new Counted("c", &freed);
        list.Add(a);
        list.Add(b);
        list.Add(c);
        // Delete frees the item at once because the list owns its items.
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        // Extract hands the item back without freeing it, and the caller must delete it.
        EXPECT_EQ(list.Extract(b), b);
        EXPECT_EQ(freed, 1);
        delete b;
        // b is no longer in the list, so Extract finds nothing and returns nullptr.
        EXPECT_EQ(list.Extract(b), nullptr);
        // Remove frees c and returns its former position, which is 0 because a was deleted and b
        // extracted. The freed count now covers a, b and c.
        EXPECT_EQ(list.Remove(c), 0);
        EXPECT_EQ(freed, 3);
        // A second Remove finds nothing and returns -1 without freeing anything.
        EXPECT_EQ(list.Remove(c), -1);
        list.Add(new Counted("d", &freed));
        // Only d remains, so index 1, index -1 and a move to 3 are all out of range and raise
        // EListError.
        EXPECT_THROW(list.Delete(1), EListError);
        EXPECT_THROW(list.Items(-1), EListError);
        EXPECT_THROW(list.Move(0, 3), EListError);
        int changes = 0;
        list.SetOnChange([&](TObject*) { ++changes; });
        // Destruction frees the rest and tells nobody.
        (void)changes;
    }
    // Leaving the scope freed d, the fourth item.
    EXPECT_EQ(freed, 4);
    Counted kept("k", &freed);
    {
        // Constructed with false, the list owns nothing, so Clear leaves the stack object kept
        // alone and the freed count unchanged.
        TqzObjectList notOwning(false);
        notOwning.Add(&kept);
        notOwning.Clear();
    }
    EXPECT_EQ(freed, 4);
}

TEST(ObjectListTest, DisplayTextOfItemsThatCannotShowThemselves) {
    // Items that implement IdisplayItem supply their own texts; any other item gets fixed
    // placeholder texts instead of an error.
    struct Shown : TObject, IdisplayItem {
        QString GetDisplayText() override { return "shown"; }
        QString GetFormattedText(const QString& f) override { return "f:" + f; }
    };
    TqzObjectList list;
    list.Add(new Shown);
    list.Add(new Plain);
    EXPECT_EQ(list.GetItemDisplayText(0), "shown");
    EXPECT_EQ(list.GetItemFormattedText(0, "x"), "f:x");
    EXPECT_EQ(list.GetItemDisplayText(1), "[not displayable]");
    EXPECT_EQ(list.GetItemFormattedText(1, "x"), "[not formattable]");
}

TEST(SortedListTest, FindAndInsertStaysUntilTheNextResort) {
    TqzSortedObjectList list;
    Plain key(4);
    int index = 7;
    // Without a comparer Find cannot search, and it reports -1.
    EXPECT_FALSE(list.Find(&key, index));
    EXPECT_EQ(index, -1);
    list.SetComparer(new KeyComparer);
    for (int k : {5, 1, 3}) list.Add(new Plain(k));
    EXPECT_EQ(list.ItemAs<Plain>(0)->Key, 1);
    EXPECT_FALSE(list.Find(&key, index));
    // The missing key 4 among 1, 3 and 5 reports its insert position, 2.
    EXPECT_EQ(index, 2);
    // Insert keeps the item where it was put, out of order, until the next re-sort; the following
    // Add re-sorts, so 9 ends up last at position 4.
    list.Insert(0, new Plain(9));
    EXPECT_EQ(list.ItemAs<Plain>(0)->Key, 9);
    list.Add(new Plain(0));
    EXPECT_EQ(list.ItemAs<Plain>(0)->Key, 0);
    EXPECT_EQ(list.ItemAs<Plain>(4)->Key, 9);
    // NotificationsDisabled still re-sorts.
    list.SetNotificationsDisabled(true);
    list.Insert(0, new Plain(100));
    list.Add(new Plain(-1));
    // Even with notifications off, Add re-sorted the list, putting -1 first and moving 100 to the
    // end.
    EXPECT_EQ(list.ItemAs<Plain>(0)->Key, -1);
    EXPECT_EQ(list.ItemAs<Plain>(list.Count() - 1)->Key, 100);
}

TEST(NamedListTest, FindNameGivesListPositionsIgnoringCase) {
    TnamedObjectList list;
    for (const char* n : {"Zulu", "alpha", "Mike"}) list.Add(new TqzNamedObject(n));
    int index;
    // FindName reports the list position, not a sorted one: alpha is item 1 although it sorts
    // first.
    EXPECT_TRUE(list.FindName("ALPHA", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(list.FindName("zulu", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.FindName("x", index));
    // A miss sets index to -1.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(list.FindItem("MIKE"), list.Items(2));
    EXPECT_EQ(list.FindItem("nothing"), nullptr);
}

TEST(NamedListTest, LookupsInsideAnUpdateSeeItsChanges) {
    TnamedObjectList list;
    list.Add(new TqzNamedObject("a"));
    list.Add(new TqzNamedObject("b"));
    int index;
    ASSERT_TRUE(list.FindName("b", index));
    list.BeginUpdate();
    list.Delete(0);
    // Lookups inside the update already see the delete, so b is found at its new position 0 and a
    // is gone; the added c is found at once as well.
    EXPECT_TRUE(list.FindName("b", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.FindName("a", index));
    list.Add(new TqzNamedObject("c"));
    EXPECT_TRUE(list.FindName("C", index));
    EXPECT_EQ(index, 1);
    list.EndUpdate();
}

TEST(IndexTest, StaleIndexAnswersNotFoundAndLogs) {
    LogCapture log;
    TnamedObjectList list;
    for (const char* n : {"c", "a", "b"}) list.Add(new TqzNamedObject(n));
    TobjectListIndex* index = list.Indexes()->Index(0);
    // Index 0 of a named list orders items by name, so c, a, b sort as a, b, c and sorted position
    // 1 holds list item 2.
    EXPECT_EQ(index->GetObject(1), list.Items(2));  // sorted position 1 is "b"
    // With rebuilds suspended, the Delete leaves the index stale: it still has 3 entries while the
    // list has 2.
    list.SetIndexRebuildSuspended(true);
    list.Delete(0);
    int position;
    TqzNamedObject probe("a");
    // A stale index answers not found, with position -1, instead of using outdated entries.
    EXPECT_FALSE(index->FindObject(&probe, position));
    EXPECT_EQ(position, -1);
    // Reading past its end gives nullptr and logs one line with the list's count and the index
    // array's count.
    EXPECT_EQ(index->GetObject(5), nullptr);
    ASSERT_FALSE(log.Lines.empty());
    EXPECT_EQ(log.Lines.back(), "List Nil: 0, Index: 5, ListCount: 2, ArrayCount: 3");
    index->Rebuild();
    // After Rebuild, a is found at sorted position 0 of the two remaining names.
    EXPECT_TRUE(index->FindObject(&probe, position));
    EXPECT_EQ(position, 0);
}

TEST(IndexTest, InsertLastItemEntryKeepsTheIndexCurrent) {
    TindexedObjectList list;
    auto* comparer = new KeyComparer;
    // The test keeps a pointer to the comparer to read its Calls counter later.
    TobjectListIndex* index = list.Indexes()->AddIndex("Key", comparer);
    for (int k : {50, 10, 30}) list.Add(new Plain(k));
    // The index is built once over 50, 10 and 30.
    index->Rebuild();
    for (int k : {20, 60, 0}) {
        Plain key(k);
        int position;
        EXPECT_FALSE(index->FindObject(&key, position));
        // Find the insert position the way the caller does, then append.
        int insertAt = 0;
        while (insertAt < index->GetCount() && static_cast<Plain*>(index->GetObject(insertAt))->Key < k) ++insertAt;
        list.Add(new Plain(k));
        // InsertLastItemEntry places the list's newest item at that sorted position, which keeps
        // the index current without a rebuild.
        index->InsertLastItemEntry(insertAt);
        EXPECT_TRUE(index->IsCurrent()) << k;
    }
    // Comparisons are counted only from here on, so reading the index must cost none.
    comparer->Calls = 0;
    std::vector<int> keys;
    for (int i = 0; i < index->GetCount(); ++i) keys.push_back(static_cast<Plain*>(index->GetObject(i))->Key);
    EXPECT_EQ(keys, (std::vector<int>{0, 10, 20, 30, 50, 60}));
    EXPECT_EQ(comparer->Calls, 0);  // no rebuild was needed
    // Sorted position 0 holds key 0, the sixth item added (50, 10, 30, 20, 60, 0), so its list
    // index is 5.
    EXPECT_EQ(index->GetItemIndex(0), 5);
    list.Exchange(0, 1);  // any other change makes it out of date again
    EXPECT_FALSE(index->IsCurrent());
}

TEST(IndexTest, IndexFileLayout) {
    QTemporaryDir dir;
    TnamedObjectList list;
    for (const char* n : {"c", "a", "b"}) list.Add(new TqzNamedObject(n));
    const QString file = dir.filePath("names.idx");
    // The expected bytes fix the whole file, so any change to its layout fails here; an empty list
    // still writes the header, and a path in a missing folder raises EFCreateError instead of
    // returning.
    list.Indexes()->Index(0)->SaveIndexToFile(file);
    EXPECT_EQ(testsupport::ReadFileBytes(file),
              testsupport::FromHex("494E4458 0100 0100 00000000 03000000 01000000 02000000 00000000"));
    TnamedObjectList empty;
    empty.Indexes()->Index(0)->SaveIndexToFile(file);
    EXPECT_EQ(testsupport::ReadFileBytes(file), testsupport::FromHex("494E4458 0100 0100 00000000 00000000"));
    EXPECT_THROW(list.Indexes()->Index(0)->SaveIndexToFile(dir.filePath("missing/dir/x.idx")), EFCreateError);
}

TEST(IndexListTest, FindIndexIgnoresCase) {
    TindexedObjectList list;
    list.Indexes()->AddIndex("Title", new KeyComparer);
    list.Indexes()->AddIndex("Artist", new KeyComparer);
    int position;
    // Index names match ignoring case, the position follows the order of the AddIndex calls, and a
    // miss gives -1.
    EXPECT_TRUE(list.Indexes()->FindIndex("ARTIST", position));
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(list.Indexes()->FindIndex("Year", position));
    EXPECT_EQ(position, -1);
    EXPECT_EQ(list.Indexes()->GetTable(), nullptr);  // an indexed list is no table
}

// -------------------------------------------------------------- table rows

struct RowItem : TObject, IobjectTableRow {
    QString Title;
    int32_t Year = 0;
    int FieldCount() override { return 2; }
    // FieldName and FieldIndex use upper-case names, and FieldIndex uppercases its input, so
    // lookups ignore case.
    QString FieldName(int i) override { return i == 0 ? "TITLE" : i == 1 ? "YEAR" : ""; }
    int FieldIndex(const QString& n) override { return n.toUpper() == "TITLE" ? 0 : n.toUpper() == "YEAR" ? 1 : -1; }
    uint8_t FieldType(int i) override { return i == 0 ? fldText : i == 1 ? fldInteger : fldNoField; }
    // An index other than 0 or 1 gives an empty string Variant, matching fldNoField from
    // FieldType.
    Variant GetFieldValue(int i) override { return i == 0 ? Variant(Title) : i == 1 ? Variant(Year) : Variant(""); }
    // Index 0 gives the address of Title and any other index gives that of Year, which tests read
    // back as an int32_t.
    const void* FieldAddress(int i) override { return i == 0 ? static_cast<const void*>(&Title) : &Year; }
    TObject* GetObject() override { return this; }
};

TEST(TypedListTest, FieldsOfAListDescribingItself) {
    TqzTypedObjectList list;
    list.SetName("Queue");
    list.SetTypeName("TagList");
    list.Add(new Plain);
    struct Case {
        const char* name;
        int index;
        uint8_t type;
        const char* value;
    } cases[] = {
        {"count", 0, fldCount, "1"}, {"Name", 1, fldText, "Queue"},
        {"TYPE", 2, fldText, "TagList"}, {"nicename", 3, fldText, "Queue"},
    };
    // A typed list exposes itself as a row of four fields: its count, name, type name and nice
    // name. Lookups by field name ignore case, and FieldName returns the upper-case form.
    for (const auto& c : cases) {
        EXPECT_EQ(list.FieldIndex(c.name), c.index) << c.name;
        EXPECT_EQ(list.FieldType(c.index), c.type);
        EXPECT_EQ(list.GetFieldValue(c.index).ToString(), c.value);
        EXPECT_EQ(list.FieldName(c.index), QString(c.name).toUpper());
    }
    EXPECT_EQ(list.FieldCount(), 4);
    EXPECT_EQ(list.FieldAddress(3), list.FieldAddress(1));  // empty NiceName: the name's storage
    list.SetNiceName("Up Next");
    EXPECT_EQ(*static_cast<const QString*>(list.FieldAddress(3)), "Up Next");
    // Items is not one of the four fields, so it is not found, and GetValueByName fails and resets
    // the output to an empty string.
    EXPECT_EQ(list.FieldIndex("Items"), -1);
    Variant v("x");
    EXPECT_FALSE(list.GetValueByName("Items", v));
    EXPECT_EQ(v.ToString(), "");
    // Index 4 is past the fields, so it has no type, an empty value and an empty name.
    EXPECT_EQ(list.FieldType(4), fldNoField);
    EXPECT_EQ(list.GetFieldValue(4).ToString(), "");
    EXPECT_EQ(list.FieldName(4), "");
    // The count field has no address.
    EXPECT_EQ(list.FieldAddress(0), nullptr);
}

TEST(TypedListTest, TableRowsAndFieldResolution) {
    TqzTypedObjectTableList table;
    // An empty table has no first row.
    EXPECT_EQ(table.GetFirstRow(), nullptr);
    auto* row = new RowItem;
    row->Title = "Song";
    row->Year = 1999;
    table.Add(row);
    table.Add(new Plain);
    EXPECT_EQ(table.GetFirstRow(), row);
    // GetRow gives nullptr both for an item that is not a row and for a position past the end.
    EXPECT_EQ(table.GetRow(1), nullptr);  // not a row
    EXPECT_EQ(table.GetRow(2), nullptr);  // out of range
    EXPECT_EQ(table.GetIndexes(), table.Indexes());
    // Supports finds the table interface on the list, and its count includes the item that is not
    // a row.
    IobjectTable* asTable = Supports<IobjectTable>(static_cast<TObject*>(&table));
    ASSERT_NE(asTable, nullptr);
    EXPECT_EQ(asTable->GetCount(), 2);

    TtableFieldDefArray defs;
    // ResolveFieldDefs yields one definition per requested name, in request order, matched against
    // the row ignoring case; an unknown name gets index -1 and type fldUnresolved.
    ResolveFieldDefs(row, {"year", "Missing", "TITLE"}, defs);
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].FieldIndex, 1);
    EXPECT_EQ(defs[0].FieldType, fldInteger);
    // The resolved index reaches the row's own Year storage.
    EXPECT_EQ(*static_cast<const int32_t*>(row->FieldAddress(defs[0].FieldIndex)), 1999);
    EXPECT_EQ(defs[1].FieldIndex, -1);
    EXPECT_EQ(defs[1].FieldType, fldUnresolved);
    EXPECT_EQ(defs[2].Name, "TITLE");
    Variant v;
    EXPECT_TRUE(row->GetValueByName("Title", v));
    EXPECT_EQ(v.ToString(), "Song");
}

TEST(TypedListTest, FindByNameIsLinearAndIgnoresCase) {
    TqzObjectList list;
    list.Add(new Plain);
    list.Add(new TqzNamedObject("Beta"));
    list.Add(new TqzNamedObject("beta"));
    int index;
    // FindByName scans in list order, skips items without a name and stops at the first match
    // ignoring case, so Beta at position 1 wins over beta at position 2.
    EXPECT_TRUE(FindByName(&list, "BETA", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(FindByName(&list, "gamma", index));
    EXPECT_EQ(index, -1);
}

}  // namespace
