// The dialog of the tagger plug-ins against the test plug-ins built for the
// library's tests: the list, enabling and disabling, information, the
// plug-in's own settings, and the loader's modal dialog.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "library/tagger_loader.h"
#include "platform/dialog_service.h"
#include "ui/frm_plugins.h"

namespace {

// The folder of prebuilt test plug-ins, supplied by the build as a macro.
const QString kPlugins = HM_FAKE_PLUGIN_DIR;

// How many times each entry point of a fake plug-in was called, as reported by the plug-in itself.
struct Counters {
    int Reads = 0, Configures = 0, Inits = 0, Dones = 0;
};

// The call counts of a loaded test plug-in.
Counters CountersOf(const QString& LibraryFile) {
    Counters c;
    // RTLD_NOLOAD only finds a library the loader already holds and never loads a new copy. If the
    // library is not loaded, or the symbol is missing, the result is all zeros. dlclose releases
    // the reference this dlopen added.
    void* handle = dlopen(QFile::encodeName(LibraryFile).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return c;
    auto counters =
        reinterpret_cast<void (*)(int*, int*, int*, int*)>(dlsym(handle, "FakeTaggerCounters"));
    if (counters) counters(&c.Reads, &c.Configures, &c.Inits, &c.Dones);
    dlclose(handle);
    return c;
}

// A plug-in folder, a settings folder and a media folder, with the test
// plug-ins copied in.
class LoaderTest : public ::testing::Test {
protected:
    // Creates the plug-in, settings and media folders and installs a recording dialog service. The
    // previous service is kept so TearDown can restore it.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* d : {"plugins", "settings", "media"}) QDir(root.path()).mkpath(d);
        previousDialogs = SetDialogService(&dialogs);
    }
    void TearDown() override { SetDialogService(previousDialogs); }

    QString PluginFile(const QString& Name) const { return root.filePath("plugins/" + Name); }
    QString Media(const QString& Name) const { return root.filePath("media/" + Name); }
    void Install(const QString& Built) {
        ASSERT_TRUE(QFile::copy(kPlugins + "/" + Built, PluginFile(Built))) << Built.toStdString();
    }
    // Three plug-ins with 5 extensions in all: fake; mp3 and mp4; mp4 and ogg.
    void InstallAudioPlugins() {
        Install("TAG_fake.so");
        Install("tag_other.so");  // "Alpha": mp3, mp4
        Install("TAG_Beta.so");   // "Beta": mp4, ogg
    }
    // The caller owns the loader. In the tests it is declared before the dialog, so it outlives
    // the dialog that points to it.
    std::unique_ptr<TtaggerLoader> MakeLoader() {
        auto loader = std::make_unique<TtaggerLoader>();
        loader->SetSettingsFolder(root.filePath("settings"));
        loader->SetSupportLevel(1);
        loader->SetMediaSupportLevel(1);
        loader->SetPluginFolder(root.filePath("plugins"));
        return loader;
    }

    QTemporaryDir root;
    TrecordingDialogService dialogs;
    IdialogService* previousDialogs = nullptr;
};

// The list has 3 rows with Alpha first, and row 2 is Fake. The extension list keeps duplicates: 2
// + 2 + 1 = 5, with mp4 listed twice.
TEST_F(LoaderTest, PluginDialog) {
    InstallAudioPlugins();
    auto loader = MakeLoader();
    TfrmPlugins dialog(loader.get());
    EXPECT_EQ(dialog.objectName(), "frmPlugins");
    EXPECT_EQ(dialog.windowTitle(), "Tag Reader Plugins");
    auto* list = dialog.findChild<QTreeWidget*>("lvPlugins");
    auto* memo = dialog.findChild<QPlainTextEdit*>("memoInfo");
    auto* extensions = dialog.findChild<QListWidget*>("lbExtensions");
    auto* configure = dialog.findChild<QPushButton*>("btnConfigure");
    auto* close = dialog.findChild<QPushButton*>("btnClose");
    ASSERT_TRUE(list && memo && extensions && configure && close);
    EXPECT_EQ(configure->text(), "Con&figure");
    EXPECT_EQ(close->text(), "&Close");
    EXPECT_TRUE(close->isDefault());
    EXPECT_EQ(list->headerItem()->text(0), "Plugin");
    EXPECT_TRUE(memo->isReadOnly());

    dialog.show();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(extensions->count(), 5);

    // Changing the current item does not refresh the memo here; lvPluginsClick is called to do
    // that.
    list->setCurrentItem(list->topLevelItem(2));
    dialog.lvPluginsClick();
    EXPECT_EQ(memo->toPlainText(),
              "Description          : Fake\n"
              "Supported File Types : Fake Files\n"
              "Supported Extensions : fake\n"
              "Version              : 1.2");

    // Unchecking disables the plug-in at once and keeps the selection.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(loader->GetPlugin(0)->Enabled());
    EXPECT_FALSE(loader->FindRecord(Media("a.mp3")));
    EXPECT_EQ(extensions->count(), 3);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // Configure acts on the current row, Fake. The plug-in receives the dialog as its parent,
    // which is read back through its exported FakeTaggerLastParent.
    configure->click();
    EXPECT_EQ(CountersOf(PluginFile("TAG_fake.so")).Configures, 1);
    void* handle =
        dlopen(QFile::encodeName(PluginFile("TAG_fake.so")).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(handle);
    auto lastParent = reinterpret_cast<void* (*)()>(dlsym(handle, "FakeTaggerLastParent"));
    EXPECT_EQ(lastParent(), static_cast<QWidget*>(&dialog));
    dlclose(handle);

    // With no current item, the memo is cleared.
    list->setCurrentItem(nullptr);
    dialog.lvPluginsClick();
    EXPECT_EQ(memo->toPlainText(), "");
    close->click();
    EXPECT_FALSE(dialog.isVisible());
}

// ShowPluginDialog blocks in a modal loop parented to the given widget, and returns after Close
// with no modal widget left.
TEST_F(LoaderTest, ShowPluginDialogIsModalOnTheLoader) {
    InstallAudioPlugins();
    auto loader = MakeLoader();
    QWidget parent;
    int listed = -1;
    QWidget* dialogParent = nullptr;
    TtaggerLoader* dialogLoader = nullptr;
    // Closes the dialog once it is up (the timers die with the parent).
    std::function<void()> closeWhenShown = [&] {
        auto* dialog = dynamic_cast<TfrmPlugins*>(QApplication::activeModalWidget());
        // Until the dialog is up, the function schedules itself again every 10 ms; it reaches
        // itself through the reference capture.
        if (!dialog) return QTimer::singleShot(10, &parent, closeWhenShown);
        dialogParent = dialog->parentWidget();
        dialogLoader = dialog->Loader();
        listed = dialog->findChild<QTreeWidget*>("lvPlugins")->topLevelItemCount();
        dialog->findChild<QPushButton*>("btnClose")->click();
    };
    QTimer::singleShot(0, &parent, closeWhenShown);
    loader->ShowPluginDialog(&parent);
    EXPECT_EQ(dialogParent, &parent);
    EXPECT_EQ(dialogLoader, loader.get());
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
