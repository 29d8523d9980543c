/*
 * Works out skinned-dialog geometry as plain integer arithmetic with no shared state:
 * PositionFormRect places a dialog from a TformPlacement, ArrangeFooterButtons places OK and
 * Cancel in the footer, and the two height functions derive bar heights from the button height.
 */
#include "skin/skin_form_layout.h"

#include <algorithm>

#include "foundation/runtime/sysutils.h"

QRect PositionFormRect(const TformPlacement& P) {
    const QRect& r = P.Available;
    const int width = std::max(0, std::min(P.PreferredWidth, r.width()));
    const int height = std::max(0, std::min(P.PreferredHeight, r.height()));

    // Anchor modes 0 and 1 put the left edge at X, and modes 2 and 3 put the right edge there
    // (mode 3, X 500 and width 200 give 300); the 64-bit sums keep large coordinates from
    // overflowing.
    int64_t left;
    if (P.DimParent || P.X < 0)
        left = int64_t(P.Parent.left()) + (int64_t(P.Parent.width()) - width) / 2;
    else if (P.AnchorMode <= 1)
        left = P.X;
    else if (P.AnchorMode <= 3)
        left = int64_t(P.X) - width;
    else
        left = 0;

    int64_t top;
    if (P.DimParent || P.Y < 0)
        top = int64_t(P.Parent.top()) + (int64_t(P.Parent.height()) - height) / 2;
    else if (P.AnchorMode == 1 || P.AnchorMode == 3)
        top = int64_t(P.Y) - height;
    else if (P.AnchorMode >= 4)
        top = 0;
    else
        top = P.Y;

    // Inside the available rectangle on every side (the size already fits).
    const int64_t right = int64_t(r.left()) + r.width(), bottom = int64_t(r.top()) + r.height();
    // Far edges are pulled in first and near edges last, so with Available (0, 0, 800, 600) and
    // width 200 a left of 700 becomes 600.
    if (top + height > bottom) top = bottom - height;
    if (left + width > right) left = right - width;
    if (top < r.top()) top = r.top();
    if (left < r.left()) left = r.left();
    return QRect(int(left), int(top), width, height);
}

TfooterButtons ArrangeFooterButtons(QSize Footer, int OKWidth, int CancelWidth, int ButtonHeight,
                                    bool OKVisible, bool CancelVisible) {
    TfooterButtons result;
    const int top = (Footer.height() - ButtonHeight) / 2;
    if (OKVisible && CancelVisible) {
        // A footer width of 300 and an OK width of 75 give OK at 71 and Cancel at 154.
        const int okLeft = Footer.width() / 2 - OKWidth - 4;
        result.OK = QRect(okLeft, top, OKWidth, ButtonHeight);
        result.Cancel = QRect(okLeft + OKWidth + 8, top, CancelWidth, ButtonHeight);
    } else if (OKVisible) {
        result.OK = QRect((Footer.width() - OKWidth) / 2, top, OKWidth, ButtonHeight);
    } else if (CancelVisible) {
        result.Cancel = QRect((Footer.width() - CancelWidth) / 2, top, CancelWidth, ButtonHeight);
    }
    return result;
}

int SkinFormFooterHeight(int FooterEdgeHeight, int ButtonHeight) {
    return FooterEdgeHeight + ButtonHeight + 4;
}

int SkinFormHeaderHeight(int ButtonHeight) {
    return int(Round(0.75 * ButtonHeight));
}
