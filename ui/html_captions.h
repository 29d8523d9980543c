#pragma once
// ThtmlLabel and ThtmlListBox: a label and a list box whose texts are
// HTML-like captions drawn by the line painter (skin/html_text.h), one
// caption line per CR.
//
// ThtmlLabel draws its caption in one of three styles (plain, with a black
// shadow, with a black outline) or, disabled, embossed in the button
// highlight and shadow colours; Render measures the caption into
// RenderedWidth without drawing.
//
// ThtmlListBox paints only its visible rows, each through a work bitmap:
// the selected row on the highlight colour (with ShowHighlight), an icon of
// Images when the index events give one, then the caption. Rows come from
// Items or, in the data style, from OnData. A press and release selects a
// row, a drag scrolls, the wheel scrolls three rows.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/drawing/canvas.h"
#include "platform/drawing/graphics_types.h"
#include "ui/image_list.h"

enum TlabelStyle : uint8_t { lsNormal, lsShadow, lsBorder };

class ThtmlLabel : public QWidget {
public:
    explicit ThtmlLabel(QWidget* Parent = nullptr);

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    const TFontData& Font() const { return FFont; }
    void SetFont(const TFontData& Value);
    TlabelStyle LabelStyle() const { return FLabelStyle; }
    // Repaints.
    void SetLabelStyle(TlabelStyle Value);
    // DT_LEFT, DT_CENTER or DT_RIGHT.
    uint32_t Alignment() const { return FAlignment; }
    void SetAlignment(uint32_t Value);
    // Without accelerator characters an "&" is drawn as it is.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // Unless transparent, the label fills its area with Color first.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // The width of the first drawing pass of the latest paint or Render.
    int RenderedWidth() const { return FRenderedWidth; }
    // Measures the caption (nothing is drawn) into RenderedWidth.
    void Render();
    // Draws the caption into Rect of Canvas in the label's style and state.
    void DoDrawText(TCanvas& Canvas, const QRect& Rect, uint32_t Flags);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    QString FCaption;
    TFontData FFont{"Arial", 12, clWindowText, {}};
    TlabelStyle FLabelStyle = lsNormal;
    uint32_t FAlignment = 0;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    TColor FColor = clBtnFace;
    int FRenderedWidth = 0;
};

enum ThtmlListBoxStyle : uint8_t { hlbsNormal, hlbsData };

class ThtmlListBox : public QWidget {
public:
    using TonHTMLlistBoxGetImageIndexEvent =
        std::function<void(ThtmlListBox* Sender, int Index, int& ImageIndex)>;
    using TlbGetDataEvent = std::function<void(ThtmlListBox* Sender, int Index, QString& Data)>;
    using TNotifyEvent = std::function<void(ThtmlListBox* Sender)>;

    explicit ThtmlListBox(QWidget* Parent = nullptr);

    // hlbsNormal: the rows are Items; hlbsData: Count rows asked from OnData.
    ThtmlListBoxStyle HTMLListBoxStyle() const { return FStyle; }
    void SetHTMLListBoxStyle(ThtmlListBoxStyle Value);
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& Value);
    int Count() const;
    void SetCount(int Value);
    void SetOnData(TlbGetDataEvent Handler);
    // The caption of row Index ("" outside the list).
    QString ItemText(int Index) const;

    // The list font; setting it updates the item height.
    const TFontData& LFont() const { return FFont; }
    void SetLFont(const TFontData& Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // Round(size * 1.6), at least 16.
    void UpdateItemHeight();
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ShowHighlight() const { return FShowHighlight; }
    void SetShowHighlight(bool Value);
    // Not owned; forgotten when it is destroyed.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    void SetOnGetImageIndex(TonHTMLlistBoxGetImageIndexEvent Handler) {
        FOnGetImageIndex = std::move(Handler);
    }
    void SetOnGetSelectedImageIndex(TonHTMLlistBoxGetImageIndexEvent Handler) {
        FOnGetSelectedImageIndex = std::move(Handler);
    }
    // After the rows have been scrolled by the wheel or a drag.
    void SetOnScrolled(TNotifyEvent Handler) { FOnScrolled = std::move(Handler); }
    void SetOnClick(TNotifyEvent Handler) { FOnClick = std::move(Handler); }

    // The selected row, -1 for none.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int TopIndex() const { return FTopIndex; }
    // Kept between 0 and the last top row that fills the list.
    void SetTopIndex(int Value);
    int VisibleRows() const;
    QRect ItemRect(int Index) const;
    // The row under a point, -1 for none.
    int ItemAtPos(QPoint Pos) const;

    // Paints row Index into Rect of Canvas through the work bitmap.
    void DrawItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ScrollTo(int Top);

    ThtmlListBoxStyle FStyle = hlbsNormal;
    QStringList FItems;
    int FCount = 0;
    TlbGetDataEvent FOnData;
    TFontData FFont{"Arial", 10, clWindowText, {}};
    int FItemHeight = 16;
    TColor FColor = clWindow;
    bool FShowHighlight = true;
    QPointer<TImageList> FImages;
    TonHTMLlistBoxGetImageIndexEvent FOnGetImageIndex;
    TonHTMLlistBoxGetImageIndexEvent FOnGetSelectedImageIndex;
    TNotifyEvent FOnScrolled;
    TNotifyEvent FOnClick;
    int FItemIndex = -1;
    int FTopIndex = 0;
    QImage FWork;  // one row, 24 bits
    // Touch: where a press began and whether it became a drag.
    QPoint FPressPos;
    int FPressTop = 0;
    bool FPressed = false;
    bool FDragging = false;
};
