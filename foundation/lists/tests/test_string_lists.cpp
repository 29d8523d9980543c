// String list variants: the platform string list's semantics, listeners,
// shuffling, owned objects, named event lists, rows, and sortable lists.
#include <gtest/gtest.h>

#include "foundation/runtime/exceptions.h"
#include "foundation/lists/my_object_list.h"
#include "foundation/lists/qz_string_list.h"
#include "foundation/runtime/random_source.h"
#include "foundation/lists/string_objects.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

// Flattens a list so it can be compared with a QStringList literal.
QStringList Lines(const TStringList& l) { return l.ToStringList(); }

// With the default policy, "a" counts as a duplicate of "A", so comparisons on a sorted list
// ignore case.
TEST(TStringListTest, SortedListsApplyDuplicatesPolicy) {
    TStringList l;
    l.SetSorted(true);
    l.Add("b");
    l.Add("A");
    EXPECT_EQ(l.Add("a"), 0);  // dupIgnore: the present line's index
    EXPECT_EQ(Lines(l), QStringList({"A", "b"}));
    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add("B"), EStringListError);
    // Under dupAccept the third line goes in, and Find reports the leftmost of the equal lines.
    l.SetDuplicates(dupAccept);
    l.Add("a");
    EXPECT_EQ(l.Count(), 3);
    int index;
    EXPECT_TRUE(l.Find("A", index));
    EXPECT_EQ(index, 0);  // leftmost with dupAccept
    // Placing a line by index could break the sort order, so both calls raise on a sorted list.
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
    EXPECT_THROW(l.SetStrings(0, "x"), EStringListError);
}

TEST(TStringListTest, NameValueAccess) {
    TStringList l;
    // CR LF, a lone LF and a lone CR each end a line, and a trailing CR adds no empty line.
    l.SetText("a=1\r\nnoequals\nB=x=y\r");
    EXPECT_EQ(Lines(l), QStringList({"a=1", "noequals", "B=x=y"}));
    // The name matches ignoring case, and the value is everything after the first '='.
    EXPECT_EQ(l.Values("b"), "x=y");
    EXPECT_EQ(l.Names(1), "");
    EXPECT_EQ(l.ValueFromIndex(1), "");
    l.SetValues("a", "2");
    EXPECT_EQ(l.Strings(0), "a=2");
    l.SetValues("c", "3");
    EXPECT_EQ(l.Count(), 4);
    // Setting an empty value deletes the line. Setting a missing name appends, which is why the
    // count went to 4.
    l.SetValues("a", "");
    EXPECT_EQ(l.IndexOfName("a"), -1);
    EXPECT_EQ(l.Text(), "noequals\r\nB=x=y\r\nc=3\r\n");
}

TEST(TStringListTest, CommaTextRoundTrip) {
    struct Case {
        QStringList items;
        QString text;
    } cases[] = {
        {{"a", "b c", "d,e", "q\"x"}, "a,\"b c\",\"d,e\",\"q\"\"x\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
    };
    for (const auto& c : cases) {
        TStringList l(c.items);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.items) << c.text.toStdString();
    }
    TStringList l;
    // Blanks around items are dropped, and a trailing comma yields an empty last item.
    l.SetCommaText("  a , b,\"c d\" ,e,");
    EXPECT_EQ(Lines(l), QStringList({"a", "b", "c d", "e", ""}));
    l.SetCommaText("x y");  // blanks split when not strict
    EXPECT_EQ(Lines(l), QStringList({"x", "y"}));
}

TEST(TStringListTest, UpdatesNotifyOnceAndIndexErrorsRaise) {
    TStringList l;
    int changes = 0;
    l.SetOnChange([&](TObject*) { ++changes; });
    // Two adds inside one update give a single change notification, raised by EndUpdate.
    l.BeginUpdate();
    l.Add("x");
    l.Add("y");
    l.EndUpdate();
    EXPECT_EQ(changes, 1);
    l.BeginUpdate();
    l.EndUpdate();
    EXPECT_EQ(changes, 2);  // leaving an update always notifies
    // Out-of-range indexes raise on reads and deletes alike.
    EXPECT_THROW(l.Strings(5), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
}

TEST(TStringListTest, FileRoundTripAndWindows1252) {
    const QString file = QDir::tempPath() + "/sl-test.txt";
    // A non-ASCII line must survive a save and a reload.
    TStringList l({"Müller", "a=b"});
    l.SaveToFile(file);
    TStringList back;
    back.LoadFromFile(file);
    EXPECT_EQ(Lines(back), Lines(l));
    // Raw bytes that are not valid UTF-8 are written so the load must fall back to the code page
    // in the test name; the expected lines show the decoded text.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("caf\xe9\r\n\x93q\x94\n");
    f.close();
    back.LoadFromFile(file);
    EXPECT_EQ(Lines(back), QStringList({QString::fromUtf8("café"), QString::fromUtf8("“q”")}));
    EXPECT_THROW(back.LoadFromFile(file + ".missing"), EFOpenError);
}

// Lookups on this class match regardless of the case-sensitive flag.
TEST(TmyStringListTest, IndexOfIgnoresCaseEvenWhenCaseSensitive) {
    TmyStringList l;
    l.SetCaseSensitive(true);
    l.Add("abc");
    EXPECT_EQ(l.IndexOf("ABC"), 0);
    int i;
    EXPECT_TRUE(l.Find("aBc", i));
    EXPECT_EQ(i, 0);
}

TEST(TmyStringListTest, ListenersHearOncePerOwnUpdate) {
    TmyStringList l;
    int heard = 0;
    // An Add outside an update notifies at once.
    l.ChangeEvents()->Add(MethodOf<TObject*>(&heard, nullptr, [&](TObject*) { ++heard; }));
    l.Add("a");
    EXPECT_EQ(heard, 1);
    l.BeginUpdate();
    l.Add("b");
    l.Add("c");
    EXPECT_EQ(heard, 1);
    l.EndUpdate();
    EXPECT_EQ(heard, 2);
    // With AppendOnAdd a sorted list still appends: "0" would sort first but lands last.
    l.SetAppendOnAdd(true);
    l.SetSorted(true);
    l.Add("0");
    EXPECT_EQ(l.Strings(l.Count() - 1), "0");
}

TEST(TmyStringListTest, ShuffleKeepsEveryLineAndNotifiesOnce) {
    // A fixed seed makes the shuffle reproducible for the comparison below.
    SetRandomSeed(7);
    TmyStringList l;
    for (int i = 0; i < 50; ++i) l.Add(QString::number(i));
    int heard = 0;
    l.ChangeEvents()->Add(MethodOf<TObject*>(&heard, nullptr, [&](TObject*) { ++heard; }));
    l.Shuffle();
    EXPECT_EQ(heard, 1);
    QStringList got = Lines(l);
    EXPECT_NE(got.first(), "0");  // the order changed
    // The lines are sorted numerically because a text sort would put "10" before "2" and not match
    // expected.
    std::sort(got.begin(), got.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList expected;
    for (int i = 0; i < 50; ++i) expected << QString::number(i);
    EXPECT_EQ(got, expected);
    // The same seed gives the same order.
    SetRandomSeed(7);
    TmyStringList again(expected);
    again.Shuffle();
    EXPECT_EQ(Lines(again), Lines(l));

    TmyStringList one({"x"});
    one.Shuffle();
    EXPECT_EQ(Lines(one), QStringList({"x"}));
    // Even an empty list notifies once when shuffled.
    TmyStringList empty;
    int emptyHeard = 0;
    empty.ChangeEvents()->Add(MethodOf<TObject*>(&emptyHeard, nullptr, [&](TObject*) { ++emptyHeard; }));
    empty.Shuffle();
    EXPECT_EQ(emptyHeard, 1);
}

// Each destruction increments a shared counter, so the test can count frees.
struct Tracked : TObject {
    explicit Tracked(int* counter) : Counter(counter) {}
    ~Tracked() override { ++*Counter; }
    int* Counter;
};

TEST(TmyStringObjectListTest, OwnedObjectsAreFreedWithTheirLines) {
    int freed = 0;
    {
        // true makes the list own its objects: Delete frees one, Clear frees the other two, and
        // the destructor frees the last, giving 1, 3 and 4.
        TmyStringObjectList l(true);
        l.AddObject("a", new Tracked(&freed));
        l.AddObject("b", new Tracked(&freed));
        l.AddObject("c", new Tracked(&freed));
        l.Delete(1);
        EXPECT_EQ(freed, 1);
        l.Clear();
        EXPECT_EQ(freed, 3);
        l.AddObject("d", new Tracked(&freed));
    }
    EXPECT_EQ(freed, 4);
}

TEST(TnotifyEventListListTest, NamedListsFireAndRefuseDuplicates) {
    TnotifyEventListList lists;
    lists.AddNotifyList("PlaybackStarted");
    // Names are unique ignoring case.
    EXPECT_THROW(lists.AddNotifyList("playbackstarted"), EStringListError);
    int heard = 0;
    lists.AddListener("PLAYBACKSTARTED", MethodOf<TObject*>(&heard, nullptr, [&](TObject*) { ++heard; }));
    // A listener for an unknown name is dropped, so notifying "Missing" calls nothing and heard
    // stays 1.
    lists.AddListener("Missing", MethodOf<TObject*>(&heard, nullptr, [&](TObject*) { ++heard; }));
    lists.Notify("playbackStarted", nullptr);
    lists.Notify("Missing", nullptr);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(lists.GetList("nothing"), nullptr);
}

TEST(TstringTableRowTest, HeaderModeAndNameValueMode) {
    TstringTableRow header;
    header.AddStrings(QStringList{"Artist", "Title"});
    TstringTableRow row;
    // Field names come from the header row and match ignoring case; a cell containing a comma
    // stays one value.
    row.SetHeaderRow(&header);
    row.AddStrings(QStringList{"A, B", "Song"});
    Variant v;
    EXPECT_TRUE(row.GetValueByName("title", v));
    EXPECT_EQ(v.ToString(), "Song");
    EXPECT_TRUE(row.GetValueByName("Artist", v));
    EXPECT_EQ(v.ToString(), "A, B");
    // A missing name returns false and leaves v empty.
    EXPECT_FALSE(row.GetValueByName("Year", v));
    EXPECT_EQ(v.ToString(), "");
    EXPECT_EQ(row.FieldIndex("TITLE"), 1);
    EXPECT_EQ(row.FieldType(0), fldStringCell);
    EXPECT_EQ(row.FieldType(2), fldNoField);
    EXPECT_EQ(row.GetFieldValue(9).ToString(), "");
    EXPECT_EQ(header.FieldName(1), "Title");

    TstringTableRow nv;
    // In name-value mode the names come from before '=' and the values from after it.
    nv.SetNameValueMode(true);
    nv.AddStrings(QStringList{"Year=1999", "Genre=Rock"});
    EXPECT_EQ(nv.FieldName(1), "Genre");
    EXPECT_EQ(nv.FieldIndex("genre"), 1);
    EXPECT_EQ(nv.GetFieldValue(0).ToString(), "1999");
    EXPECT_TRUE(nv.GetValueByName("YEAR", v));
    EXPECT_EQ(v.ToString(), "1999");
    EXPECT_EQ(nv.FieldAddress(0), nullptr);
}

struct Num : TqzNamedObject {
    explicit Num(int v, const QString& name = {}) : TqzNamedObject(name), Value(v) {}
    int Value;
};

// The sign of the difference orders items; the key is a Num passed as a TObject.
int CompareNums(TsortableObjectList*, TObject* item, const void* key, void*) {
    return static_cast<Num*>(item)->Value - static_cast<const Num*>(static_cast<const TObject*>(key))->Value;
}

TEST(TsortableObjectListTest, SortOnceAddSortedAndLocks) {
    TsortableObjectList l;
    for (int v : {5, 3, 9, 1}) l.Add(new Num(v));
    int changes = 0;
    l.SetOnChange([&](TObject*) { ++changes; });
    l.SetCompareFunction(CompareNums);
    // Turning on AutoSort sorts the existing items once, with one change notification.
    l.SetAutoSort(true);
    EXPECT_EQ(changes, 1);
    std::vector<int> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l.ItemAs<Num>(i)->Value);
    EXPECT_EQ(got, (std::vector<int>{1, 3, 5, 9}));

    TObject* stored = nullptr;
    auto* dup = new Num(5);
    // An equal value is not added. The index and stored point to the existing 5, so the caller
    // still owns dup and deletes it.
    EXPECT_EQ(l.AddSorted(dup, stored), 2);
    EXPECT_NE(stored, dup);
    EXPECT_EQ(l.Count(), 4);
    delete dup;
    auto* four = new Num(4);
    // 4 goes in between 3 and 5, giving 1, 3, 4, 5, 9.
    EXPECT_EQ(l.AddSorted(four, stored), 2);
    EXPECT_EQ(stored, four);
    // While the add lock is set, AddSorted refuses with -1 and a null stored.
    l.SetAddLock(1);
    Num five(5);
    EXPECT_EQ(l.AddSorted(&five, stored), -1);
    EXPECT_EQ(stored, nullptr);
    int index;
    Num key(7);
    EXPECT_FALSE(l.Find(&key, index));
    // A miss gives the insertion point: 7 belongs before 9, at index 4.
    EXPECT_EQ(index, 4);
}

class NamedList : public TnewStringObjectList {
public:
    // The base list sorts and finds by the name this returns.
    QString GetItemName(TObject* Item) override { return static_cast<Num*>(Item)->Name(); }
};

TEST(TnewStringObjectListTest, SortedInsertGoesBeforeEqualNames) {
    NamedList l;
    auto* b = new Num(1, "b");
    auto* a = new Num(2, "A");
    l.AddItem(b);
    l.AddItem(a);
    int index;
    EXPECT_FALSE(l.Find("c", index));
    // An unsorted miss reports Count as the index.
    EXPECT_EQ(index, 2);  // unsorted: Count
    l.SetSorted(true);
    EXPECT_EQ(l.Items(0), a);
    auto* a2 = new Num(3, "a");
    // A new item goes before an equal name ignoring case, so "a" lands at 0 ahead of "A" and Find
    // then returns it.
    EXPECT_EQ(l.AddItem(a2), 0);
    EXPECT_TRUE(l.Find("A", index));
    EXPECT_EQ(index, 0);
    // AddOrder keeps the order of insertion whatever the sort, and Remove takes the item out of it
    // too.
    EXPECT_EQ(l.AddOrder(), (std::vector<TObject*>{b, a, a2}));
    l.Remove(a);
    EXPECT_EQ(l.AddOrder(), (std::vector<TObject*>{b, a2}));
    EXPECT_EQ(l.GetTypeName(), "NamedList");
    EXPECT_EQ(l.GetListName(), "Num");
}

}  // namespace
