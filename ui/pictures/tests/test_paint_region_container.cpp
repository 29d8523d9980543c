// The cover-art grid widget: painting the cells, taps and keys through Qt
// events, image regions loading their pictures.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "testsupport/event_wait.h"
#include "ui/pictures/paint_region_container.h"

namespace {
void Mouse(QWidget& W, QEvent::Type Type, QPoint At) {
    // The held buttons are LeftButton on press and none on release, as a real release reports.
    QMouseEvent e(Type, QPointF(At), W.mapToGlobal(QPointF(At)), Qt::LeftButton,
                  Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&W, &e);
}
// The press and release points may differ, which lets a test drag across cells.
void Tap(QWidget& W, QPoint Down, QPoint Up) {
    Mouse(W, QEvent::MouseButtonPress, Down);
    Mouse(W, QEvent::MouseButtonRelease, Up);
}
void Key(QWidget& W, int K) {
    QKeyEvent e(QEvent::KeyPress, K, Qt::NoModifier);
    QApplication::sendEvent(&W, &e);
}
QImage Grab(QWidget& W) {
    // Converting to RGB32 makes pixelColor compare exactly against opaque colours.
    return W.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace

TEST(PaintRegionContainer, PaintsEachCellOnce) {
    TpaintRegionContainer grid;
    grid.resize(300, 200);
    grid.SetColor(RGB(10, 20, 30));
    std::vector<int> painted(9, 0);
    grid.OnPaintRegion = [&](TpaintRegionContainer*, TpaintRegion* r) {
        ++painted[size_t(r->Index())];
        r->Bitmap().fill(QColor(r->Index() * 20, 100, 200));
    };
    grid.show();
    ASSERT_EQ(grid.RegionCount(), 9);
    // A 300x200 widget with the default 3x3 matrix gives 100x66 cells (200/3 = 66). Cell 4 is the
    // middle one at (100, 66).
    EXPECT_EQ(grid.GetRegion(4)->GetBoundsRect(), QRect(100, 66, 100, 66));
    QImage shot = Grab(grid);
    EXPECT_EQ(painted, std::vector<int>(9, 1));
    // Cell 4 fills itself with red 4*20 = 80.
    EXPECT_EQ(shot.pixelColor(150, 100), QColor(80, 100, 200));
    // Row 199 lies below the three 66-pixel rows, which end at 198, so the background colour
    // shows.
    EXPECT_EQ(shot.pixelColor(150, 199), QColor(10, 20, 30));  // below the cells
    grid.GetRegion(4)->Changed();
    Grab(grid);
    EXPECT_EQ(painted[4], 2);
    // Changed on one cell repaints only that cell.
    EXPECT_EQ(painted[3], 1);
    // While updating only the background is drawn.
    grid.BeginUpdate();
    // During an update only the background is drawn, even over the cells.
    EXPECT_EQ(Grab(grid).pixelColor(150, 100), QColor(10, 20, 30));
    grid.EndUpdate();
}

TEST(PaintRegionContainer, TapsAndKeys) {
    TpaintRegionContainer grid;
    grid.resize(300, 200);
    grid.SetWantPageEvents(true);
    QStringList log;
    grid.OnPaintRegionClick = [&](TpaintRegionContainer*, TpaintRegion* r) {
        log << QString("click %1 at %2,%3")
                   .arg(r->Index())
                   .arg(r->ClickPoint().x())
                   .arg(r->ClickPoint().y());
    };
    grid.OnPageDown = [&](TpaintRegionContainer*) { log << "down"; };
    grid.OnPageUp = [&](TpaintRegionContainer*) { log << "up"; };
    grid.show();
    Tap(grid, QPoint(10, 10), QPoint(250, 150));
    // Pressing in cell 0 and releasing in cell 8 gives no click and no focus.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(grid.FocusedRegion(), nullptr);
    Tap(grid, QPoint(250, 150), QPoint(250, 150));
    // ClickPoint holds the tap position only during the click event.
    EXPECT_EQ(log.join(","), "click 8 at 250,150");
    EXPECT_EQ(grid.GetFocusedIndex(), 8);
    Key(grid, Qt::Key_Right);
    // Moving right from the last cell wraps to cell 0 and raises OnPageDown. The focus change
    // raises a click whose ClickPoint is (-1, -1).
    EXPECT_EQ(grid.GetFocusedIndex(), 0);
    Key(grid, Qt::Key_PageUp);
    // PageUp from cell 0 goes to cell 8, raises OnPageUp and reports the new focus as a click.
    EXPECT_EQ(grid.GetFocusedIndex(), 8);
    EXPECT_EQ(log.join(","), "click 8 at 250,150,down,click 0 at -1,-1,up,click 8 at -1,-1");
    // Rebuilt matrix: new regions, nothing focused.
    grid.SetMatrix(2, 2);
    EXPECT_EQ(grid.RegionCount(), 4);
    EXPECT_EQ(grid.FocusedRegion(), nullptr);
    // A 2x2 matrix on 300x200 gives 150x100 cells, so cell 3 is the bottom right one.
    EXPECT_EQ(grid.GetRegion(3)->GetBoundsRect(), QRect(150, 100, 150, 100));
}

TEST(PaintRegionContainer, DataHandlesAndImageRegions) {
    QTemporaryDir dir;
    const QString file = dir.filePath("cover.jpg");
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file, "JPEG"));

    TpaintRegionContainer grid;
    grid.resize(300, 200);
    // Image regions must be switched on before GetRegion returns TimagePaintRegion cells, because
    // the switch rebuilds them.
    grid.SetUseImageRegions(true);
    int loaded = 0;
    grid.SetOnImageRegionLoadComplete([&](TimagePaintRegion*) { ++loaded; });
    auto* region = dynamic_cast<TimagePaintRegion*>(grid.GetRegion(0));
    ASSERT_NE(region, nullptr);
    auto track = std::make_shared<QString>("Abba");
    region->SetData(track);
    // DataAs casts the stored handle back to the type that was put in.
    EXPECT_EQ(*region->DataAs<QString>(), "Abba");
    region->ImageGetter().LoadImage(file);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return loaded == 1; }));
    EXPECT_TRUE(region->Loaded());
    // A 400x400 picture fitted to the 100x66 cell keeps its square aspect: 66x66.
    EXPECT_EQ(region->ImageGetter().Picture().size(), QSize(66, 66));
    // The owner drops its object: the cell is empty, not dangling.
    track.reset();
    // The cell does not keep its object alive; once the owner drops it, Data is null.
    EXPECT_EQ(region->Data(), nullptr);
    grid.ClearRegionData();
    EXPECT_FALSE(region->Loaded());
    EXPECT_TRUE(region->ImageGetter().Picture().isNull());
    // Clearing empties the picture without raising another load-complete event.
    EXPECT_EQ(loaded, 1);
    // A grid destroyed with a load under way.
    region->ImageGetter().LoadImage(file);
}
