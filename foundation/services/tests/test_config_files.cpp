// Section routines and colour text, and the image, font and format-string
// items that load from and save to their sections.
#include <gtest/gtest.h>

#include "foundation/services/config_files.h"
#include "foundation/services/qz_font_list.h"
#include "foundation/services/qz_format_strings_list.h"
#include "foundation/services/qz_image_list.h"

namespace {

// A section from "Key=Value" lines.
std::unique_ptr<TconfigLine> Section(const QString& name, const QStringList& lines) {
    // The caller owns the section and passes s.get() where a raw pointer is needed.
    auto s = std::make_unique<TconfigLine>(name);
    s->AddStrings(lines);
    return s;
}

QStringList Lines(const TStringList& s) {
    return s.ToStringList();
}

TEST(ConfigColorTest, TextToColorTable) {
    // The default comes back only for a wrong length. Bad characters in a text of the right length
    // give 0 instead.
    const TColor def = 0x123456;
    // Each pair of hex digits is one byte, and the first pair becomes the lowest byte: "#A1B2C3"
    // gives 0x00C3B2A1. The leading "#" is optional.
    const struct {
        const char* text;
        TColor expected;
    } cases[] = {
        {"#00ff00", 0x0000FF00},  // green
        {"00FF00", 0x0000FF00},
        {"ff0000", 0x000000FF},  // red: the text's first pair is the low byte
        {"#0000FF", 0x00FF0000},
        {"#A1B2C3", 0x00C3B2A1},
        {"#12345", def},  // five digits after "#"
        {"12345", def},
        {"1234567", def},
        {"#1234567", def},
        {"", def},
        {"#", def},
        {"GG0000", 0},  // not hexadecimal: black, not the default
        {"#00FG00", 0},
        {"-10000", 0},
        {" 00000", 0},
        {"##12345", 0},
    };
    // The text is printed on failure to identify the row.
    for (const auto& c : cases)
        EXPECT_EQ(TextToColor(QString::fromLatin1(c.text), def), c.expected) << c.text;
}

TEST(ConfigColorTest, ColorToTextResolvesSystemColours) {
    // ColorToText reverses TextToColor's byte order, writing a "#" and upper-case digits: 0xC3B2A1
    // prints as "#A1B2C3".
    EXPECT_EQ(ColorToText(0xFF), "#FF0000");
    EXPECT_EQ(ColorToText(0x00FF00), "#00FF00");
    EXPECT_EQ(ColorToText(0xC3B2A1), "#A1B2C3");
    // System colours such as clWindowText print as fixed RGB texts from a table, not as their raw
    // values.
    EXPECT_EQ(ColorToText(clWindowText), "#000000");
    EXPECT_EQ(ColorToText(clWindow), "#FFFFFF");
    EXPECT_EQ(ColorToText(clBtnFace), "#F0F0F0");
    EXPECT_EQ(ColorToText(clHighlight), "#3399FF");
    // A system colour index that the table lacks prints as black.
    EXPECT_EQ(ColorToText(SystemColor(200)), "#000000");  // outside the table
    // Text and value round-trip for any RGB colour.
    for (TColor c : {0x000000, 0x010203, 0xFFFFFF, 0x7F80FE})
        EXPECT_EQ(TextToColor(ColorToText(c), -1), c) << c;
}

TEST(ConfigSectionTest, ReadAndWriteValues) {
    TconfigLine s;
    // The writers add "Key=Value" lines: a bool is written as 1 and a colour as "#" text.
    WriteConfigString(s, "Name", "first");
    WriteConfigInt(s, "Count", -12);
    WriteConfigBool(s, "On", true);
    WriteConfigColor(s, "Back", 0x0000FF);
    // Writing a key that exists in another case replaces that line in place with the new spelling,
    // so NAME stays first.
    WriteConfigString(s, "NAME", "second");  // replaces, ignoring case
    EXPECT_EQ(Lines(s), QStringList({"NAME=second", "Count=-12", "On=1", "Back=#FF0000"}));

    s.Add("Empty=");
    // These lines are added directly, bypassing the writers, so the readers meet empty, malformed
    // and duplicate values.
    s.Add("Junk=12x");
    s.Add("Name=duplicate");
    // Reading finds the first line for a key, so the later duplicate is never seen.
    EXPECT_EQ(ReadConfigString(s, "name", "d"), "second");  // first line of the key
    // A value that is present but empty is returned as empty, not replaced by the default.
    EXPECT_EQ(ReadConfigString(s, "Empty", "d"), "");
    EXPECT_EQ(ReadConfigString(s, "Absent", "d"), "d");
    EXPECT_EQ(ReadConfigInt(s, "count", 5), -12);
    // "12x" is not a whole integer, so the default comes back; an empty value does the same.
    EXPECT_EQ(ReadConfigInt(s, "Junk", 5), 5);
    EXPECT_EQ(ReadConfigInt(s, "Empty", 5), 5);
    // Back was written from 0x0000FF as "#FF0000" and reads back as the same value.
    EXPECT_EQ(ReadConfigColor(s, "Back", 7), 0x0000FF);
    EXPECT_EQ(ReadConfigColor(s, "Absent", 7), 7);
    // An empty colour text gives the default, matching TextToColor's rule for a wrong length.
    EXPECT_EQ(ReadConfigColor(s, "Empty", 7), 7);
}

TEST(ConfigSectionTest, ReadConfigBool) {
    // Any integer other than 0 reads as true, including -1 and 256. A value that is not a number
    // gives the default, and so does an empty one.
    const struct {
        const char* value;
        bool def;
        bool expected;
    } cases[] = {
        {"1", false, true},  {"0", true, false}, {"2", false, true},  {"256", false, true},
        {"-1", false, true}, {"x", true, true},  {"x", false, false}, {"", true, true},
    };
    for (const auto& c : cases) {
        TconfigLine s;
        s.Add(QString("B=") + c.value);
        EXPECT_EQ(ReadConfigBool(s, "B", c.def), c.expected) << c.value;
    }
    TconfigLine empty;
    // With no B line at all, the default is returned.
    EXPECT_TRUE(ReadConfigBool(empty, "B", true));
    EXPECT_FALSE(ReadConfigBool(empty, "B", false));
}

TEST(ConfigItemTest, DisplayNameFallsBackToTheName) {
    // With no display name set, the item reports its name.
    TqzFormatStringItem item("Short");
    int changes = 0;
    item.SetOnChange([&](TObject*) { ++changes; });
    EXPECT_EQ(item.GetDisplayName(), "Short");
    item.SetDisplayName("Short form");
    EXPECT_EQ(item.GetDisplayName(), "Short form");
    // SetDisplayName fires the change handler once.
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------- images

TEST(ImageListTest, LoadKeepsExtraKeysAndSavesThemInOrder) {
    TqzImageList list;
    // The line without "=" is dropped, and Filename is matched ignoring case and kept out of the
    // extras. The repeated Tile keeps its first position but takes the later value.
    auto s = Section("Background",
                     {"Tile=1", "filename=back.png", "Margin=4", "no separator", "Tile=2"});
    list.LoadFromSection(s.get());
    ASSERT_EQ(list.Count(), 1);
    TqzImageListItem* item = list.FindItem("BACKGROUND");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), "Background");
    EXPECT_EQ(item->FileName(), "back.png");
    EXPECT_EQ(Lines(*item->ExtraValues()), QStringList({"Tile=2", "Margin=4"}));

    // A second section of the same name updates the item in place.
    auto again = Section("background", {"Filename=other.png", "Margin=5"});
    // A section whose name differs only in case updates the existing item instead of adding a new
    // one.
    list.LoadFromSection(again.get());
    ASSERT_EQ(list.Count(), 1);
    // The old pointer is still valid, so the item was updated in place.
    EXPECT_EQ(item->FileName(), "other.png");
    // The extras merge: Tile keeps its earlier value and Margin takes the new one.
    EXPECT_EQ(Lines(*item->ExtraValues()), QStringList({"Tile=2", "Margin=5"}));

    TconfigLine out;
    // Filename is saved first, then the extras in their order. The section takes the spelling of
    // the last loaded section.
    item->SaveToSection(&out, &list);
    EXPECT_EQ(out.Name(), "background");
    EXPECT_EQ(Lines(out), QStringList({"Filename=other.png", "Tile=2", "Margin=5"}));
}

TEST(ImageListTest, GetOrAddNotifiesTwiceAndGraphicLookup) {
    TqzImageList list;
    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    // Adding a new item fires the list's change handler twice. Looking it up again in another case
    // fires nothing and returns the same item.
    TqzImageListItem* item = list.GetOrAdd("Logo");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.GetOrAdd("logo"), item);
    EXPECT_EQ(changes, 2);

    int itemChanges = 0;
    item->SetOnChange([&](TObject*) { ++itemChanges; });
    QImage picture(2, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Setting the picture notifies the item once.
    item->SetPicture(picture);
    EXPECT_EQ(itemChanges, 1);

    QImage graphic(1, 1, QImage::Format_ARGB32);
    // GetGraphic finds the item ignoring case and copies its picture into the image passed in.
    EXPECT_TRUE(list.GetGraphic("LOGO", graphic));
    EXPECT_EQ(graphic.size(), QSize(2, 3));
    QImage untouched(5, 5, QImage::Format_ARGB32);
    // A missing name returns false and leaves the image passed in untouched.
    EXPECT_FALSE(list.GetGraphic("Missing", untouched));
    EXPECT_EQ(untouched.size(), QSize(5, 5));
}

TEST(ImageListTest, LoadNotifiesTheItemOnce) {
    TqzImageListItem item("x");
    int changes = 0;
    item.SetOnChange([&](TObject*) { ++changes; });
    auto s = Section("Img", {"Filename=a.png", "A=1", "B=2"});
    // The whole load, file name and extras together, notifies once rather than once per key.
    item.LoadFromSection(s.get());
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------- fonts

class FontListTest : public ::testing::Test {
protected:
    // Loads a section into the fixture's list and returns the item of that name, or null.
    TqzFontListItem* Load(const QString& name, const QStringList& lines) {
        auto s = Section(name, lines);
        list.LoadFromSection(s.get());
        return list.FindItem(name);
    }
    // Saves the item against the fixture's list into a fresh section and returns its lines.
    QStringList Saved(TqzFontListItem* item) {
        TconfigLine out;
        item->SaveToSection(&out, &list);
        return Lines(out);
    }

    TqzFontList list;
};

TEST_F(FontListTest, OwnFontRoundTrips) {
    // Color "#FF0000" becomes 0x0000FF in the font, because the first pair of digits is the low
    // byte.
    TqzFontListItem* item = Load("Title", {"FontName=Arial", "Color=#FF0000", "Size=14", "Bold=1",
                                           "Italic=0", "Underline=1", "DisplayName=Title text"});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Owner(), &list);
    const TFontData& f = item->Font();
    EXPECT_EQ(f.Name, "Arial");
    EXPECT_EQ(f.Color, 0x0000FF);
    EXPECT_EQ(f.Size, 14);
    // Bold=1 and Underline=1 are in the style set; Italic=0 is not.
    EXPECT_EQ(f.Style, TFontStyles({fsBold, fsUnderline}));
    EXPECT_EQ(item->GetDisplayName(), "Title text");
    // An item with its own font saves every key, in this fixed order.
    EXPECT_EQ(Saved(item), QStringList({"FontName=Arial", "Color=#FF0000", "Size=14", "Bold=1",
                                        "Italic=0", "Underline=1", "DisplayName=Title text"}));
}

TEST_F(FontListTest, ReferenceSavesOnlyFontNameAndDisplayName) {
    Load("Body", {"FontName=Verdana", "Size=10"});
    // A FontName starting with "$" makes the item a reference to the named item; the other keys of
    // that section are not read.
    TqzFontListItem* item = Load("Small", {"FontName=$Body", "Color=#00FF00", "Size=99", "Bold=1"});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->RefName(), "Body");
    // The font keys of a reference are not read.
    EXPECT_EQ(item->Font().Size, TFontData().Size);
    EXPECT_FALSE(item->Font().Style.Contains(fsBold));
    // GetFont follows the reference to Body's font, while Font() stays the item's own font, unused
    // here.
    EXPECT_EQ(item->GetFont().Name, "Verdana");
    // A reference saves only FontName ("$" plus the target) and DisplayName, which falls back to
    // the item name.
    EXPECT_EQ(Saved(item), QStringList({"FontName=$Body", "DisplayName=Small"}));
}

TEST_F(FontListTest, PresentStyleKeysSetOrClear) {
    TqzFontListItem* item = list.SetFontValues("Head", "Arial", {fsBold, fsItalic}, 12, clBlack);
    auto s = Section("Head", {"Bold=0", "Underline=1"});
    // Style keys change only the styles they name: 0 removes a style and 1 adds it.
    item->LoadFromSection(s.get());
    // Bold turned off, Italic (absent) kept, Underline turned on.
    EXPECT_EQ(item->Font().Style, TFontStyles({fsItalic, fsUnderline}));
    EXPECT_EQ(item->Font().Name, "Arial");  // absent keys keep their values
    EXPECT_EQ(item->Font().Size, 12);
}

TEST_F(FontListTest, OwnFontSectionEndsAReference) {
    Load("Body", {"FontName=Verdana"});
    TqzFontListItem* item = Load("Small", {"FontName=$Body"});
    // A plain FontName in a later section for the same item drops the reference.
    Load("Small", {"FontName=Tahoma"});
    EXPECT_EQ(item->RefName(), "");
    EXPECT_EQ(item->GetFont().Name, "Tahoma");
    // A section without "FontName" keeps the reference it had.
    Load("Small", {"FontName=$Body"});
    Load("Small", {"Size=20"});
    EXPECT_EQ(item->RefName(), "Body");
}

// Three items with distinct font names; each row below sets their references and checks what A
// resolves to.
TEST_F(FontListTest, ReferenceChains) {
    list.SetFontValues("A", "FontA", {}, 8, clBlack);
    list.SetFontValues("B", "FontB", {}, 8, clBlack);
    list.SetFontValues("C", "FontC", {}, 8, clBlack);
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        const char* fontOfA;
    } cases[] = {
        {"", "", "", "FontA"},        {"a", "", "", "FontA"},   // names itself (either case)
        {"B", "", "", "FontB"},       {"B", "C", "", "FontC"},  // followed in turn
        {"missing", "", "", "FontA"}, {"B", "A", "", "FontB"},  // a loop of two ends
        {"B", "C", "A", "FontC"},                               // a loop of three ends
        {"B", "C", "C", "FontC"},
    };
    // The references are followed in turn. Following stops at an item that names itself, at a
    // missing target, or on a return to an item already visited, and the font of the last item
    // reached is used. With A to B and B back to A, A gets B's font.
    for (const Case& c : cases) {
        list.FindItem("A")->SetRefName(c.a);
        list.FindItem("B")->SetRefName(c.b);
        list.FindItem("C")->SetRefName(c.c);
        EXPECT_EQ(list.FindItem("A")->GetFont().Name, c.fontOfA) << c.a << c.b << c.c;
    }
    // An item without an owner uses its own font.
    TqzFontListItem lone("Lone");
    // Without an owner list the "$A" reference cannot be followed, so the default font name comes
    // back.
    lone.SetFontName("$A");
    EXPECT_EQ(lone.GetFont().Name, TFontData().Name);
}

TEST_F(FontListTest, LookupsAndAssign) {
    TFontData arial;
    arial.Name = "Arial";
    arial.Size = 20;
    list.SetFont("Big", arial);
    list.SetFontValues("Alias", "$Big", {}, 8, clBlack);

    TFontData font;
    // GetFontOf finds the alias ignoring case, follows it, and fills the out font with Big's font.
    EXPECT_TRUE(list.GetFontOf("alias", font));
    EXPECT_EQ(font, arial);
    TFontData def;
    def.Name = "Default";
    // A missing name returns false and leaves the out font as it was.
    EXPECT_FALSE(list.GetFontOf("none", def));
    EXPECT_EQ(def.Name, "Default");
    EXPECT_EQ(list.GetFontOrDefault("none", def).Name, "Default");
    EXPECT_EQ(list.GetFontOrDefault("Big", def).Name, "Arial");
    // GetFontByName returns a pointer to the resolved font, or null.
    ASSERT_NE(list.GetFontByName("ALIAS"), nullptr);
    EXPECT_EQ(list.GetFontByName("ALIAS")->Size, 20);
    EXPECT_EQ(list.GetFontByName("none"), nullptr);

    // Assign copies the reference and the own font, notifying once.
    TqzFontListItem* copy = list.GetOrAdd("Copy");
    int changes = 0;
    copy->SetOnChange([&](TObject*) { ++changes; });
    // Assigning from the alias copies its reference too, so the copy also resolves to Big.
    list.SetFont("Copy", *list.FindItem("Alias"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy->RefName(), "Big");
    EXPECT_EQ(copy->GetFont(), arial);
}

// ---------------------------------------------------------------- format strings

TEST(FormatStringsListTest, LoadSaveAndOwner) {
    TqzFormatStringsList list;
    auto s = Section("Queue", {"FormatString=%Artist% - %Title%", "DisplayName=Queue line"});
    list.LoadFromSection(s.get());
    // The lookup ignores case.
    TqzFormatStringItem* item = list.FindItem("queue");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Owner(), &list);
    EXPECT_EQ(item->FormatString(), "%Artist% - %Title%");
    EXPECT_EQ(item->GetDisplayName(), "Queue line");

    // Each change of a load notifies on its own.
    int changes = 0;
    item->SetOnChange([&](TObject*) { ++changes; });
    auto partial = Section("Queue", {"FormatString=%Title%"});
    item->LoadFromSection(partial.get());
    // The count is 3 although the section holds only FormatString, so a single-key load fires more
    // than one notification.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(item->GetDisplayName(), "Queue line");  // absent: kept

    TqzFormatStringItem lone("Lone");
    lone.SetFormatString("%Album%");
    TconfigLine out;
    // Saving with a list as argument makes that list the item's owner, and DisplayName falls back
    // to the item name.
    lone.SaveToSection(&out, &list);
    EXPECT_EQ(lone.Owner(), &list);
    EXPECT_EQ(out.Name(), "Lone");
    EXPECT_EQ(Lines(out), QStringList({"FormatString=%Album%", "DisplayName=Lone"}));
    TconfigLine other;
    lone.SaveToSection(&other, nullptr);  // not a list: the owner stays
    EXPECT_EQ(lone.Owner(), &list);
}

TEST(ConfigListTest, InterfacesAreOffered) {
    TqzFontList fonts;
    TqzImageList images;
    TqzFormatStringsList formats;
    // Each of the three list types and their items offers the generic interfaces, so callers can
    // load and save them without knowing the type.
    EXPECT_NE(Supports<IconfigList>(&fonts), nullptr);
    EXPECT_NE(Supports<IconfigList>(&images), nullptr);
    EXPECT_NE(Supports<IconfigList>(&formats), nullptr);
    EXPECT_NE(Supports<IconfigItem>(fonts.GetOrAdd("f")), nullptr);
    EXPECT_NE(Supports<IconfigItem>(images.GetOrAdd("i")), nullptr);
    EXPECT_NE(Supports<IconfigItem>(formats.GetOrAdd("s")), nullptr);
    // Loading through the interface finds the item in the same update.
    auto s = Section("New", {"FontName=Courier"});
    // The item must be found before EndUpdate, so adding it is not put off until the update ends.
    fonts.BeginUpdate();
    Supports<IconfigList>(&fonts)->LoadFromSection(s.get());
    ASSERT_NE(fonts.FindItem("new"), nullptr);
    EXPECT_EQ(fonts.FindItem("new")->Font().Name, "Courier");
    fonts.EndUpdate();
}

}  // namespace
