/*
 * Tests TpictureContainer's lookup by name and TpictureItem's naming, copying, collection
 * ownership and published properties.
 */
#include <gtest/gtest.h>

#include "foundation/objects/published_properties.h"
#include "skin/picture_container.h"

namespace {
QImage Filled(int W, int H, QColor Color) {
    QImage img(W, H, QImage::Format_ARGB32);
    img.fill(Color);
    return img;
}
}  // namespace

TEST(PictureContainer, SkinPictureWinsWhileItHoldsAnImage) {
    TpictureContainer c;
    TpictureItem* item = c.Items().Add();
    item->SetName("NoCover");
    item->SetPicture(Filled(4, 4, Qt::red));
    // Lookup ignores case.
    EXPECT_EQ(c.FindPicture("nocover"), &item->Picture());
    item->SetSkinPicture(Filled(8, 8, Qt::blue));
    // While the skin picture holds an image, it is returned instead of the item's own picture.
    EXPECT_EQ(c.FindPicture("NOCOVER"), &item->SkinPicture());
    EXPECT_EQ(c.GetGraphic("NoCover")->width(), 8);
    item->SetSkinPicture(QImage());
    EXPECT_EQ(c.GetGraphic("NoCover")->width(), 4);
    EXPECT_EQ(c.FindPicture("other"), nullptr);

    TpictureItem* empty = c.Items().Add();
    empty->SetName("Empty");
    EXPECT_NE(c.FindPicture("Empty"), nullptr);
    // FindPicture finds the item even without an image, but GetGraphic gives null for it.
    EXPECT_EQ(c.GetGraphic("Empty"), nullptr);  // a picture without an image
}

TEST(PictureContainer, NamesAndAssignment) {
    TpictureContainer c;
    TpictureItem* item = c.Items().Add();
    item->SetName("Stars");
    EXPECT_EQ(item->NiceName(), "Stars");
    item->SetName("SmallStars");
    // NiceName is taken from the first Name and not from later ones.
    EXPECT_EQ(item->NiceName(), "Stars");  // only an empty NiceName follows
    EXPECT_EQ(item->GetDisplayName(), "SmallStars");
    item->SetPicture(Filled(3, 1, Qt::green));
    item->SetAllowColorChange(true);

    TpictureItem copy;
    // Assign copies NiceName and the picture but not Name or AllowColorChange.
    copy.Assign(item);
    EXPECT_EQ(copy.NiceName(), "Stars");
    EXPECT_EQ(copy.Picture().size(), QSize(3, 1));
    EXPECT_EQ(copy.Name(), "");
    EXPECT_FALSE(copy.AllowColorChange());

    TpictureContainer other;
    // The copied items belong to the new container's collection, which the new container owns.
    other.SetItems(c.Items());
    ASSERT_EQ(other.Items().Count(), 1);
    EXPECT_EQ(other.Items().GetItem(0)->Collection(), &other.Items());
    EXPECT_EQ(other.Items().Owner(), &other);
    // An index past the count throws.
    EXPECT_THROW(other.Items().GetItem(1), EListError);

    QStringList names;
    for (const TpropInfo* p : GetPropList(item->PublishedProperties())) names << p->Name;
    EXPECT_EQ(names, QStringList({"NiceName", "Name", "AllowColorChange", "UseTransparency"}));
}
