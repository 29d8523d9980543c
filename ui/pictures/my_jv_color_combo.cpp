/*
 * Drives a colour combo box whose rows are painted by a custom delegate through DrawItem. Each
 * item stores its colour and a flag for the "open the dialog" entry in item data roles. GetColors
 * rebuilds the list. SetColorValue selects a colour, or inserts it as a custom item, and then
 * fires OnChange. Activating a row goes through Click, which may run the shared colour dialog hook
 * first. Names come from the OnGetDisplayName handler, an explicit name, or the identifier=name
 * map, in that order. The options flags choose which rows exist and how their text is formatted.
 */
#include "ui/pictures/my_jv_color_combo.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"

namespace {

// The item's colour is stored as quint32 under this role.
constexpr int ColorRole = Qt::UserRole;
// True only for the entry that opens the colour dialog.
constexpr int CustomRole = Qt::UserRole + 1;

struct TnamedColor {
    TColor Color;
    const char* Ident;
};

// The 20 standard colours, in the order GetColors lists them. This table is also the first lookup
// for identifiers.
const TnamedColor kStandard[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
};

// Indexed in parallel with SystemColor(i) for i 0..24, which GetColors and ColorToIdent both rely
// on.
const char* kSystemIdents[] = {
    "clScrollBar",    "clBackground",  "clActiveCaption", "clInactiveCaption",
    "clMenu",         "clWindow",      "clWindowFrame",   "clMenuText",
    "clWindowText",   "clCaptionText", "clActiveBorder",  "clInactiveBorder",
    "clAppWorkSpace", "clHighlight",   "clHighlightText", "clBtnFace",
    "clBtnShadow",    "clGrayText",    "clBtnText",       "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",
    "clInfoBk",
};

// Delphi's ColorToString: the identifier of a named colour, else "$" and
// eight hex digits.
QString ColorToIdent(TColor Color) {
    // Standard colours are matched before system colours, so a value found in both gets its
    // standard identifier.
    for (const TnamedColor& c : kStandard)
        if (c.Color == Color) return c.Ident;
    for (int i = 0; i < 25; ++i)
        if (SystemColor(i) == Color) return kSystemIdents[i];
    // Example: a value of 0x00102030 becomes "$00102030"; hex letters are upper-cased.
    return QString("$%1").arg(quint32(Color), 8, 16, QChar('0')).toUpper();
}

// One static hook shared by every combo box. SetColorDialog replaces it for all of them.
TmyJvColorComboBox::TcolorDialog& ColorDialogHook() {
    static TmyJvColorComboBox::TcolorDialog dialog = [](QWidget* Parent, TColor& Color) {
        const QColor chosen = QColorDialog::getColor(ToQColor(Color), Parent);
        if (!chosen.isValid()) return false;
        // Only red, green and blue are kept; the dialog's alpha is dropped.
        Color = RGB(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
        return true;
    };
    return dialog;
}

class TcolorItemDelegate : public QStyledItemDelegate {
public:
    explicit TcolorItemDelegate(TmyJvColorComboBox* Combo)
        : QStyledItemDelegate(Combo), FCombo(Combo) {}
    void paint(QPainter* P, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // Each list row is painted by the combo itself, so the rows look the same as the closed
        // box.
        FCombo->DrawItem(*P, Option.rect, Index.row(), Option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        // Rows are at least 22 pixels high, so the swatches stay visible.
        size.setHeight(std::max(size.height(), 22));
        return size;
    }

private:
    TmyJvColorComboBox* FCombo;
};

}  // namespace

QStringList TmyJvColorComboBox::DefaultColorNameMap() {
    return {"clBlack=Black",
            "clMaroon=Maroon",
            "clGreen=Green",
            "clOlive=Olive",
            "clNavy=Navy",
            "clPurple=Purple",
            "clTeal=Teal",
            "clGray=Gray",
            "clSilver=Silver",
            "clRed=Red",
            "clLime=Lime",
            "clYellow=Yellow",
            "clBlue=Blue",
            "clFuchsia=Fuchsia",
            "clAqua=Aqua",
            "clLtGray=Light Gray",
            "clDkGray=Dark Gray",
            "clWhite=White",
            "clMoneyGreen=Money Green",
            "clSkyBlue=Sky Blue",
            "clCream=Cream",
            "clMedGray=Medium Gray",
            "clScrollBar=ScrollBar",
            "clBackground=Background",
            "clActiveCaption=Active Caption",
            "clInactiveCaption=Inactive Caption",
            "clMenu=Menu",
            "clWindow=Window",
            "clWindowFrame=Window Frame",
            "clMenuText=Menu Text",
            "clWindowText=Window Text",
            "clCaptionText=Caption Text",
            "clActiveBorder=Active Border",
            "clInactiveBorder=Inactive Border",
            "clAppWorkSpace=Application Workspace",
            "clHighlight=Highlight",
            "clHighlightText=Highlight Text",
            "clBtnFace=Button Face",
            "clBtnShadow=Button Shadow",
            "clGrayText=Gray Text",
            "clBtnText=Button Text",
            "clInactiveCaptionText=Inactive Caption Text",
            "clBtnHighlight=Button Highlight",
            "cl3DDkShadow=3D Dark Shadow",
            "cl3DLight=3D Light",
            "clInfoText=Info Text",
            "clInfoBk=Info Background",
            "clHotLight=Hot Light",
            "clGradientActiveCaption=Gradient Active Caption",
            "clGradientInactiveCaption=Gradient Inactive Caption",
            "clMenuHighlight=Menu Highlight",
            "clMenuBar=MenuBar",
            "clNone=None",
            "clDefault=Default"};
}

TmyJvColorComboBox::TmyJvColorComboBox(QWidget* Parent) : QComboBox(Parent) {
    FColorNameMap = DefaultColorNameMap();
    setItemDelegate(new TcolorItemDelegate(this));
    setMinimumHeight(24);
    // Only user activation goes through Click. Programmatic changes use SetColorValue.
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int Index) { Click(Index); });
    // The list is filled at construction with the default options, which give standard colours
    // only.
    GetColors();
}

void TmyJvColorComboBox::SetColorDialog(TcolorDialog Dialog) {
    ColorDialogHook() = std::move(Dialog);
}

QString TmyJvColorComboBox::DisplayName(int Index, TColor Color, const QString& Given) const {
    QString name = Given;
    // A handler overrides everything, even an explicit Given name. It starts from Given, which may
    // be empty.
    if (OnGetDisplayName) {
        OnGetDisplayName(const_cast<TmyJvColorComboBox*>(this), Index, Color, name);
        return name;
    }
    if (!name.isEmpty()) return name;
    const QString ident = ColorToIdent(Color);
    for (const QString& pair : FColorNameMap) {
        const int eq = pair.indexOf('=');
        // Identifiers are matched case-insensitively against the part before '='. Entries with
        // nothing before '=' are skipped. Example: clNavy gives "Navy".
        if (eq > 0 && pair.left(eq).compare(ident, Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1);
    }
    // A "cl" identifier missing from the map shows without its prefix. Hex "$..." identifiers show
    // as they are.
    if (ident.startsWith("cl", Qt::CaseInsensitive)) return ident.mid(2);
    return ident;
}

void TmyJvColorComboBox::AddColor(TColor Color, const QString& Given) {
    InsertColor(count(), Color, Given);
}

void TmyJvColorComboBox::InsertColor(int Index, TColor Color, const QString& Given) {
    insertItem(Index, DisplayName(Index, Color, Given));
    setItemData(Index, quint32(Color), ColorRole);
    // Every inserted colour is an ordinary item, never the dialog entry.
    setItemData(Index, false, CustomRole);
}

void TmyJvColorComboBox::GetColors() {
    // Signals stay blocked while items are removed and added. Select still calls OnChange at the
    // end.
    const QSignalBlocker block(this);
    clear();
    // The "%d" numbering of custom names restarts with every rebuild.
    FCustomCount = 0;
    for (const TnamedColor& c : kStandard) AddColor(c.Color, QString());
    if (FOptions & coSysColors)
        for (int i = 0; i < 25; ++i) AddColor(SystemColor(i), QString());
    if (OnBeforeCustom) OnBeforeCustom(this);
    if (FOptions & coCustomColors) {
        addItem(FColorDialogText);
        // The dialog entry carries a dummy colour. IndexOfColor skips it, so that colour never
        // matches.
        setItemData(count() - 1, 1u, ColorRole);
        setItemData(count() - 1, true, CustomRole);
    }
    // The current value is selected again. If it is not in the rebuilt list, it is added back as a
    // custom item.
    SetColorValue(FColorValue);
}

bool TmyJvColorComboBox::IsCustomEntry(int Index) const {
    return Index >= 0 && Index < count() && itemData(Index, CustomRole).toBool();
}

TColor TmyJvColorComboBox::ItemColor(int Index) const {
    return Index >= 0 && Index < count() ? TColor(itemData(Index, ColorRole).toUInt()) : 0;
}

int TmyJvColorComboBox::IndexOfColor(TColor Color) const {
    for (int i = 0; i < count(); ++i)
        if (!IsCustomEntry(i) && ItemColor(i) == Color) return i;
    return -1;
}

void TmyJvColorComboBox::Select(int Index) {
    {
        // setCurrentIndex runs with signals blocked. OnChange then fires once, even when the index
        // is unchanged.
        const QSignalBlocker block(this);
        setCurrentIndex(Index);
    }
    if (OnChange) OnChange(this);
    update();
}

void TmyJvColorComboBox::SetColorValue(TColor Value) {
    int index = IndexOfColor(Value);
    if (index < 0) {
        QString name = FNewColorText;
        // Example: a name of "Custom %d" after two custom colours gives "Custom 2".
        if (name.contains("%d")) name.replace("%d", QString::number(FCustomCount));
        bool allow = true;
        if (FOptions & coCustomColors) {
            if (OnInsertColor) OnInsertColor(this, Value, name, allow);
            if (allow) {
                int at = count();
                // Ends at the last dialog entry, so the new colour goes just above it and pushes
                // that entry down. Without one, it is appended.
                for (int i = 0; i < count(); ++i)
                    if (IsCustomEntry(i)) at = i;
                InsertColor(at, Value, name);
                ++FCustomCount;
                index = at;
            }
        } else {
            if (OnNewColor) OnNewColor(this, Value, name, allow);
            // If a handler refuses, index stays -1, and Select(-1) leaves nothing selected while
            // ColorValue still takes the value.
            if (allow) {
                AddColor(Value, name);
                ++FCustomCount;
                index = count() - 1;
            }
        }
    }
    FColorValue = Value;
    Select(index);
}

void TmyJvColorComboBox::SetColorDialogText(const QString& Value) {
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == FColorDialogText) setItemText(i, Value);
    FColorDialogText = Value;
}

void TmyJvColorComboBox::SetOptions(TmyJvColorComboOptions Value) {
    if (Value == FOptions) return;
    // Dialog entries are removed from the end backwards, so the indices still to be visited stay
    // valid.
    if ((FOptions & coCustomColors) && count() > 0)
        for (int i = count() - 1; i >= 0; --i)
            if (IsCustomEntry(i)) removeItem(i);
    FOptions = Value;
    if (FOptions & coCustomColors) {
        // With coCustomColors on, a fresh dialog entry is appended at the end, even when the flag
        // was already set.
        addItem(FColorDialogText);
        setItemData(count() - 1, 1u, ColorRole);
        setItemData(count() - 1, true, CustomRole);
    }
    update();
}

void TmyJvColorComboBox::Click(int Index) {
    // Prevents a nested Click while the dialog or the selection below is running.
    if (FInClick) return;
    FInClick = true;
    if (IsCustomEntry(Index) && (FOptions & coCustomColors)) {
        TColor chosen = FColorValue;
        // If the dialog is cancelled or returns a colour already listed, chosen is just the old or
        // existing value, and SetColorValue selects it.
        if (ColorDialogHook() && ColorDialogHook()(this, chosen) && IndexOfColor(chosen) < 0) {
            QString name = FNewColorText;
            bool allow = true;
            if (OnInsertColor) OnInsertColor(this, chosen, name, allow);
            // Inserted at the dialog entry's index, so the new colour goes directly above the
            // entry. The name takes no "%d" substitution and FCustomCount is unchanged.
            if (allow) InsertColor(Index, chosen, name);
        }
        SetColorValue(chosen);
    } else if (Index >= 0 && Index < count()) {
        // Out-of-range indices, including -1, are ignored.
        SetColorValue(ItemColor(Index));
    }
    FInClick = false;
}

QString TmyJvColorComboBox::ItemText(int Index) const {
    if (IsCustomEntry(Index)) return itemText(Index);
    // The formats use the value ColorToRGB returns, not the stored item colour.
    const TColor c = ColorToRGB(ItemColor(Index));
    QString text = itemText(Index);
    // Each flag replaces the text of the one before, so HTML wins over RGB, RGB over hex, and hex
    // over the name. Example: red 255, green 128, blue 0 shows as "(255,128,0)" with coRGB and
    // "#FF8000" with coHTML.
    if (FOptions & coHex) text = QString("0x%1").arg(quint32(c), 6, 16, QChar('0'));
    if (FOptions & coRGB)
        text = QString("(%1,%2,%3)").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c));
    if (FOptions & coHTML)
        text = QString("#%1%2%3")
                   .arg(GetRValue(c), 2, 16, QChar('0'))
                   .arg(GetGValue(c), 2, 16, QChar('0'))
                   .arg(GetBValue(c), 2, 16, QChar('0'))
                   .toUpper();
    return text;
}

void TmyJvColorComboBox::DrawItem(QPainter& P, const QRect& Rect, int Index, bool Selected) const {
    P.save();
    P.fillRect(Rect, ToQColor(Selected ? FHiliteColor : FColor));
    // The swatch is narrow when any text format is on, and otherwise fills the row.
    const bool withText = FOptions & (coText | coHex | coRGB | coHTML);
    const bool custom = IsCustomEntry(Index);
    TCanvas canvas(&P);
    TFontData font;
    font.Name = "Tahoma";
    font.Size = 10;
    font.Color = Selected ? FHiliteText : clWindowText;
    canvas.SetFont(font);
    // The dialog entry shows only its text, indented 6 pixels, with no swatch.
    if (custom) {
        QRect r = Rect.adjusted(6, 0, 0, 0);
        canvas.DrawText(itemText(Index), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        P.restore();
        return;
    }
    // Example: a 100×22 row with text gives a 21×18 swatch at (2,2) with the default width, and a
    // 97×18 swatch without text.
    QRect swatch(Rect.left() + 2, Rect.top() + 2, withText ? FColorWidth : Rect.width() - 3,
                 Rect.height() - 4);
    // A grey copy offset by 2 pixels acts as the swatch's drop shadow.
    P.fillRect(swatch.translated(2, 2), QColor(128, 128, 128));
    P.fillRect(swatch, ToQColor(ItemColor(Index)));
    P.setPen(ToQColor(clBlack));
    P.setBrush(Qt::NoBrush);
    P.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (withText) {
        const QString text = ItemText(Index);
        QRect r(Rect.left() + FColorWidth + 6, Rect.top(), canvas.TextWidth(text) + 6,
                Rect.height());
        canvas.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } else {
        P.drawRect(Rect.adjusted(0, 0, -1, -1));
    }
    // A dotted rectangle in the highlight text colour marks the selected or focused item.
    if (Selected) {
        QPen pen(ToQColor(FHiliteText), 1, Qt::DotLine);
        P.setPen(pen);
        P.drawRect(Rect.adjusted(0, 0, -1, -1));
    }
    P.restore();
}

void TmyJvColorComboBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FColor));
    // The button is square up to 24 pixels; the item gets the rest of the width.
    const int arrow = std::min(height(), 24);
    // Focus stands in for selection, so the closed box uses the highlight colours while it has
    // focus.
    DrawItem(p, QRect(0, 0, width() - arrow, height()), currentIndex(), hasFocus());
    // The drop-down button.
    const QRect button(width() - arrow, 0, arrow, height());
    p.fillRect(button, ToQColor(clBtnFace));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(clBtnText));
    const QPoint c = button.center();
    // A triangle pointing down, 10 pixels wide and 6 tall, around the button centre.
    p.drawPolygon(QPolygon(
        {QPoint(c.x() - 5, c.y() - 2), QPoint(c.x() + 5, c.y() - 2), QPoint(c.x(), c.y() + 4)}));
    p.setPen(ToQColor(clBtnShadow));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
