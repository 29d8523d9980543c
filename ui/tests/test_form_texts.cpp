// Windows registered in and translated through the display-message
// catalogue, by component name and by owner path.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "foundation/services/display_messages.h"
#include "testsupport/test_support.h"
#include "ui/form_texts.h"

// A frame: a widget that owns the widgets inside it.
class TFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A radio group: a group box with its item texts.
class TestRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
public:
    using QGroupBox::QGroupBox;
    // Reads and writes go through the items Q_PROPERTY declared above. The tests expect the
    // catalogue to key each entry by position, as ModeGroup.Item0, ModeGroup.Item1 and so on.
    QStringList items() const { return FItems; }
    void setItems(const QStringList& Value) { FItems = Value; }

private:
    QStringList FItems;
};

namespace {

using testsupport::WriteFileBytes;

// Resets the shared display-message catalogue before and after each test, so texts registered or
// loaded in one test never show up in another. The dir member holds the catalogue files that the
// tests write.
class DisplayMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDisplayMessages(); }
    void TearDown() override { ResetDisplayMessages(); }
    // The file lies inside the temporary directory, so it is removed when the fixture is
    // destroyed.
    QString Path(const QString& name) const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
};

// A small window: title, a menu with an action, a separator and a submenu,
// a label, buttons with and without caption, a check box, group boxes, a
// tab widget, a radio group and a frame with its own label.
class TestWindow : public QWidget {
public:
    // Keys come from object names, so most parts are named. Some cases are built in on purpose:
    // the separator has a name but no text, BlankButton has no caption, the label inside the group
    // box has no object name, and the frame holds its own label.
    TestWindow() {
        setObjectName("MainForm");
        setWindowTitle("Jukebox");
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        menu = bar->addMenu("&File");
        menu->setObjectName("FileMenu");
        action = new QAction("E&xit", this);
        action->setObjectName("ExitAction");
        menu->addAction(action);
        separator = menu->addSeparator();
        separator->setObjectName("Sep1");
        sub = menu->addMenu("Recent");
        sub->setObjectName("RecentMenu");

        label = new QLabel("Now playing", this);
        label->setObjectName("NowLabel");
        button = new QPushButton("Play", this);
        button->setObjectName("PlayButton");
        blank = new QPushButton(this);
        blank->setObjectName("BlankButton");
        check = new QCheckBox(this);
        check->setObjectName("ShuffleCheck");
        box = new QGroupBox("Options", this);
        box->setObjectName("OptionsBox");
        unnamed = new QLabel("no name", box);
        // The tab widget is left unnamed; the tab text is keyed by the page's name, QueuePage.
        tabs = new QTabWidget(this);
        auto* page = new QWidget;
        page->setObjectName("QueuePage");
        tabs->addTab(page, "Queue");
        radio = new TestRadioGroup("Mode", this);
        radio->setObjectName("ModeGroup");
        radio->setItems({"Audio", "Video", "Karaoke"});
        // A label inside a TFrame is keyed by its owner path, MainForm.ListFrame.CountLabel, even
        // when names are used everywhere else.
        frame = new TFrame(this);
        frame->setObjectName("ListFrame");
        frameLabel = new QLabel("Tracks", frame);
        frameLabel->setObjectName("CountLabel");
        // Every widget already has a parent when it is created; the layout only arranges the
        // top-level children, including the menu bar.
        for (QWidget* w :
             {static_cast<QWidget*>(bar), static_cast<QWidget*>(label),
              static_cast<QWidget*>(button), static_cast<QWidget*>(blank),
              static_cast<QWidget*>(check), static_cast<QWidget*>(box), static_cast<QWidget*>(tabs),
              static_cast<QWidget*>(radio), static_cast<QWidget*>(frame)})
            layout->addWidget(w);
    }

    // These pointers do not own anything. Qt's parent-child ownership deletes each one with the
    // window, and addTab reparents the page to the tab widget.
    QMenu* menu;
    QMenu* sub;
    QAction* action;
    QAction* separator;
    QLabel* label;
    QPushButton* button;
    QPushButton* blank;
    QCheckBox* check;
    QGroupBox* box;
    QLabel* unnamed;
    QTabWidget* tabs;
    TestRadioGroup* radio;
    TFrame* frame;
    QLabel* frameLabel;
};

// In name mode, a check box with no caption is still registered, with an empty text, while the
// captionless button and the separator are not. A key that is not registered reads back as "Bad
// ID: " followed by the key.
TEST_F(DisplayMessagesTest, RegisterFormTextsByName) {
    TestWindow w;
    RegisterFormTexts(&w, false);
    const struct {
        const char* key;
        const char* text;
    } registered[] = {
        {"MainForm", "Jukebox"},
        {"FileMenu", "&File"},
        {"ExitAction", "E&xit"},
        {"RecentMenu", "Recent"},
        {"NowLabel", "Now playing"},
        {"PlayButton", "Play"},
        {"ShuffleCheck", ""},
        {"OptionsBox", "Options"},
        {"QueuePage", "Queue"},
        {"ModeGroup", "Mode"},
        {"ModeGroup.Item0", "Audio"},
        {"ModeGroup.Item2", "Karaoke"},
        {"MainForm.ListFrame.CountLabel", "Tracks"},  // frames always use paths
    };
    // The key is streamed into the failure message so a mismatch shows which entry failed.
    for (const auto& r : registered) EXPECT_EQ(GetDisplayMessage(r.key), r.text) << r.key;
    for (const char* absent : {"Sep1", "BlankButton", "CountLabel", "ListFrame",
                               "ListFrame.CountLabel", "MainForm.NowLabel"})
        EXPECT_EQ(GetDisplayMessage(absent), QString("Bad ID: ") + absent) << absent;

    // Registering again keeps the first texts.
    w.label->setText("Changed");
    // After the label text changes, registering again keeps "Now playing", so existing keys are
    // never overwritten.
    RegisterFormTexts(&w, false);
    EXPECT_EQ(GetDisplayMessage("NowLabel"), "Now playing");
}

// The catalogue file is key=text lines ending in CRLF. Components with no entry keep their design
// text (RecentMenu, OptionsBox, the unnamed label). BlankButton has an entry but stays blank. Only
// the middle radio item is replaced, by its index key Item1.
TEST_F(DisplayMessagesTest, TranslateFormByName) {
    TestWindow w;
    ASSERT_TRUE(WriteFileBytes(Path("de.txt"),
                               "MainForm=Musikbox\r\n"
                               "ExitAction=&Beenden\r\n"
                               "FileMenu=&Datei\r\n"
                               "NowLabel=Es spielt\r\n"
                               "PlayButton=Abspielen\r\n"
                               "BlankButton=should stay blank\r\n"
                               "ShuffleCheck=Zufall\r\n"
                               "QueuePage=Warteschlange\r\n"
                               "ModeGroup=Modus\r\n"
                               "ModeGroup.Item1=Film\r\n"
                               "MainForm.ListFrame.CountLabel=Titel\r\n"));
    // The catalogue has to be loaded before TranslateForm for its texts to apply.
    ASSERT_TRUE(LoadDisplayMessages(Path("de.txt")));
    TranslateForm(&w, false);
    EXPECT_EQ(w.windowTitle(), "Musikbox");
    EXPECT_EQ(w.action->text(), "&Beenden");
    EXPECT_EQ(w.menu->title(), "&Datei");
    EXPECT_EQ(w.sub->title(), "Recent");  // no text: as designed
    EXPECT_EQ(w.label->text(), "Es spielt");
    EXPECT_EQ(w.button->text(), "Abspielen");
    EXPECT_EQ(w.blank->text(), "");
    EXPECT_EQ(w.check->text(), "Zufall");
    EXPECT_EQ(w.box->title(), "Options");
    EXPECT_EQ(w.tabs->tabText(0), "Warteschlange");
    EXPECT_EQ(w.radio->title(), "Modus");
    EXPECT_EQ(w.radio->items(), QStringList({"Audio", "Film", "Karaoke"}));
    EXPECT_EQ(w.frameLabel->text(), "Titel");
    EXPECT_EQ(w.unnamed->text(), "no name");
    // Translating must leave the separator a separator, even though it has a name.
    EXPECT_TRUE(w.separator->isSeparator());
}

// With nothing loaded, path-mode translation keeps every design text rather than writing "Bad ID"
// messages into the window.
TEST_F(DisplayMessagesTest, TranslateFormWithoutTextsKeepsTheDesign) {
    TestWindow w;
    TranslateForm(&w, true);
    EXPECT_EQ(w.windowTitle(), "Jukebox");
    EXPECT_EQ(w.label->text(), "Now playing");
    EXPECT_EQ(w.radio->items(), QStringList({"Audio", "Video", "Karaoke"}));
    EXPECT_EQ(w.tabs->tabText(0), "Queue");
}

// In path mode, ComponentKey joins the object names from the top window down, with dots. The
// action's owner is the window, so it becomes MainForm.ExitAction. A parentless widget gets only
// its own name.
TEST_F(DisplayMessagesTest, PathModeKeys) {
    TestWindow w;
    EXPECT_EQ(ComponentKey(w.label, false), "NowLabel");
    EXPECT_EQ(ComponentKey(w.label, true), "MainForm.NowLabel");
    EXPECT_EQ(ComponentKey(w.action, true), "MainForm.ExitAction");
    EXPECT_EQ(ComponentKey(w.frameLabel, true), "MainForm.ListFrame.CountLabel");
    EXPECT_EQ(ComponentKey(&w, true), "MainForm");
    QLabel lone;
    lone.setObjectName("Lone");
    EXPECT_EQ(ComponentKey(&lone, true), "Lone");

    RegisterFormTexts(&w, true);
    EXPECT_EQ(GetDisplayMessage("MainForm"), "Jukebox");
    EXPECT_EQ(GetDisplayMessage("MainForm.NowLabel"), "Now playing");
    EXPECT_EQ(GetDisplayMessage("MainForm.ModeGroup.Item1"), "Video");
    EXPECT_EQ(GetDisplayMessage("MainForm.ListFrame.CountLabel"), "Tracks");
    // A path-mode registration adds no plain name keys.
    EXPECT_EQ(GetDisplayMessage("NowLabel"), "Bad ID: NowLabel");

    // The file holds both kinds of key for the same label, so the mode flag chosen at translation
    // time decides which text is used.
    ASSERT_TRUE(
        WriteFileBytes(Path("p.txt"), "MainForm.NowLabel=Path text\r\nNowLabel=Name text\r\n"));
    LoadDisplayMessages(Path("p.txt"));
    TranslateForm(&w, true);
    EXPECT_EQ(w.label->text(), "Path text");
    TranslateForm(&w, false);
    EXPECT_EQ(w.label->text(), "Name text");
}

// The listener fires once for a registration that adds texts, and not at all for one that adds
// nothing new.
TEST_F(DisplayMessagesTest, RegisterFormTextsNotifiesOnce) {
    int count = 0;
    const TNotifyMethod handler = MethodOf<TObject*>(&count, nullptr, [&](TObject*) { ++count; });
    AddDisplayMessageListener(handler);
    TestWindow w;
    RegisterFormTexts(&w, false);
    EXPECT_EQ(count, 1);
    RegisterFormTexts(&w, false);  // nothing new
    EXPECT_EQ(count, 1);
    // The handler captures the local count by reference, so it is removed before the test returns.
    RemoveDisplayMessageListener(handler);
}

}  // namespace

#include "test_form_texts.moc"
