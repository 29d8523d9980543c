/*
 * Tests the skin settings: named colours that can follow another entry or take a literal value,
 * lookups that ignore case, and the loading and saving of config sections. It also tests change
 * notification across the settings' lists, with batching under BeginUpdate and EndUpdate, and the
 * global instance. Finally it covers the copying of a named image, its flags and its colour into
 * an image slot, and the walk that applies a skin to a QObject tree. Small fixtures build config
 * sections and count notifications.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "skin/runtime_image_selector.h"
#include "skin/skin_settings.h"

namespace {

// Builds a named config section holding each string as one key=value line; the caller owns it.
std::unique_ptr<TconfigLine> Section(const QString& Name, const QStringList& Lines) {
    auto s = std::make_unique<TconfigLine>(Name);
    for (const QString& l : Lines) s->Add(l);
    return s;
}

// Counts the settings' notifications.
struct Tlistener {
    explicit Tlistener(TskinSettings& S) {
        S.SetOnChange([this](TObject*) { ++Count; });
    }
    int Count = 0;
};

}  // namespace

TEST(QzColorList, ColorNameFollowsAnotherColourOrSetsAValue) {
    TqzColorList list;
    list.SetColor("global.button", RGB(1, 2, 3));
    TqzColorListItem* item = list.FindOrAdd("list.scrollbar");
    item->SetColor(RGB(9, 9, 9));

    // The stored entry is "global.button", so this name matches it only because the lookup ignores
    // case; the colour is copied from it.
    item->SetColorName("Global.Button");  // another colour of the list
    EXPECT_EQ(item->ColorName(), "Global.Button");
    EXPECT_EQ(item->Color(), RGB(1, 2, 3));

    item->SetColorName("$FF");  // a value: ColorName stays
    EXPECT_EQ(item->Color(), TColor(0xFF));
    EXPECT_EQ(item->ColorName(), "Global.Button");
    // The hash form reads as red, green, blue in that order.
    item->SetColorName("#102030");
    EXPECT_EQ(item->Color(), RGB(0x10, 0x20, 0x30));
    item->SetColorName("$nothex");  // not a number: kept
    item->SetColorName("$123456789");
    item->SetColorName("#12");
    // None of the three texts is taken, so the colour stays 0x102030.
    EXPECT_EQ(item->Color(), RGB(0x10, 0x20, 0x30));

    item->SetColorName("no.such.colour");  // name stored, colour kept
    EXPECT_EQ(item->ColorName(), "no.such.colour");
    EXPECT_EQ(item->Color(), RGB(0x10, 0x20, 0x30));
    // An empty name is ignored, and the earlier name stays.
    item->SetColorName("");
    EXPECT_EQ(item->ColorName(), "no.such.colour");

    TqzColorListItem orphan("x");  // without a list nothing happens
    orphan.SetColorName("global.button");
    EXPECT_EQ(orphan.ColorName(), "");
}

TEST(QzColorList, LookupsIgnoreCase) {
    TqzColorList list;
    list.SetColor("global.panel", RGB(10, 20, 30));
    TColor c = clNone;
    // On success the colour is written to the out parameter.
    EXPECT_TRUE(list.TryGetColor("GLOBAL.PANEL", c));
    EXPECT_EQ(c, RGB(10, 20, 30));
    // FindOrAdd finds the existing entry in any case, so the list still holds one item.
    EXPECT_EQ(list.FindOrAdd("Global.Panel"), list.FindItem("global.panel"));
    EXPECT_EQ(list.Count(), 1);
    c = clNone;
    EXPECT_FALSE(list.TryGetColor("global.button", c));
    EXPECT_EQ(c, clNone);  // untouched
    // GetColorDef falls back to its second argument when the name is missing.
    EXPECT_EQ(list.GetColorDef("global.button", clRed), clRed);
    TqzColorListItem* item = nullptr;
    EXPECT_FALSE(list.FindItem("nope", item));
    EXPECT_TRUE(list.FindItem("GLOBAL.panel", item));
    EXPECT_EQ(item->Color(), RGB(10, 20, 30));
}

TEST(QzColorList, SectionsLoadAndSave) {
    TqzColorList list;
    list.SetColor("global.button", RGB(1, 2, 3));
    // "ColorName" first, "Color" second: an explicit colour wins.
    auto a = Section("a", {"ColorName=global.button", "Color=#0000FF", "DisplayName=Alpha"});
    list.LoadItem(a.get());
    TqzColorListItem* item = list.FindItem("A");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ColorName(), "global.button");
    EXPECT_EQ(item->Color(), RGB(0, 0, 0xFF));
    EXPECT_EQ(item->DisplayName(), "Alpha");
    // "$FF" without "Color": colour 255, ColorName kept.
    auto b = Section("a", {"ColorName=$FF"});
    // A section with the same name updates the item already in the list.
    list.LoadItem(b.get());
    EXPECT_EQ(item->Color(), TColor(255));
    EXPECT_EQ(item->ColorName(), "global.button");
    // The colour text without its hash reads too.
    auto c = Section("c", {"Color=00FF00"});
    list.LoadItem(c.get());
    EXPECT_EQ(list.GetColorDef("c", clNone), RGB(0, 0xFF, 0));

    TconfigLine saved;
    item->SaveToSection(&saved, &list);
    EXPECT_EQ(saved.Name(), "a");
    // The saved text uses CRLF line ends, and colour 255 is written as #FF0000, with red first.
    EXPECT_EQ(saved.Text(), "ColorName=global.button\r\nColor=#FF0000\r\nDisplayName=Alpha\r\n");
}

TEST(SkinSettings, EveryListNotifiesTheSettingsOncePerUpdate) {
    TskinSettings s("test");
    Tlistener heard(s);
    s.ColorList()->SetColor("global.panel", clRed);
    EXPECT_EQ(heard.Count, 1);
    s.ColorList()->FindItem("global.panel")->SetColor(clBlue);  // an item's own change
    EXPECT_EQ(heard.Count, 2);
    s.FontList()->SetFont("global.windowtext", TFontData{"Arial", 12, clWhite, {}});
    // A font change may notify more than once, so only a lower bound is checked.
    EXPECT_GE(heard.Count, 3);
    const int before = heard.Count;
    s.BeginUpdate();
    s.ColorList()->SetColor("global.button", clGreen);
    s.ImageList()->GetOrAdd("Global.Panel");
    s.FormatStrings()->GetOrAdd("list.title");
    // Changes to the colour, image and format-string lists between BeginUpdate and EndUpdate
    // produce one notification in all.
    s.EndUpdate();
    EXPECT_EQ(heard.Count, before + 1);
}

TEST(SkinSettings, TheGlobalSettingsAreMadeOnce) {
    TskinSettings& a = GetSkinSettings();
    // Both calls return the same object.
    EXPECT_EQ(&a, &GetSkinSettings());
    EXPECT_EQ(a.Name(), "Default Skin");
}

TEST(SkinSettings, ImageSlotTakesPictureFlagsAndColourByName) {
    TskinSettings s;
    QImage skin(6, 2, QImage::Format_ARGB32);
    skin.fill(Qt::red);
    TqzImageListItem* image = s.ImageList()->GetOrAdd("global.button");
    image->SetPicture(skin);
    WriteConfigString(*image->ExtraValues(), "AllowColorChange", "0");
    s.ColorList()->SetColor("global.button", RGB(4, 5, 6));

    TruntimeImageSelector slot;
    QImage stored(3, 3, QImage::Format_ARGB32);
    stored.fill(Qt::blue);
    slot.SetDefaultImage(stored);
    slot.SetAllowColorChange(true);
    slot.SetUseTransparency(true);
    // The slot's ID and colour name differ in case from the skin's entries and still match.
    slot.SetImageID("GLOBAL.BUTTON");
    slot.SetColorName("Global.Button");
    int changes = 0;
    slot.SetOnChange([&](TObject*) { ++changes; });
    s.ApplyImageSlot(slot);
    // The slot gets the skin's 6 x 2 picture, AllowColorChange from the extra values, and the
    // colour of the same name, with a single change notification.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(slot.GetGraphic().size(), QSize(6, 2));
    EXPECT_FALSE(slot.AllowColorChange());
    EXPECT_TRUE(slot.UseTransparency());  // no key: kept
    EXPECT_EQ(slot.Color(), RGB(4, 5, 6));

    // A name the skin lacks: the stored image, the colour kept.
    slot.SetImageID("global.other");
    slot.SetColorName("global.other");
    slot.SetColor(clRed);
    s.ApplyImageSlot(slot);
    // An ID the skin lacks leaves the slot's default 3 x 3 image, and a colour name the list lacks
    // leaves the colour as set.
    EXPECT_EQ(slot.GetGraphic().size(), QSize(3, 3));
    EXPECT_EQ(slot.Color(), clRed);
}

namespace {

// A skinnable object that records the walk.
class Tskinned : public QObject, public IskinnableControl {
public:
    Tskinned(QObject* Parent, const QString& Name, std::vector<QString>& Log, int Tag = 0)
        : QObject(Parent), FLog(Log), FTag(Tag) {
        setObjectName(Name);
    }
    QString SkinClassName() const override { return "Tskinned"; }
    int Tag() const override { return FTag; }
    void ApplySkin(TskinSettings&) override { FLog.push_back(objectName()); }

private:
    std::vector<QString>& FLog;
    int FTag;
};

}  // namespace

TEST(SkinSettings, TheWalkVisitsDescendantsInCreationOrderAndSkipsTag99) {
    std::vector<QString> log;
    QObject root;
    auto* a = new Tskinned(&root, "a", log);
    auto* frame = new Tskinned(&root, "frame", log, kSkinKeepTag);
    new Tskinned(frame, "inFrame", log);
    auto* plain = new QObject(&root);  // not skinnable: walked through
    new Tskinned(plain, "inPlain", log);
    new Tskinned(a, "inA", log);
    new Tskinned(&root, "last", log);
    TskinSettings s;
    s.ApplySkin(&root);
    // The walk is depth first in creation order: "inA" comes right after "a". The frame tagged
    // kSkinKeepTag is not skinned, but its child is, and the plain QObject is passed through to
    // its child.
    EXPECT_EQ(log, (std::vector<QString>{"a", "inA", "inFrame", "inPlain", "last"}));
    // A null root must be accepted.
    s.ApplySkin(nullptr);
}
