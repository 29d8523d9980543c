/*
 * Checks TqzPropertyList, a list of Variant values keyed by names that match ignoring case,
 * through a fixture that counts its OnChange notifications. Setting a new name appends a property
 * and notifies; setting an existing name replaces the value without notifying and keeps the first
 * spelling. Lookups run by name, by the first match from a list of names and by list position,
 * either directly or through the IqzPropertyList interface. AssignFrom copies names and values
 * from a string list or another property list, and empties the list for any other source.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "foundation/runtime/exceptions.h"
#include "foundation/lists/qz_property_list.h"
#include "foundation/lists/string_list.h"

namespace {

// A property list that counts its change notifications.
class PropertyListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler is installed before every test, so every SetValue that notifies is counted.
        list.SetOnChange([this](TObject*) { ++notifications; });
    }
    QStringList Names() {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i) names << list.Properties(i)->Name();
        return names;
    }
    // A missing name yields an empty string Variant, so Text returns an empty string.
    QString Text(const QString& name) { return list.ValueOf(name).ToString(); }

    TqzPropertyList list;
    int notifications = 0;
};

TEST_F(PropertyListTest, NamesIgnoreCaseAndStayUnique) {
    TqzProperty* genre = list.SetValue("Genre", "Rock");
    EXPECT_EQ(notifications, 1);
    TqzProperty* again = list.SetValue("GENRE", "Jazz");
    EXPECT_EQ(again, genre);
    EXPECT_EQ(notifications, 1) << "replacing a value does not notify";
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(genre->Name(), "Genre") << "the first spelling stays";
    EXPECT_EQ(Text("genre"), "Jazz");

    // Inside an open update a name set twice is still one property.
    list.BeginUpdate();
    list.SetValue("Year", 1999);
    list.SetValue("year", 2001);
    list.SetValue("Composer", "X");
    EXPECT_EQ(Text("YEAR"), "2001");
    list.EndUpdate();
    // The update notified once, at EndUpdate, for its three calls, which added two names.
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(Names(), (QStringList{"Genre", "Year", "Composer"}));
}

TEST_F(PropertyListTest, LookupsByNameAndPosition) {
    list.SetValue("b", 2);
    list.SetValue("a", "one");
    list.SetValue("Mood", Variant::Null());

    // GetValue leaves the output untouched on a miss, and on a hit copies the stored Variant with
    // its type.
    Variant value = "unchanged";
    EXPECT_FALSE(list.GetValue("missing", value));
    EXPECT_EQ(value.ToString(), "unchanged");
    EXPECT_TRUE(list.GetValue("B", value));
    EXPECT_EQ(value.VarType(), varInteger);
    EXPECT_EQ(value.ToInt32(), 2);

    struct FirstCase {
        QStringList names;
        bool found;
        const char* value;
    };
    // GetFirstValue tries the names in the given order and takes the first one that exists; an
    // empty name list finds nothing and leaves the output as it was.
    const FirstCase cases[] = {
        {{"x", "b"}, true, "2"},          {{"a", "b"}, true, "one"}, {{"B", "a"}, true, "2"},
        {{"x", "y"}, false, "unchanged"}, {{}, false, "unchanged"},
    };
    for (const FirstCase& c : cases) {
        Variant v = "unchanged";
        EXPECT_EQ(list.GetFirstValue(c.names, v), c.found) << c.names.join(',').toStdString();
        EXPECT_EQ(v.ToString(), c.value) << c.names.join(',').toStdString();
    }

    // A missing name gives an empty string, not a null Variant, while a stored Null stays null;
    // ValueOfDefault falls back to its default only for a missing name.
    EXPECT_EQ(list.ValueOf("missing").VarType(), varString);
    EXPECT_EQ(Text("missing"), "");
    EXPECT_TRUE(list.ValueOf("mood").IsNull());
    EXPECT_EQ(list.ValueOfDefault("missing", 7).ToInt32(), 7);
    EXPECT_EQ(list.ValueOfDefault("A", 7).ToString(), "one");

    // Positions are list positions, not sorted ones.
    EXPECT_EQ(list.GetValueByIndex(0).ToInt32(), 2);
    EXPECT_EQ(list.GetProperty(1)->GetName(), "a");
    // Positions past the end or below zero raise EListError.
    EXPECT_THROW(list.GetValueByIndex(3), EListError);
    EXPECT_THROW(list.GetProperty(-1), EListError);
}

TEST_F(PropertyListTest, ReachedThroughItsInterfaces) {
    list.SetValue("Album", "Blue");
    IqzPropertyList* props = Supports<IqzPropertyList>(static_cast<TObject*>(&list));
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->GetCount(), 1);
    EXPECT_EQ(props->ValueOf("ALBUM").ToString(), "Blue");
    EXPECT_EQ(props->ValueOf("Artist").ToString(), "");
    EXPECT_EQ(props->GetPropertyByName("Artist"), nullptr);
    IqzProperty* album = props->GetPropertyByName("album");
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->GetName(), "Album");
    EXPECT_EQ(album->GetValue().ToString(), "Blue");
    // Each property also supports Inamed.
    EXPECT_NE(Supports<Inamed>(static_cast<TObject*>(list.Properties(0))), nullptr);
    EXPECT_EQ(props->GetValueByIndex(0).ToString(), "Blue");
}

TEST_F(PropertyListTest, AssignFromAStringList) {
    list.SetValue("old", 1);
    TStringList lines(QStringList{"x=1", "Title=a=b, \"c\"", "x=2", "flag", "=empty name", "X=3"});
    notifications = 0;
    // The list is cleared, then each line is split at the first separator. A repeated name keeps
    // its first spelling and takes the last value, a line without a separator gives an empty
    // value, and a leading separator gives an empty name. All values arrive as strings.
    list.AssignFrom(&lines);
    EXPECT_EQ(notifications, 2) << "one for the clear, one at the end of the update";
    EXPECT_EQ(Names(), (QStringList{"x", "Title", "flag", ""}));
    EXPECT_EQ(Text("x"), "3") << "the last value of a name wins";
    EXPECT_EQ(list.ValueOf("x").VarType(), varString);
    EXPECT_EQ(Text("title"), "a=b, \"c\"");
    EXPECT_EQ(Text("flag"), "");
    EXPECT_EQ(Text(""), "empty name");

    TStringList colons(QStringList{"k:v"});
    // The string list's own separator is used.
    colons.SetNameValueSeparator(':');
    list.AssignFrom(&colons);
    EXPECT_EQ(Text("k"), "v");
}

TEST_F(PropertyListTest, AssignFromAPropertyList) {
    TqzPropertyList source;
    source.SetValue("b", 2);
    source.SetValue("a", 1.5);
    list.SetValue("stale", 0);
    list.AssignFrom(&source);
    EXPECT_EQ(Names(), (QStringList{"b", "a"}));
    EXPECT_EQ(list.ValueOf("a").VarType(), varDouble);
    source.SetValue("a", 9);
    EXPECT_EQ(list.ValueOf("a").ToDouble(), 1.5) << "values are copies";

    // Assigning a list from itself leaves it as it was.
    list.AssignFrom(&list);
    EXPECT_EQ(Names(), (QStringList{"b", "a"}));
}

TEST_F(PropertyListTest, AssignFromAnythingElseEmpties) {
    TqzNamedObject other("x");
    TObject* sources[] = {&other, nullptr};
    for (TObject* source : sources) {
        list.SetValue("k", 1);
        notifications = 0;
        // Any source other than a string list or a property list, null included, only empties the
        // list, with the same two notifications.
        list.AssignFrom(source);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(notifications, 2);
    }
}

TEST_F(PropertyListTest, ManyNamesStayFindable) {
    // Appends keep the name index current; interleaved lookups and
    // overwrites find every name in either case.
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        // 7919 shares no factor with 2000, so i * 7919 mod 2000 visits each of 0..1999 exactly
        // once, giving 2000 distinct names in scrambled order. Every third name is then
        // overwritten under an upper-case spelling.
        list.SetValue(QString("Name%1").arg((i * 7919) % kCount), i);
        if (i % 3 == 0) list.SetValue(QString("NAME%1").arg((i * 7919) % kCount), -i);
    }
    ASSERT_EQ(list.Count(), kCount);
    for (int i = 0; i < kCount; ++i) {
        const int expected = i % 3 == 0 ? -i : i;
        EXPECT_EQ(list.ValueOf(QString("name%1").arg((i * 7919) % kCount)).ToInt32(), expected);
    }
}

}  // namespace
