#pragma once
// TmyJvColorComboBox: the colour picker of the skin editor: a drop-down list
// of named colours with swatches, an entry that opens the colour dialog and
// adds custom colours, and several text formats (name, hex, RGB, HTML).
#include <QComboBox>
#include <QStringList>
#include <functional>

#include "platform/drawing/graphics_types.h"

enum TmyJvColorComboOption : unsigned {
    coText = 1,
    coHex = 2,
    coRGB = 4,
    coSysColors = 8,
    coCustomColors = 16,
    coHTML = 32
};
using TmyJvColorComboOptions = unsigned;

class TmyJvColorComboBox : public QComboBox {
public:
    using TmyJvNewColorEvent = std::function<void(TmyJvColorComboBox* Sender, TColor Color,
                                                  QString& DisplayName, bool& AllowAdd)>;
    using TmyJvGetColorNameEvent = std::function<void(TmyJvColorComboBox* Sender, int Index,
                                                      TColor Color, QString& DisplayName)>;
    // Asks for a colour starting at Color; false for Cancel.
    using TcolorDialog = std::function<bool(QWidget* Parent, TColor& Color)>;

    explicit TmyJvColorComboBox(QWidget* Parent = nullptr);

    // identifier=name pairs ("clBlack=Black").
    QStringList& ColorNameMap() { return FColorNameMap; }
    static QStringList DefaultColorNameMap();

    TColor ColorValue() const { return FColorValue; }
    void SetColorValue(TColor Value);
    const QString& ColorDialogText() const { return FColorDialogText; }
    void SetColorDialogText(const QString& Value);
    int ColorWidth() const { return FColorWidth; }
    void SetColorWidth(int Value) {
        FColorWidth = Value;
        update();
    }
    const QString& NewColorText() const { return FNewColorText; }
    void SetNewColorText(const QString& Value) { FNewColorText = Value; }
    TmyJvColorComboOptions Options() const { return FOptions; }
    void SetOptions(TmyJvColorComboOptions Value);
    TColor HiliteColor() const { return FHiliteColor; }
    void SetHiliteColor(TColor Value) {
        FHiliteColor = Value;
        update();
    }
    TColor HiliteText() const { return FHiliteText; }
    void SetHiliteText(TColor Value) {
        FHiliteText = Value;
        update();
    }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) {
        FColor = Value;
        update();
    }

    // Fills the list: the 20 standard colours, the system colours with
    // coSysColors, OnBeforeCustom, the custom-colour entry; then selects
    // ColorValue.
    void GetColors();
    // The item of Color; -1 for none or for the custom-colour entry.
    int IndexOfColor(TColor Color) const;
    TColor ItemColor(int Index) const;
    bool IsCustomEntry(int Index) const;
    // The text an item shows (its name or its value in the chosen format).
    QString ItemText(int Index) const;
    int CustomColorCount() const { return FCustomCount; }
    // Choosing item Index, as a tap in the list does.
    void Click(int Index);
    // Paints item Index into Rect (the list rows and the closed box).
    void DrawItem(QPainter& P, const QRect& Rect, int Index, bool Selected) const;

    static void SetColorDialog(TcolorDialog Dialog);

    TmyJvNewColorEvent OnNewColor, OnInsertColor;
    TmyJvGetColorNameEvent OnGetDisplayName;
    std::function<void(TmyJvColorComboBox*)> OnBeforeCustom, OnChange;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString DisplayName(int Index, TColor Color, const QString& Given) const;
    void AddColor(TColor Color, const QString& Given);
    void InsertColor(int Index, TColor Color, const QString& Given);
    void Select(int Index);

    QStringList FColorNameMap;
    TColor FColorValue = 0;
    QString FColorDialogText = "Custom...";
    int FColorWidth = 21;
    QString FNewColorText = "Custom";
    TmyJvColorComboOptions FOptions = coText;
    TColor FHiliteColor = clHighlight;
    TColor FHiliteText = clHighlightText;
    TColor FColor = clWindow;
    int FCustomCount = 0;
    bool FInClick = false;
};
