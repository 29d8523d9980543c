/*
 * Walks a window's object tree to list its captioned objects, each with a kind and a key. The same
 * list serves two jobs: registering design-time captions as catalogue defaults, and replacing them
 * with catalogue texts. FormCaptions puts the window's own entry first, then CollectCaptions
 * gathers what the window owns, skipping nested windows and recursing into frames with dotted
 * keys. Caption and SetCaption read and write the text by kind, and radio groups add one key per
 * entry of their "items" list. TranslateForm looks up all keys before touching any widget, then
 * applies the texts while checking for widgets deleted along the way.
 */
#include "ui/form_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/services/display_messages.h"

namespace {

// The kind picks the Qt getter and setter in Caption and SetCaption; their static_casts rely on it
// matching the class that CollectCaptions tested.
enum class TcaptionKind {
    Form,
    Action,
    Menu,
    Label,
    TabPage,
    CheckBox,
    GroupBox,
    Button,
    RadioGroup
};

// One captioned object of a form with its key.
struct TcaptionEntry {
    // Not owned; an entry is valid only while the form's tree is unchanged.
    QObject* Object;
    TcaptionKind Kind;
    QString Key;
};

// The radio group item list is read as a QStringList here, and TranslateForm writes it back.
const char* const kItemsProperty = "items";

bool IsFrame(const QObject* Object) {
    // inherits matches by meta-object class name, so only classes known to the meta-object system
    // under that name, or derived from one, count as frames.
    return Object->isWidgetType() && Object->inherits("TFrame");
}

// A window of its own; popup menus and tooltips belong to their window.
bool IsForm(const QObject* Object) {
    if (!Object->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(Object);
    if (!widget->isWindow()) return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

// Returns nullptr for a window itself and for an object with no frame or window above it;
// ComponentKey then uses the bare name.
const QObject* OwnerOf(const QObject* Object) {
    if (IsForm(Object)) return nullptr;
    for (const QObject* p = Object->parent(); p; p = p->parent())
        if (IsFrame(p) || IsForm(p)) return p;
    return nullptr;
}

QString JoinKey(const QString& OwnerKey, const QString& Name) {
    // With an empty owner key no dot is added: ("", "btnOk") gives "btnOk", and ("frmMain",
    // "btnOk") gives "frmMain.btnOk".
    return OwnerKey.isEmpty() ? Name : OwnerKey + QLatin1Char('.') + Name;
}

// A tab page's parent is the tab widget's internal QStackedWidget, whose parent is the QTabWidget.
// indexOf confirms the page really is one of its tabs, so a page of any other stacked widget is
// not taken for a tab.
QTabWidget* TabWidgetOf(const QWidget* Page) {
    auto* stack = qobject_cast<QStackedWidget*>(Page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget*>(Page)) >= 0 ? tabs : nullptr;
}

bool IsRadioGroup(const QObject* Object) {
    // The property must hold exactly a QStringList; a group box whose "items" holds another type
    // is a plain group box.
    return qobject_cast<const QGroupBox*>(Object) &&
           Object->property(kItemsProperty).metaType() == QMetaType::fromType<QStringList>();
}

QString Caption(const TcaptionEntry& E) {
    switch (E.Kind) {
        case TcaptionKind::Form:
            return static_cast<QWidget*>(E.Object)->windowTitle();
        case TcaptionKind::Action:
            return static_cast<QAction*>(E.Object)->text();
        case TcaptionKind::Menu:
            return static_cast<QMenu*>(E.Object)->title();
        case TcaptionKind::Label:
            return static_cast<QLabel*>(E.Object)->text();
        case TcaptionKind::TabPage: {
            auto* page = static_cast<QWidget*>(E.Object);
            QTabWidget* tabs = TabWidgetOf(page);
            // An empty caption results when the page is no longer inside a tab widget.
            return tabs ? tabs->tabText(tabs->indexOf(page)) : QString();
        }
        case TcaptionKind::CheckBox:
        case TcaptionKind::Button:
            return static_cast<QAbstractButton*>(E.Object)->text();
        case TcaptionKind::GroupBox:
        case TcaptionKind::RadioGroup:
            return static_cast<QGroupBox*>(E.Object)->title();
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

void SetCaption(const TcaptionEntry& E, const QString& Text) {
    switch (E.Kind) {
        case TcaptionKind::Form:
            static_cast<QWidget*>(E.Object)->setWindowTitle(Text);
            break;
        case TcaptionKind::Action:
            static_cast<QAction*>(E.Object)->setText(Text);
            break;
        case TcaptionKind::Menu:
            static_cast<QMenu*>(E.Object)->setTitle(Text);
            break;
        case TcaptionKind::Label:
            static_cast<QLabel*>(E.Object)->setText(Text);
            break;
        case TcaptionKind::TabPage: {
            auto* page = static_cast<QWidget*>(E.Object);
            // The tab index is looked up at each call because tabs can be moved, which changes a
            // page's index.
            if (QTabWidget* tabs = TabWidgetOf(page)) tabs->setTabText(tabs->indexOf(page), Text);
            break;
        }
        case TcaptionKind::CheckBox:
        case TcaptionKind::Button:
            static_cast<QAbstractButton*>(E.Object)->setText(Text);
            break;
        case TcaptionKind::GroupBox:
        case TcaptionKind::RadioGroup:
            static_cast<QGroupBox*>(E.Object)->setTitle(Text);
            break;
    }
}

// Group boxes and plain buttons take part only with a caption.
bool NeedsCaption(TcaptionKind Kind) {
    // Labels, check boxes, tab pages, actions, menus, forms and radio groups are kept even with an
    // empty caption.
    return Kind == TcaptionKind::GroupBox || Kind == TcaptionKind::Button;
}

QString ItemKey(const QString& GroupKey, int Index) {
    // For example, group key "frmMain.rgMode" and index 2 give "frmMain.rgMode.Item2".
    return GroupKey + QStringLiteral(".Item") + QString::number(Index);
}

// The objects an owner owns, in object-tree order: everything below it
// except other windows and what frames below it own.
void CollectOwned(QObject* Parent, std::vector<QObject*>& Owned) {
    // A nested window is skipped with its whole subtree. A frame is listed, but its children are
    // left to the recursive CollectCaptions on that frame.
    for (QObject* child : Parent->children()) {
        if (IsForm(child)) continue;
        Owned.push_back(child);
        if (!IsFrame(child)) CollectOwned(child, Owned);
    }
}

// The captioned objects owned by Owner (whose key is OwnerKey): first its
// actions and menus, then its widgets, frames walked in turn in path mode.
void CollectCaptions(QObject* Owner, const QString& OwnerKey, bool UsePath,
                     std::vector<TcaptionEntry>& Entries) {
    std::vector<QObject*> owned;
    CollectOwned(Owner, owned);
    // In plain mode every key is the bare objectName, so same-named objects in different places
    // share one key.
    auto keyOf = [&](const QObject* o) {
        return UsePath ? JoinKey(OwnerKey, o->objectName()) : o->objectName();
    };
    for (QObject* o : owned) {
        // An unnamed non-frame object gets no entry, but its children were still collected and are
        // handled on their own.
        if (o->objectName().isEmpty()) continue;
        if (auto* action = qobject_cast<QAction*>(o)) {
            // Separators are skipped, whether flagged as such or captioned "-".
            if (!action->isSeparator() && action->text() != QLatin1String("-"))
                Entries.push_back({o, TcaptionKind::Action, keyOf(o)});
        } else if (auto* menu = qobject_cast<QMenu*>(o)) {
            if (menu->title() != QLatin1String("-"))
                Entries.push_back({o, TcaptionKind::Menu, keyOf(o)});
        }
    }
    for (QObject* o : owned) {
        // Menus were handled in the first pass and are excluded here even though QMenu is a
        // widget. An unnamed frame is skipped before the frame test, so nothing inside it is
        // collected.
        if (o->objectName().isEmpty() || !o->isWidgetType() || qobject_cast<QMenu*>(o)) continue;
        auto* widget = static_cast<QWidget*>(o);
        if (IsFrame(o)) {
            // Frame children are keyed under the frame's path whatever UsePath is; the frame
            // itself gets no entry.
            CollectCaptions(o, JoinKey(OwnerKey, o->objectName()), true, Entries);
            continue;
        }
        std::optional<TcaptionKind> kind;
        // Order matters: a radio group is also a QGroupBox and a QCheckBox is also a
        // QAbstractButton, so the more specific class is tested first.
        if (IsRadioGroup(o))
            kind = TcaptionKind::RadioGroup;
        else if (qobject_cast<QGroupBox*>(o))
            kind = TcaptionKind::GroupBox;
        else if (qobject_cast<QCheckBox*>(o))
            kind = TcaptionKind::CheckBox;
        else if (qobject_cast<QAbstractButton*>(o))
            kind = TcaptionKind::Button;
        else if (qobject_cast<QLabel*>(o))
            kind = TcaptionKind::Label;
        else if (TabWidgetOf(widget))
            kind = TcaptionKind::TabPage;
        // Widgets of other classes, such as edits and lists, get no entry.
        if (kind) Entries.push_back({o, *kind, keyOf(o)});
    }
}

std::vector<TcaptionEntry> FormCaptions(QWidget* Form, bool UsePath) {
    std::vector<TcaptionEntry> entries;
    // A null form yields no entries, so both public routines pass an empty list to the catalogue.
    if (!Form) return entries;
    const QString formKey = Form->objectName();
    // An unnamed form gets no title entry, and its frame keys then start without a form prefix.
    if (!formKey.isEmpty()) entries.push_back({Form, TcaptionKind::Form, formKey});
    CollectCaptions(Form, formKey, UsePath, entries);
    return entries;
}

}  // namespace

void RegisterFormTexts(QWidget* Form, bool UsePath) {
    std::vector<std::pair<QString, QString>> defaults;
    for (const TcaptionEntry& e : FormCaptions(Form, UsePath)) {
        const QString caption = Caption(e);
        // Group boxes and plain buttons with an empty caption are left out.
        if (NeedsCaption(e.Kind) && caption.isEmpty()) continue;
        defaults.emplace_back(e.Key, caption);
        // Only radio groups add item keys, placed right after the group's own key.
        if (e.Kind != TcaptionKind::RadioGroup) continue;
        const QStringList items = e.Object->property(kItemsProperty).toStringList();
        for (int i = 0; i < items.size(); ++i) defaults.emplace_back(ItemKey(e.Key, i), items[i]);
    }
    AddDefaultDisplayMessages(defaults);
}

void TranslateForm(QWidget* Form, bool UsePath) {
    std::vector<TcaptionEntry> entries = FormCaptions(Form, UsePath);
    std::erase_if(entries, [](const TcaptionEntry& e) {
        return NeedsCaption(e.Kind) && Caption(e).isEmpty();
    });
    // Every key looked up in one visit; the widgets change after the
    // catalogue is released (their signals may read it again).
    std::vector<QString> keys;
    std::vector<QStringList> items(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        keys.push_back(entries[i].Key);
        if (entries[i].Kind != TcaptionKind::RadioGroup) continue;
        items[i] = entries[i].Object->property(kItemsProperty).toStringList();
        for (int j = 0; j < items[i].size(); ++j) keys.push_back(ItemKey(entries[i].Key, j));
    }
    // texts is parallel to keys: per entry, its own key, then its item keys if it is a radio
    // group. k below walks both in step.
    const std::vector<std::optional<QString>> texts = FindDisplayMessages(keys);
    // A widget's change signals may delete other widgets of the form.
    std::vector<QPointer<QObject>> alive;
    alive.reserve(entries.size());
    // A QPointer turns null when its object is destroyed, so a widget deleted by an earlier
    // SetCaption is noticed before its entry is used.
    for (const TcaptionEntry& e : entries) alive.emplace_back(e.Object);
    size_t k = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!alive[i]) {
            // A deleted entry still owns its key and item keys in texts, so k skips all of them;
            // for example, a dead radio group with 3 items skips 4 texts.
            k += 1 + size_t(items[i].size());
            continue;
        }
        // With no catalogue text, the current caption stays.
        if (const auto& text = texts[k++]) SetCaption(entries[i], *text);
        if (entries[i].Kind != TcaptionKind::RadioGroup) continue;
        QStringList& list = items[i];
        for (QString& item : list)
            if (const auto& text = texts[k++]) item = *text;
        // The list is written back only if the group survived its own title change, which may have
        // run signals.
        if (!list.isEmpty() && alive[i]) entries[i].Object->setProperty(kItemsProperty, list);
    }
}

// Builds the same key CollectCaptions gives in path mode. Each enclosing frame or window adds its
// name: button "btnOk" in frame "fraOpts" in window "frmMain" gives "frmMain.fraOpts.btnOk".
QString ComponentKey(const QObject* Component, bool UsePath) {
    if (!Component) return QString();
    if (!UsePath) return Component->objectName();
    const QObject* owner = OwnerOf(Component);
    return owner ? JoinKey(ComponentKey(owner, true), Component->objectName())
                 : Component->objectName();
}
