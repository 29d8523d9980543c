#pragma once
// TjaxoBitmap: one picture over a background colour, fitted with its aspect
// ratio kept, stretched or tiled (skin/jaxo_bitmap_paint.h). Other controls
// may sit on it.
#include <QImage>
#include <QWidget>
#include <functional>

#include "skin/jaxo_bitmap_paint.h"

class TjaxoBitmap : public QWidget {
public:
    explicit TjaxoBitmap(QWidget* Parent = nullptr);

    const QImage& Picture() const { return FPicture; }
    // Copies the picture (its own copy, whatever the caller does later).
    void SetPicture(const QImage& Value);
    TjaxoBitmapAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TjaxoBitmapAlignment Value);
    TjaxoBitmapAlignment VertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(TjaxoBitmapAlignment Value);
    TjaxoBitmapStyle Style() const { return FStyle; }
    void SetStyle(TjaxoBitmapStyle Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // Where a fitted picture is drawn (empty without a picture).
    QRect PictureRect() const;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    QImage FPicture;
    TjaxoBitmapAlignment FAlignment = jbaCenter;
    TjaxoBitmapAlignment FVertAlignment = jbaCenter;
    TjaxoBitmapStyle FStyle = jbsMaintainAspect;
    TColor FColor = clBlack;
};
