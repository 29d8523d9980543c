/*
 * Computes fitted picture rectangles and a disabled caption colour for the PNG skin controls.
 */
#include "skin/png_control_rules.h"

#include "foundation/runtime/sysutils.h"

QRect FitPictureRect(QSize Picture, const QRect& Box, int AlignH, int AlignV) {
    const int W = Box.width(), H = Box.height();
    const int w = Picture.width(), h = Picture.height();
    int fw = w, fh = h;
    if (h >= H || w >= W) {
        if (h < 1 || H < 1) {
            fw = fh = 0;
        } else {
            const double a = double(w) / double(h);
            // A 200 x 100 picture in a 100 x 100 box has aspect 2, at least 1, so it becomes 100 x
            // 50, and AlignV 1 puts it 25 down.
            if (a >= double(W) / double(H)) {
                fw = W;
                fh = int(Round(W / a));
            } else {
                fw = int(Round(a * H));
                fh = H;
            }
        }
    }
    const auto offset = [](int Free, int Align) {
        return Align == 1 ? Free / 2 : Align == 2 ? Free : 0;
    };
    return QRect(Box.x() + offset(W - fw, AlignH), Box.y() + offset(H - fh, AlignV), fw, fh);
}

TColor DisabledCaptionColor(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    int c[3] = {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
    const bool light = c[0] > 192 || c[1] > 192 || c[2] > 192;
    // (200, 100, 0) is light and becomes (100, 50, 0); (100, 100, 100) becomes 177 in each
    // channel.
    for (int& v : c) v = light ? v >> 1 : v + ((255 - v) >> 1);
    return RGB(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
}
