#pragma once
// TfrmPlugins: the dialog of the tagger plug-ins — which are loaded, which
// are enabled (check boxes), what each reads, and the enabled extensions;
// "Configure" opens a plug-in's own settings.
#include <QDialog>
#include <memory>
#include <vector>

#include "library/tagger_loader.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TfrmPlugins : public QDialog {
public:
    // Works on Loader, or on the program's loader when it is nullptr.
    explicit TfrmPlugins(TtaggerLoader* Loader = nullptr, QWidget* Parent = nullptr);
    ~TfrmPlugins() override;

    TtaggerLoader* Loader() const { return FLoader; }

    // Refills the plug-in list (one checked item per enabled plug-in, in name
    // order) and the extension list.
    void FormShow();
    // Applies changed check boxes (enabling or disabling plug-ins and
    // rebuilding the extension table), then shows the selected plug-in's
    // information.
    void lvPluginsClick();
    // The selected plug-in's own settings, over this dialog.
    void btnConfigureClick();
    void btnCloseClick();

    // The plug-in shown by list item Index, nullptr out of range.
    TtaggerPluginPtr PluginAt(int Index) const;
    // The information lines of a plug-in.
    QStringList InfoLines(TtaggerPlugin& Plugin) const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ShowInfo();

    TtaggerLoader* FLoader;
    std::vector<TtaggerPluginPtr> FShown;
    bool FFilling = false;
    QTreeWidget* lvPlugins;
    QPlainTextEdit* memoInfo;
    QListWidget* lbExtensions;
    QPushButton* btnConfigure;
    QPushButton* btnClose;
};
