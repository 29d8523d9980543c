/*
 * A dialog lists the loader's tagger plug-ins as checkable rows, with an information box for the
 * current row and a list of the loader's enabled extensions. FormShow fills the rows from the
 * loader on every show and after each change. FShown holds the plug-ins in row order, and PluginAt
 * maps a row back to its plug-in. Checking a row sets the plug-in's enabled state, rebuilds the
 * loader's extensions and refreshes the view. FFilling marks a refill so the item signals it
 * raises are ignored, and ShowPluginDialog runs the dialog modally.
 */
#include "ui/frm_plugins.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"

TfrmPlugins::TfrmPlugins(TtaggerLoader* Loader, QWidget* Parent)
    : QDialog(Parent), FLoader(Loader ? Loader : &TaggerLoader()) {
    setObjectName("frmPlugins");
    setWindowTitle("Tag Reader Plugins");

    auto* gbPlugins = new QGroupBox("Tag Reader Plugins", this);
    gbPlugins->setObjectName("gbPlugins");
    lvPlugins = new QTreeWidget(gbPlugins);
    lvPlugins->setObjectName("lvPlugins");
    lvPlugins->setColumnCount(1);
    lvPlugins->setHeaderLabels({"Plugin"});
    lvPlugins->setRootIsDecorated(false);
    lvPlugins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPlugins->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(gbPlugins))->addWidget(lvPlugins);

    auto* gbInformation = new QGroupBox("Information", this);
    gbInformation->setObjectName("gbInformation");
    memoInfo = new QPlainTextEdit(gbInformation);
    memoInfo->setObjectName("memoInfo");
    memoInfo->setReadOnly(true);
    memoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed-pitch font keeps the padded labels of InfoLines in aligned columns.
    QFont courier("Courier New");
    courier.setStyleHint(QFont::TypeWriter);
    memoInfo->setFont(courier);
    (new QVBoxLayout(gbInformation))->addWidget(memoInfo);

    auto* pnlRight = new QWidget(this);
    pnlRight->setObjectName("pnlRight");
    auto* lblExtensions = new QLabel("Enabled Extensions", pnlRight);
    lblExtensions->setObjectName("lblExtensions");
    lbExtensions = new QListWidget(pnlRight);
    lbExtensions->setObjectName("lbExtensions");
    btnConfigure = new QPushButton("Con&figure", pnlRight);
    btnConfigure->setObjectName("btnConfigure");
    btnClose = new QPushButton("&Close", pnlRight);
    btnClose->setObjectName("btnClose");
    // Being the default button, Close is also triggered by Enter.
    btnClose->setDefault(true);  // Escape closes a dialog as well
    auto* right = new QVBoxLayout(pnlRight);
    right->addWidget(lblExtensions);
    right->addWidget(lbExtensions, 1);
    right->addWidget(btnConfigure);
    right->addWidget(btnClose);

    auto* left = new QVBoxLayout;
    left->addWidget(gbPlugins, 1);
    left->addWidget(gbInformation, 1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(pnlRight);
    resize(560, 420);

    connect(lvPlugins, &QTreeWidget::itemClicked, this, [this] { lvPluginsClick(); });
    connect(lvPlugins, &QTreeWidget::itemChanged, this, [this] {
        // setText and setCheckState in FormShow emit itemChanged; the guard keeps the refill from
        // re-entering lvPluginsClick. Keyboard toggles still arrive here.
        if (!FFilling) lvPluginsClick();
    });
    connect(lvPlugins, &QTreeWidget::currentItemChanged, this, [this] {
        if (!FFilling) ShowInfo();
    });
    connect(btnConfigure, &QPushButton::clicked, this, [this] { btnConfigureClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

TfrmPlugins::~TfrmPlugins() = default;

void TfrmPlugins::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // The list is refilled at every show, so loader changes made while the dialog was hidden
    // appear.
    FormShow();
}

TtaggerPluginPtr TfrmPlugins::PluginAt(int Index) const {
    // Out-of-range rows give nullptr, including -1 from indexOfTopLevelItem when there is no
    // current item.
    return Index >= 0 && Index < int(FShown.size()) ? FShown[size_t(Index)] : nullptr;
}

void TfrmPlugins::FormShow() {
    FFilling = true;
    std::vector<TtaggerPluginPtr> plugins;
    // Null plug-ins are dropped, so the row count can be smaller than GetCount, and rows are
    // indexed through FShown, not the loader.
    for (int i = 0; i < FLoader->GetCount(); ++i)
        if (TtaggerPluginPtr plugin = FLoader->GetPlugin(i)) plugins.push_back(std::move(plugin));
    // The same plug-ins keep their items (this also runs from the list's own
    // signals, while Qt still holds the item that changed).
    if (plugins != FShown) {
        // clear deletes the old items; this runs only when the list of plug-ins differs.
        lvPlugins->clear();
        for (size_t i = 0; i < plugins.size(); ++i) {
            auto* item = new QTreeWidgetItem(lvPlugins);
            // New rows get only their flags here; the loop below sets text and check state for
            // every row.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        FShown = std::move(plugins);
    }
    // After the step above there are exactly FShown.size() rows, so topLevelItem(i) is never null
    // here.
    for (int i = 0; i < int(FShown.size()); ++i) {
        QTreeWidgetItem* item = lvPlugins->topLevelItem(i);
        item->setText(0, FShown[size_t(i)]->Name());
        item->setCheckState(0, FShown[size_t(i)]->Enabled() ? Qt::Checked : Qt::Unchecked);
    }

    TStringList extensions;
    FLoader->GetExtensions(extensions);
    lbExtensions->clear();
    lbExtensions->addItems(extensions.ToStringList());
    FFilling = false;
}

void TfrmPlugins::lvPluginsClick() {
    bool changed = false;
    // Every row is compared, not only the clicked one, so a change made by keyboard is also
    // caught.
    for (int i = 0; i < lvPlugins->topLevelItemCount(); ++i) {
        const TtaggerPluginPtr plugin = PluginAt(i);
        const bool checked = lvPlugins->topLevelItem(i)->checkState(0) == Qt::Checked;
        // SetEnabled is called only for a row whose check differs from the plug-in's state, so a
        // plain click on the text changes nothing.
        if (plugin && checked != plugin->Enabled()) {
            plugin->SetEnabled(checked);
            changed = true;
        }
    }
    if (changed) {
        // The new state reaches the settings file at the next Unload.
        FLoader->BuildExtensions();
        FormShow();
    }
    ShowInfo();
}

QStringList TfrmPlugins::InfoLines(TtaggerPlugin& Plugin) const {
    return {
        "Description          : " + Plugin.Name(),
        "Supported File Types : " + Plugin.FileTypes(),
        "Supported Extensions : " + FLoader->GetExtensionText(Plugin),
        "Version              : " + Plugin.VersionText(),
    };
}

void TfrmPlugins::ShowInfo() {
    const TtaggerPluginPtr plugin =
        PluginAt(lvPlugins->indexOfTopLevelItem(lvPlugins->currentItem()));
    // With no current row the information box is cleared.
    memoInfo->setPlainText(plugin ? InfoLines(*plugin).join('\n') : QString());
}

void TfrmPlugins::btnConfigureClick() {
    const TtaggerPluginPtr plugin =
        PluginAt(lvPlugins->indexOfTopLevelItem(lvPlugins->currentItem()));
    // With no current row, or a plug-in without a Configure entry, the button does nothing.
    if (!plugin || !plugin->Record()->Configure) return;
    // The plug-in's lock is held for the whole Configure call; being recursive, it can be taken
    // again on this thread inside Configure.
    std::lock_guard<std::recursive_mutex> g(plugin->Lock());
    try {
        // Any exception from the plug-in is caught and logged with its file name, so it does not
        // leave the dialog.
        plugin->Record()->Configure(static_cast<QWidget*>(this));
    } catch (...) {
        LogMessage(QString("Tagger plug-in %1: error in Configure").arg(plugin->FileName()));
    }
}

void TfrmPlugins::btnCloseClick() {
    close();
}

// Declared with the loader (library/tagger_loader.h), defined here with the
// dialog it shows.
void TtaggerLoader::ShowPluginDialog(QWidget* Parent) {
    // exec blocks until the dialog closes; the stack object is then destroyed.
    TfrmPlugins dialog(this, Parent);
    dialog.exec();
}
