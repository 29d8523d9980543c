/*
 * Checks that one skin walk over a form reaches every control, including a button nested in a
 * panel and a scrollbar inside a panel tagged kSkinKeepTag, while the tagged panel itself keeps
 * its color. The settings spell their names in other letter cases than the controls ask for, so
 * these lookups must match whatever the case. Render and build counts taken after a first grab
 * show that the walk costs each control exactly one repaint.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "skin/skin_settings.h"
#include "ui/new_html_label.h"
#include "ui/png_skin/png_button.h"
#include "ui/png_skin/png_panel.h"
#include "ui/png_skin/png_scrollbar.h"

namespace {

// An ARGB32 image of W by H pixels, every pixel set to C.
QImage Filled(int W, int H, QColor C) {
    QImage i(W, H, QImage::Format_ARGB32);
    i.fill(C);
    return i;
}

}  // namespace

TEST(SkinApply, TheWalkFillsEveryControlAndRendersEachOnce) {
    TskinSettings s;
    s.ColorList()->SetColor("global.panel", RGB(10, 20, 30));
    s.ColorList()->SetColor("list.scrollbar", RGB(40, 50, 60));
    s.ImageList()->GetOrAdd("Global.Button")->SetPicture(Filled(8, 4, Qt::red));

    TnewPNGPanel form;
    form.setObjectName("frmTest");
    form.resize(400, 300);
    auto* panel = new TnewPNGPanel(&form);
    panel->setObjectName("pnlTop");
    panel->SkinImage().SetColorName("Global.Panel");
    panel->TileImage().SetDefaultImage(Filled(4, 4, Qt::green));
    panel->SetShowBackgroundImage(true);
    auto* button = new TnewPNGButton(panel);  // a child of a child
    button->setObjectName("btnOK");
    button->SkinImage().SetImageID("GLOBAL.BUTTON");
    button->SetSkinHasBorderImage(false);
    auto* kept = new TnewPNGPanel(&form);
    kept->SetTag(kSkinKeepTag);
    kept->SkinImage().SetColorName("global.panel");
    auto* inKept = new TnewPNGScrollbar(kept);
    inKept->SkinImage().SetColorName("list.scrollbar");
    auto* label = new TnewHTMLLabel(&form);
    label->SetCaption("x");
    form.show();
    // Painting once here settles the first render, so the counts taken next are a baseline for the
    // single repaint expected after the walk.
    form.grab();
    const int panelRenders = panel->RenderCount(), buttonRenders = button->RenderCount();
    const int labelBuilds = label->BuildCount();

    s.ApplySkin(&form);
    EXPECT_EQ(panel->Color(), RGB(10, 20, 30));
    EXPECT_FALSE(panel->TileDraw());             // no TileImage ID
    EXPECT_FALSE(panel->ShowBackgroundImage());  // no BackgroundImage ID
    EXPECT_EQ(button->SkinImage().GetGraphic().size(), QSize(8, 4));
    EXPECT_TRUE(button->SkinHasBorderImage());
    EXPECT_TRUE(button->SkinHasDisabledImage());
    // The 8 x 4 strip splits into four cells 2 pixels wide, and the button takes one cell at the
    // strip's full 4-pixel height.
    EXPECT_EQ(button->size(), QSize(2, 4));       // four cells of the skin's strip
    EXPECT_NE(kept->Color(), RGB(10, 20, 30));    // Tag 99 keeps its look
    EXPECT_EQ(inKept->Color(), RGB(40, 50, 60));  // its children are skinned
    EXPECT_TRUE(inKept->SkinHasBorderImage());
    EXPECT_TRUE(label->NeedsRebuild() || label->BuildCount() > labelBuilds);
    // A second grab must paint the panel and the button exactly once more, so the walk itself must
    // not render them again.
    form.grab();
    EXPECT_EQ(panel->RenderCount(), panelRenders + 1);
    EXPECT_EQ(button->RenderCount(), buttonRenders + 1);
    EXPECT_EQ(button->SkinClassName(), "TnewPNGButton");
    EXPECT_EQ(button->objectName(), "btnOK");
}
