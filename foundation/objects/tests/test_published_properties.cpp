// Published property tables: order through inheritance, typed access by name.
#include <gtest/gtest.h>

#include "foundation/objects/component.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/objects/published_properties.h"
#include "foundation/lists/string_list.h"

namespace {

// Names indexed by ordinal. The test shows they match case-insensitively ("LMLOOP" gives 1).
const char* const kModes[] = {"lmRandom", "lmLoop", "lmResetOnActivate"};

class TbaseThing : public TComponent {
public:
    using TComponent::TComponent;
    // Built once on first call. The parent pointer chains the table to TComponent's table so that
    // inherited properties come first.
    static const TpropTable& Table() {
        static const TpropTable table{
            "TbaseThing",
            &TComponent::Table(),
            {
                PropText("Title", [](TObject* o) { return Variant(static_cast<TbaseThing*>(o)->FTitle); },
                         [](TObject* o, const Variant& v) { static_cast<TbaseThing*>(o)->FTitle = v.ToString(); }),
                PropInteger("Count", "Cardinal", 4, true,
                            [](TObject* o) { return Variant(static_cast<TbaseThing*>(o)->FCount); },
                            [](TObject* o, const Variant& v) { static_cast<TbaseThing*>(o)->FCount = v.ToUInt32(); }),
            }};
        return table;
    }
    // Virtual, so a TderivedThing seen as TbaseThing still yields the derived table.
    const TpropTable* PublishedProperties() const override { return &Table(); }
    QString FTitle;
    uint32_t FCount = 0;
};

class TderivedThing : public TbaseThing {
public:
    // Chains to TbaseThing's table, which in turn chains to TComponent's.
    static const TpropTable& Table() {
        static const TpropTable table{
            "TderivedThing",
            &TbaseThing::Table(),
            {
                PropEnum("Mode", "TloopMode", kModes, 3,
                         [](TObject* o) { return Variant(static_cast<TderivedThing*>(o)->FMode); },
                         [](TObject* o, const Variant& v) { static_cast<TderivedThing*>(o)->FMode = v.ToInt32(); }),
                PropInteger("Index", "Integer", 4, false,
                            [](TObject* o) { return Variant(static_cast<TderivedThing*>(o)->FIndex); },
                            [](TObject* o, const Variant& v) { static_cast<TderivedThing*>(o)->FIndex = v.ToInt32(); })
                    .WithDefault(0),
                PropText("Kind", [](TObject*) { return Variant("fixed"); }, nullptr),
                PropStringList("Extra", [](TObject* o) { return &static_cast<TderivedThing*>(o)->FExtra; }),
                PropDateTime("When", [](TObject* o) { return Variant::FromDate(static_cast<TderivedThing*>(o)->FWhen); },
                             [](TObject* o, const Variant& v) { static_cast<TderivedThing*>(o)->FWhen = v.ToDateTime(); }),
            }};
        return table;
    }
    const TpropTable* PublishedProperties() const override { return &Table(); }
    int FMode = 0;
    int FIndex = 0;
    TStringList FExtra;
    double FWhen = 0;
};

TEST(PublishedPropertiesTest, BaseFirstThenDeclarationOrder) {
    TderivedThing thing;
    QStringList names;
    for (const TpropInfo* p : GetPropList(thing.PublishedProperties())) names << p->Name;
    // Name and Tag come from TComponent, then the base class's properties, then the derived
    // class's, each in declaration order.
    EXPECT_EQ(names, QStringList({"Name", "Tag", "Title", "Count", "Mode", "Index", "Kind", "Extra", "When"}));
    // Lookup ignores case. The base table cannot see properties added by a derived table.
    EXPECT_TRUE(FindPropInfo(&TderivedThing::Table(), "index")->HasDefault);
    EXPECT_EQ(FindPropInfo(&TbaseThing::Table(), "Mode"), nullptr);
}

TEST(PublishedPropertiesTest, TypedAccessByName) {
    TderivedThing thing;
    const TpropTable* t = thing.PublishedProperties();
    // The integer is converted to text for a text property, giving "42".
    SetPropValue(&thing, *FindPropInfo(t, "title"), Variant(42));
    EXPECT_EQ(thing.FTitle, "42");
    SetPropValue(&thing, *FindPropInfo(t, "Count"), Variant("7"));
    EXPECT_EQ(thing.FCount, 7u);
    // -1 does not fit the unsigned Cardinal, so the conversion raises an overflow error.
    EXPECT_THROW(SetPropValue(&thing, *FindPropInfo(t, "Count"), Variant(-1)), EVariantOverflowError);
    SetPropValue(&thing, *FindPropInfo(t, "Mode"), Variant("LMLOOP"));
    EXPECT_EQ(thing.FMode, 1);
    // Ordinal 3 is past the three names, so it is rejected.
    EXPECT_THROW(SetPropValue(&thing, *FindPropInfo(t, "Mode"), Variant(3)), EConvertError);
    // A property without a setter is read-only, and writing it raises EPropertyError.
    EXPECT_THROW(SetPropValue(&thing, *FindPropInfo(t, "Kind"), Variant("x")), EPropertyError);
    EXPECT_TRUE(FindPropInfo(t, "Kind")->ReadOnly());
    // The text is split at CRLF into two lines. Reading back ends every line, including the last,
    // with CRLF.
    SetPropValue(&thing, *FindPropInfo(t, "Extra"), Variant("a=1\r\nb=2"));
    EXPECT_EQ(thing.FExtra.Count(), 2);
    EXPECT_EQ(GetPropValue(&thing, *FindPropInfo(t, "Extra")).ToString(), "a=1\r\nb=2\r\n");
    SetPropValue(&thing, *FindPropInfo(t, "When"), Variant("2000-01-01 12:00:00"));
    // 2000-01-01 is 36526 days after 1899-12-30, and noon adds 0.5.
    EXPECT_DOUBLE_EQ(thing.FWhen, 36526.5);
    EXPECT_EQ(GetPropValue(&thing, *FindPropInfo(t, "When")).VarType(), varDate);
}

// A component constructed with an owner registers with it. FindComponent ignores case. Deleting a
// child removes it from the owner's list, and deleting the owner frees the children still listed.
TEST(ComponentTest, OwnerFreesItsComponents) {
    auto* owner = new TComponent;
    auto* child = new TbaseThing(owner);
    child->SetName("Child");
    auto* other = new TComponent(owner);
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->FindComponent("child"), child);
    delete other;
    EXPECT_EQ(owner->ComponentCount(), 1);
    delete owner;  // frees the child; ASan would report a leak otherwise
}

}  // namespace
