#pragma once
// TnewMediaDisplayOptions: the look of the touch lists and trees in one
// bundle (fonts, selection colours and alphas, item height, corner radius,
// indentation, a text prefix). The application globals hold the default set;
// list frames and object pickers keep copies; the row painters read them.
#include <QString>
#include <cstdint>

#include "foundation/runtime/tobject.h"
#include "platform/drawing/graphics_types.h"

class TqzFontList;
class TqzFormatStringsList;

class TnewMediaDisplayOptions : public TObject {
public:
    // Every field of Source, the list references included (both objects
    // then share the same lists).
    void Assign(const TnewMediaDisplayOptions& Source);

    // Fonts of the list markup; not owned.
    TqzFontList* FontList = nullptr;
    // Display formats; not owned.
    TqzFormatStringsList* FormatStrings = nullptr;
    // Horizontal offset of the expand arrow and of the text.
    int32_t TextOffset = 0;
    TColor SelectionColor = 0;
    // Forced on the text of a selected row.
    TColor SelectedTextColor = 0;
    uint8_t ShadeAlpha = 0;
    uint8_t SelectionAlpha = 0;
    // Row height of the touch lists.
    int32_t ItemHeight = 0;
    int32_t CornerRadius = 0;
    // Markup put in front of every row text.
    QString TextPrefix;
    bool CenterVertically = false;
    // Row text is not indented by tree level.
    bool NoIndent = false;
    // A second reference, only copied.
    TqzFormatStringsList* FormatStrings2 = nullptr;
    bool ExtraFlagA = false;
    bool ExtraFlagB = false;
    int32_t ExtraValue = 0;
    // No expand arrows.
    bool Flat = false;
};
