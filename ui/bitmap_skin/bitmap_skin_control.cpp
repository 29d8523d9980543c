/*
 * Funnels every skin change into UpdateSkin. UpdateSkin does nothing while an update bracket is
 * open. Otherwise it calls the subclass's PrepareSkin, unless the control is loading, counts that
 * build and asks for a repaint.
 */
#include "ui/bitmap_skin/bitmap_skin_control.h"

#include "skin/bitmap_skin_models.h"

TbitmapSkinControl::TbitmapSkinControl(QWidget* Parent) : QWidget(Parent) {}

void TbitmapSkinControl::EndUpdate() {
    // Only the outermost close rebuilds. An unmatched close would leave the counter at -1, so it
    // is reset to 0 and the next BeginUpdate still takes effect.
    if (--FUpdateCount > 0) return;
    FUpdateCount = 0;
    UpdateSkin();
}

void TbitmapSkinControl::UpdateSkin() {
    if (FUpdateCount > 0) return;
    if (!FLoading) {
        PrepareSkin();
        ++FPrepareCount;
    }
    update();
}

void TbitmapSkinControl::SetDefaultSkinBitmap(const QImage& Value) {
    FDefaultSkin = Value;
    UpdateSkin();
}

void TbitmapSkinControl::SetSkinBitmap(const QImage& Value) {
    FOwnSkin = Value;
    UpdateSkin();
}

bool TbitmapSkinControl::LoadSkinBitmapFromFile(const QString& FileName) {
    const QImage image = LoadSkinBitmapFile(FileName);
    if (image.isNull()) return false;
    SetSkinBitmap(image);
    return true;
}

bool TbitmapSkinControl::SaveSkinBitmapToFile(const QString& FileName) const {
    return !GetSkinBitmap().isNull() && GetSkinBitmap().save(FileName);
}

void TbitmapSkinControl::Loaded() {
    FLoading = false;
    UpdateSkin();
}
