#pragma once
// TbitmapSkinControl: what every bitmap-skinned control shares: its own skin
// bitmap and the built-in default one, the work bitmap made from them, and
// the update counter that batches skin rebuilds.
//
// UpdateSkin rebuilds the work bitmap (PrepareSkin) and repaints, unless an
// update is open (BeginUpdate); the outermost EndUpdate rebuilds once.
// Between BeginLoading and Loaded nothing is rebuilt; Loaded rebuilds once.
#include <QImage>
#include <QString>
#include <QWidget>

class TbitmapSkinControl : public QWidget {
public:
    explicit TbitmapSkinControl(QWidget* Parent = nullptr);

    void BeginUpdate() { ++FUpdateCount; }
    // At 0 or below: the counter is 0 again and the skin is rebuilt.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void UpdateSkin();

    // The built-in image ("stored in the form").
    const QImage& DefaultSkinBitmap() const { return FDefaultSkin; }
    void SetDefaultSkinBitmap(const QImage& Value);
    // The control's own image, filled by the skin loader.
    const QImage& OwnSkinBitmap() const { return FOwnSkin; }
    void SetSkinBitmap(const QImage& Value);
    // The own image unless it is empty, else the default one.
    const QImage& GetSkinBitmap() const { return FOwnSkin.isNull() ? FDefaultSkin : FOwnSkin; }
    bool SkinBitmapEmpty() const { return GetSkinBitmap().isNull(); }
    // The own image from a file (false, and the own image left alone, when the
    // file is missing, too large or does not decode).
    bool LoadSkinBitmapFromFile(const QString& FileName);
    bool SaveSkinBitmapToFile(const QString& FileName) const;
    // Gives the control its built-in image back.
    void RestoreDefaultSkinBitmap() { SetSkinBitmap(QImage()); }

    // Only stored.
    const QString& ImageName() const { return FImageName; }
    void SetImageName(const QString& Value) { FImageName = Value; }

    void BeginLoading() { FLoading = true; }
    void Loaded();
    bool Loading() const { return FLoading; }

    // The sliced and tinted skin that painting reads.
    const QImage& WorkBitmap() const { return FWork; }
    // How many times the work bitmap has been built.
    int PrepareCount() const { return FPrepareCount; }

protected:
    // Builds FWork from GetSkinBitmap(); not called while loading.
    virtual void PrepareSkin() = 0;
    QImage FWork;

private:
    QImage FDefaultSkin;
    QImage FOwnSkin;
    QString FImageName;
    int FUpdateCount = 0;
    int FPrepareCount = 0;
    bool FLoading = false;
};
