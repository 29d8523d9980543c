/*
 * Copies one set of media display options onto another, field by field. The font and format list
 * pointers are copied as plain pointers, so both sets then use the same lists.
 */
#include "skin/media_display_options.h"

void TnewMediaDisplayOptions::Assign(const TnewMediaDisplayOptions& Source) {
    // Assigning an object to itself returns at once.
    if (&Source == this) return;
    FontList = Source.FontList;
    FormatStrings = Source.FormatStrings;
    TextOffset = Source.TextOffset;
    SelectionColor = Source.SelectionColor;
    SelectedTextColor = Source.SelectedTextColor;
    ShadeAlpha = Source.ShadeAlpha;
    SelectionAlpha = Source.SelectionAlpha;
    ItemHeight = Source.ItemHeight;
    CornerRadius = Source.CornerRadius;
    TextPrefix = Source.TextPrefix;
    CenterVertically = Source.CenterVertically;
    NoIndent = Source.NoIndent;
    FormatStrings2 = Source.FormatStrings2;
    ExtraFlagA = Source.ExtraFlagA;
    ExtraFlagB = Source.ExtraFlagB;
    ExtraValue = Source.ExtraValue;
    Flat = Source.Flat;
}
