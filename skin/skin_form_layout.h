#pragma once
// The geometry of the skinned dialogs as plain numbers: where a dialog is
// placed (PositionForm's rule) and where its OK and Cancel buttons sit in
// the footer.
#include <QRect>
#include <QSize>
#include <cstdint>

// What a dialog's placement depends on.
struct TformPlacement {
    // The rectangle the dialog must stay in (a form's or a monitor's bounds).
    QRect Available;
    // The parent form's bounds, for centring.
    QRect Parent;
    // Anchor point on the screen; a negative value centres on the parent in
    // that direction.
    int X = -1;
    int Y = -1;
    // Which corner of the dialog sits at (X, Y): 0 top-left, 1 bottom-left,
    // 2 top-right, 3 bottom-right.
    uint8_t AnchorMode = 0;
    // Dimming the parent centres on it in both directions.
    bool DimParent = false;
    int PreferredWidth = 0;
    int PreferredHeight = 0;
};

// The dialog's bounds: the preferred size, no larger than Available; left
// and top from the anchor (or centred on the parent); then moved inside
// Available on all four sides.
QRect PositionFormRect(const TformPlacement& Placement);

// The buttons of a footer of size Footer, each ButtonHeight high. Both
// visible: side by side around the middle with an 8-pixel gap (OK left of
// the middle by 4 pixels); one visible: centred. Both vertically centred.
// A hidden button gets an empty rectangle.
struct TfooterButtons {
    QRect OK;
    QRect Cancel;
};
TfooterButtons ArrangeFooterButtons(QSize Footer, int OKWidth, int CancelWidth, int ButtonHeight,
                                    bool OKVisible, bool CancelVisible);

// Footer height: its skin edges, the button height and 4 pixels.
int SkinFormFooterHeight(int FooterEdgeHeight, int ButtonHeight);
// Header height: three quarters of the button height, rounded half to even.
int SkinFormHeaderHeight(int ButtonHeight);
