#pragma once
// TnewHTMLLabel: the label of the PNG skin. Its caption is laid out by the
// layout engine (skin/html_layout.h), prefixed with "<" + FontID + ">" when
// a FontID names a skin font; fonts and images come from the label's own
// lists or else from the global ones (the skin's font and image lists and
// the application's picture container). With LabelAutoSize the label takes
// the size of its text as its alignment allows. It never paints a
// background.
//
// Property changes rebuild the rows at once (not while loading) and repaint;
// a paint that finds no rows builds them without resizing. The label's own
// resizes never rebuild, so sizing to the text cannot loop; a resize from
// outside rebuilds a wrapping label once, to wrap to the new width.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/drawing/canvas.h"
#include "skin/html_layout.h"
#include "skin/skin_settings.h"

class TqzFontList;
class TqzImageList;
class TpictureContainer;

// How a control is docked in its parent; the parent does the docking.
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

class TnewHTMLLabel : public QWidget, public IskinnableControl {
public:
    explicit TnewHTMLLabel(QWidget* Parent = nullptr);
    ~TnewHTMLLabel() override;

    // The lists labels use when they have none of their own. Not owned: the
    // owner sets them back to nullptr before freeing them. Unset, they are
    // the skin settings' font and image lists and the application globals'
    // picture container.
    static void SetGlobalLists(TqzFontList* FontList, TqzImageList* Images,
                               TpictureContainer* Pictures);
    static TqzFontList* GlobalFontList();
    static TqzImageList* GlobalImageList();
    static TpictureContainer* GlobalPictures();

    const TFontData& Font() const { return FFont; }
    void SetFont(const TFontData& Value);
    const QString& FontID() const { return FFontID; }
    void SetFontID(const QString& Value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    ThtmlDrawAlignH AlignH() const { return FAlignH; }
    void SetAlignH(ThtmlDrawAlignH Value);
    ThtmlDrawAlignV AlignV() const { return FAlignV; }
    void SetAlignV(ThtmlDrawAlignV Value);
    bool LabelAutoSize() const { return FLabelAutoSize; }
    void SetLabelAutoSize(bool Value);
    // Applied to rows already built, without repainting.
    bool AllowWrap() const { return FAllowWrap; }
    void SetAllowWrap(bool Value);
    bool UsePathEllipsis() const { return FUsePathEllipsis; }
    void SetUsePathEllipsis(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    // The label's own lists; nullptr uses the global ones.
    TqzFontList* FontList() const { return FFontList; }
    void SetFontList(TqzFontList* Value);
    TqzImageList* ImageList() const { return FImageList; }
    void SetImageList(TqzImageList* Value);
    TpictureContainer* Pictures() const { return FPictures; }
    void SetPictures(TpictureContainer* Value);

    // Property changes are only stored between BeginLoading and Loaded;
    // Loaded builds the rows, repaints, and leaves them marked for the first
    // paint to build again.
    void BeginLoading() { FLoading = true; }
    void Loaded();
    bool Loading() const { return FLoading; }

    // Builds the rows now (and sizes the label to them).
    void Rebuild();
    // After a skin change: marks the rows for rebuild and repaints.
    void SkinChanged();
    // The skin walk: fonts come by their tags at paint time, so SkinChanged.
    QString SkinClassName() const override { return QStringLiteral("TnewHTMLLabel"); }
    int Tag() const override { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    void ApplySkin(TskinSettings&) override { SkinChanged(); }
    bool NeedsRebuild() const { return FNeedsRebuild; }
    ThtmlItemRows* Rows() const { return FRows.get(); }
    // How many times the rows have been built.
    int BuildCount() const { return FBuildCount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void BuildRows(bool AllowResize);
    // Marks the rows for rebuild; unless loading, builds and repaints.
    void Changed();

    TFontData FFont{"Arial", 10, clWindowText, {}};
    QString FFontID;
    QString FCaption;
    ThtmlDrawAlignH FAlignH = dahLeft;
    ThtmlDrawAlignV FAlignV = davMiddle;
    bool FLabelAutoSize = true;
    bool FAllowWrap = false;
    bool FUsePathEllipsis = false;
    TColor FColor = clBtnFace;
    bool FTransparent = true;
    TAlign FAlign = alNone;
    TqzFontList* FFontList = nullptr;
    TqzImageList* FImageList = nullptr;
    TpictureContainer* FPictures = nullptr;
    bool FLoading = false;
    bool FNeedsRebuild = true;
    bool FResizing = false;
    int FBuildCount = 0;
    int FTag = 0;
    TCanvas FCanvas;
    std::unique_ptr<ThtmlItemRows> FRows;
};
