/*
 * Tests a font container that holds two collections, font items and colour items, and writes them
 * to and reads them from ini sections. Key names come from the section and item nice names with
 * spaces and the slash dropped, and colours are written as #RRGGBB text. Reading changes only
 * values whose keys exist and parse, and keeps the rest. The other tests cover lookup by index,
 * mask and nice name, adding by mask, assignment between containers and between items, published
 * properties and collection owners.
 */
#include <gtest/gtest.h>

#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "foundation/objects/published_properties.h"
#include "skin/font_container.h"

namespace {

// Copies the key names of one section, in the order the ini returns them, so a test can check both
// the names and their order.
QStringList Keys(const TMemIniFile& Ini, const QString& Section) {
    TStringList keys;
    Ini.ReadSection(Section, keys);
    QStringList out;
    for (int i = 0; i < keys.Count(); ++i) out << keys.Strings(i);
    return out;
}

// Adds an item with a nice name and an optional colour nice name, which empty by default.
TfontItem* AddItem(TfontContainer& C, const QString& NiceName,
                   const QString& ColorNiceName = QString()) {
    TfontItem* item = C.Items().Add();
    item->SetNiceName(NiceName);
    item->SetColorNiceName(ColorNiceName);
    return item;
}

}  // namespace

TEST(FontContainer, WrittenKeysAndTheirOrder) {
    TfontContainer c;
    TfontItem* item = AddItem(c, "Duration/Details", "Background");
    item->SetFont(TFontData{"Arial", 12, clRed, {fsBold}});
    item->SetColor(RGB(0x10, 0x20, 0x30));
    AddItem(c, "");  // not written
    TcolorItem* color = c.Colors().Add();
    color->SetNiceName("Background Focused");
    color->SetColor(clBtnFace);  // a system colour is written as its RGB value
    TMemIniFile ini;
    c.Items().WriteToIni(ini, "Song Title");
    c.Colors().WriteToIni(ini, "Song Title");
    // Font colour, size, name, bold and italic are written first, then the item colour under the
    // stem plus its colour nice name. Colour items follow, prefixed with "color". "Song Title"
    // becomes "SongTitle" and "Duration/Details" becomes "DurationDetails".
    EXPECT_EQ(Keys(ini, "SongTitle"),
              QStringList({"DurationDetailsColor", "DurationDetailsSize", "DurationDetailsName",
                           "DurationDetailsBold", "DurationDetailsItalic",
                           "DurationDetailsBackground", "colorBackgroundFocused"}));
    EXPECT_EQ(ini.ReadString("SongTitle", "DurationDetailsColor", ""), "#FF0000");
    EXPECT_EQ(ini.ReadString("SongTitle", "DurationDetailsSize", ""), "12");
    EXPECT_EQ(ini.ReadString("SongTitle", "DurationDetailsName", ""), "Arial");
    EXPECT_EQ(ini.ReadString("SongTitle", "DurationDetailsBold", ""), "1");
    EXPECT_EQ(ini.ReadString("SongTitle", "DurationDetailsItalic", ""), "0");
    EXPECT_EQ(ini.ReadString("SongTitle", "DurationDetailsBackground", ""), "#102030");
    // clBtnFace resolves to 240, 240, 240 before it is written.
    EXPECT_EQ(ini.ReadString("SongTitle", "colorBackgroundFocused", ""), "#F0F0F0");
}

TEST(FontContainer, ReadingKeepsWhatIsMissingAndReadsUnnamedItems) {
    TfontContainer c;
    TfontItem* heading = AddItem(c, "Heading");  // no colour name: its colour key is the bare stem
    heading->SetFont(TFontData{"Tahoma", 10, clBlue, {fsItalic, fsUnderline}});
    heading->SetColor(clGreen);
    TfontItem* unnamed = AddItem(c, "");
    TMemIniFile ini;
    ini.WriteString("Lists", "HeadingSize", "big");     // not an integer: kept
    ini.WriteString("Lists", "HeadingColor", "#FF80");  // not six digits: black
    ini.WriteString("Lists", "HeadingBold", "1");
    ini.WriteString("Lists", "Heading", "#FFFFFF");   // the stem is read as the item colour
    ini.WriteString("Lists", "Name", "Courier New");  // keys of the unnamed item
    ini.WriteString("Lists", "Size", "20");
    c.Items().ReadFromIni(ini, "Lists");
    EXPECT_EQ(heading->font().Name, "Tahoma");
    EXPECT_EQ(heading->font().Size, 10);
    EXPECT_EQ(heading->font().Color, clBlack);
    // Bold is taken from its key; italic stays because no italic key exists.
    EXPECT_EQ(heading->font().Style,
              TFontStyles({fsBold, fsItalic, fsUnderline}));  // underline untouched
    EXPECT_EQ(heading->Color(), clWhite);
    // The unnamed item has an empty stem, so the bare "Name" and "Size" keys belong to it.
    EXPECT_EQ(unnamed->font().Name, "Courier New");
    EXPECT_EQ(unnamed->font().Size, 20);

    // A round trip leaves the colour of an item without a colour name alone.
    TMemIniFile saved;
    heading->SetColor(clGreen);
    c.Items().WriteToIni(saved, "Lists");
    // No stem key is written for an item without a colour name, so reading the file back finds
    // nothing and keeps green.
    EXPECT_FALSE(saved.ValueExists("Lists", "Heading"));
    c.Items().ReadFromIni(saved, "Lists");
    EXPECT_EQ(heading->Color(), clGreen);
}

TEST(FontContainer, ColourTexts) {
    struct Tcase {
        const char* Text;
        TColor Expected;
    } cases[] = {{"#ff8000", RGB(0xFF, 0x80, 0x00)},
                 {"FF8000", RGB(0xFF, 0x80, 0x00)},
                 {"#FF80", clBlack},
                 {"#GG0000", clBlack},
                 {"", clBlack}};
    // Hex digits are accepted in either case, with or without '#'. Anything that is not six hex
    // digits, including an empty value, reads as black.
    for (const Tcase& t : cases) {
        TfontContainer c;
        TcolorItem* item = c.Colors().Add();
        item->SetNiceName("Tree Line");
        item->SetColor(clYellow);
        TMemIniFile ini;
        ini.WriteString("Lists", "colorTreeLine", t.Text);
        c.Colors().ReadFromIni(ini, "Lists");
        EXPECT_EQ(item->color(), t.Expected) << t.Text;
    }
    // A missing key keeps the colour.
    TfontContainer c;
    TcolorItem* item = c.Colors().Add();
    item->SetNiceName("Tree Line");
    item->SetColor(clYellow);
    c.Colors().ReadFromIni(TMemIniFile(), "Lists");
    EXPECT_EQ(item->color(), clYellow);
}

TEST(FontContainer, ItemAccess) {
    TfontContainer c;
    EXPECT_EQ(c.Items().GetItem(0), nullptr);  // empty: nothing, no exception
    TfontItem* a = AddItem(c, "A");
    AddItem(c, "B");
    TfontItem* last = AddItem(c, "C");
    EXPECT_EQ(c.Items().GetItem(0), a);
    // Items gives the last item for an index past the end and nullptr for a negative one. Colors
    // instead throws EListError for index 99.
    EXPECT_EQ(c.Items().GetItem(99), last);
    EXPECT_EQ(c.Items().GetItem(-1), nullptr);
    c.Colors().Add();
    EXPECT_NE(c.Colors().GetItem(0), nullptr);
    EXPECT_THROW(c.Colors().GetItem(99), EListError);

    a->SetMask("HD");
    // Lookups by mask and by nice name both ignore case.
    EXPECT_EQ(c.Items().FindByMask("hd"), a);
    EXPECT_EQ(c.Items().FindByNiceName("c"), last);
    EXPECT_EQ(c.Items().FindByMask("XX"), nullptr);
    const TFontData def{"Default", 7, clRed, {}};
    // GetFontByMask returns a reference: the default passed in when nothing matches, otherwise the
    // item's own font object, as the address check shows.
    EXPECT_EQ(c.Items().GetFontByMask("XX", def), def);
    EXPECT_EQ(&c.Items().GetFontByMask("Hd", def), &a->font());
}

TEST(FontContainer, AddFontFindsByMask) {
    TfontContainer c;
    TfontItem* popup = c.AddFont("popup", "Arial", clBlack, 12, {fsBold});
    EXPECT_EQ(popup->Mask(), "popup");
    EXPECT_EQ(popup->NiceName(), "popup");
    popup->SetNiceName("Pop-up");
    // A second AddFont with the same mask in another case finds the existing item. It replaces
    // that item's font and keeps the nice name that was edited.
    EXPECT_EQ(c.AddFont("POPUP", "Tahoma", clRed, 9, {}), popup);
    EXPECT_EQ(c.Items().Count(), 1);
    EXPECT_EQ(popup->NiceName(), "Pop-up");
    EXPECT_EQ(popup->font(), (TFontData{"Tahoma", 9, clRed, {}}));
}

TEST(FontContainer, Assignment) {
    TfontContainer source;
    source.SetNiceName("Lists");
    source.SetCategory("Fonts");
    TfontItem* item = AddItem(source, "Heading", "Background");
    item->SetMask("HD");
    item->SetColor(clAqua);
    item->SetFont(TFontData{"Arial", 14, clRed, {fsBold}});
    TcolorItem* color = source.Colors().Add();
    color->SetNiceName("Background");
    color->SetColor(clNavy);
    color->SetDescription("behind the rows");

    TfontContainer copy;
    AddItem(copy, "old");
    // Assign replaces the target's items, so "old" is gone and one item remains.
    copy.Assign(&source);
    EXPECT_EQ(copy.NiceName(), "Lists");
    EXPECT_EQ(copy.Category(), "Fonts");
    ASSERT_EQ(copy.Items().Count(), 1);
    const TfontItem* c = copy.Items().GetItem(0);
    // The copied item belongs to the copy's collection, not to the source's.
    EXPECT_EQ(c->Collection(), &copy.Items());
    EXPECT_EQ(c->Mask(), "HD");
    EXPECT_EQ(c->ColorNiceName(), "Background");
    EXPECT_EQ(c->Color(), clAqua);
    EXPECT_EQ(c->font(), item->font());
    ASSERT_EQ(copy.Colors().Count(), 1);
    EXPECT_EQ(copy.Colors().GetItem(0)->color(), clNavy);
    EXPECT_EQ(copy.Colors().GetItem(0)->Description(), "");  // not copied

    TcolorItem target;
    target.SetDescription("kept");
    target.Assign(color);
    EXPECT_EQ(target.NiceName(), "Background");
    EXPECT_EQ(target.color(), clNavy);
    // Assigning one colour item to another copies its nice name and colour but keeps the target's
    // own description.
    EXPECT_EQ(target.Description(), "kept");

    // A container given a colour item to assign from throws EConvertError.
    EXPECT_THROW(copy.Assign(color), EConvertError);
}

TEST(FontContainer, PublishedPropertiesAndOwners) {
    TfontContainer c;
    TfontItem* item = AddItem(c, "Heading");
    item->SetFont(TFontData{"Arial", 12, clRed, {fsBold}});
    QStringList names;
    for (const TpropInfo* p : GetPropList(item->PublishedProperties())) names << p->Name;
    // The properties come back in this order. HTMLTag is read through the property system and
    // renders the font's name, colour, size and style.
    EXPECT_EQ(names, QStringList({"HTMLTag", "NiceName", "Color", "ColorNiceName", "Mask"}));
    EXPECT_EQ(GetPropValue(item, *FindPropInfo(item->PublishedProperties(), "HTMLTag")).ToString(),
              "<font name=\"Arial\" color=#FF0000 size=12><b></i></u>");
    EXPECT_EQ(c.Items().Owner(), &c);
    EXPECT_EQ(c.Colors().GetOwner(), &c);
    TcolorCollection loose;
    TfontContainer other;
    // A collection with no owner reports the one set with SetSecondOwner.
    loose.SetSecondOwner(&other);
    EXPECT_EQ(loose.GetOwner(), &other);
}
