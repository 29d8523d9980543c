/*
 * Exercises the audio-tag globals: how mouse moves, clicks, wheel, touch and key releases become
 * activity events, and how the application event filter feeds the hooks. Also covers update
 * brackets, default values and the links between the parts, font fallback, missing-file logging,
 * and two helper classes. Each GlobalsTest creates the globals in SetUp and frees them in
 * TearDown. A fake clock overrides time for the fixture's whole life.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/services/commands.h"
#include "foundation/services/qz_font_list.h"
#include "platform/virtual_keys.h"
#include "skin/new_audio_tag_globals.h"
#include "skin/skin_settings.h"

namespace {

// Counts activity and records the keys the key-press listeners hear.
struct Tobserver {
    int Activity = 0;
    std::vector<uint16_t> Keys;
    bool Handle = false;
    // Has the activity event's handler signature and counts each notice.
    void OnActivity(TObject*) { ++Activity; }
    // Key arrives by reference. With Handle set, the observer claims every key it hears.
    void OnKey(TObject*, uint16_t& Key, bool& Handled) {
        Keys.push_back(Key);
        if (Handle) Handled = true;
    }
};

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FGlobals = CreateAudioTagGlobals();
        FGlobals->ActivityEvents().Add(&FObserver, &Tobserver::OnActivity);
        FGlobals->KeyPressEvents().Add(&FObserver, &Tobserver::OnKey);
    }
    void TearDown() override { FreeAudioTagGlobals(); }

    // Moves within the hook at the fake tick.
    void Moves(int Count) {
        for (int i = 0; i < Count; ++i) FGlobals->MouseHook(TmouseHookMessage::Move);
    }

    // Shared with the override below, so Advance and SetNow move the time the globals read.
    // Declared before FOverride so it exists when the override is built.
    std::shared_ptr<TFakeClock> FClock = std::make_shared<TFakeClock>(45000.5, 5000);
    // Lives as long as the fixture, so every test in it runs on FClock.
    TClockOverride FOverride{FClock};
    TaudioTagGlobals* FGlobals = nullptr;
    Tobserver FObserver;
};

void SendMouse(QObject* Target, QEvent::Type Type) {
    // A release carries no pressed buttons; every other type keeps the left button down.
    QMouseEvent e(Type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                  Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &e);
}

bool SendKeyRelease(QObject* Target, int Key, Qt::KeyboardModifiers Mods, bool AutoRepeat = false) {
    QKeyEvent e(QEvent::KeyRelease, Key, Mods, QString(), AutoRepeat);
    QCoreApplication::sendEvent(Target, &e);
    // Reports whether the event is still accepted after delivery.
    return e.isAccepted();
}

}  // namespace

TEST_F(GlobalsTest, MovesCountOnlyWhenMoreThanTwentyFallInOneSecond) {
    // The clock does not move here, so all moves fall at one instant: 20 give no activity and the
    // 21st gives one.
    Moves(20);
    EXPECT_EQ(FObserver.Activity, 0);
    Moves(1);
    EXPECT_EQ(FObserver.Activity, 1);
    // The count starts again after an activity.
    Moves(20);
    EXPECT_EQ(FObserver.Activity, 1);

    // 21 moves spread over three seconds: each window sees at most 10.
    FClock->Advance(5000);
    for (int i = 0; i < 21; ++i) {
        FGlobals->MouseHook(TmouseHookMessage::Move);
        FClock->Advance(150);
    }
    EXPECT_EQ(FObserver.Activity, 1);

    // A window is 1000 ms from its first move: a move at +1000 still counts in it.
    FClock->Advance(5000);
    Moves(15);
    // The 15 moves open a window, and advancing exactly 1000 ms keeps the next 6 inside it, making
    // 21.
    FClock->Advance(1000);
    Moves(6);
    EXPECT_EQ(FObserver.Activity, 2);
}

TEST_F(GlobalsTest, ClicksAndKeyReleasesAreActivityAtOnce) {
    // Any mouse message other than a move is activity at once.
    FGlobals->MouseHook(TmouseHookMessage::Other);
    EXPECT_EQ(FObserver.Activity, 1);
    // The key reaches the listeners; the hook returns false until a listener handles the key.
    EXPECT_FALSE(FGlobals->KeyboardHook(VK_NUMPAD8));
    EXPECT_EQ(FObserver.Activity, 2);
    ASSERT_EQ(FObserver.Keys.size(), 1u);
    EXPECT_EQ(FObserver.Keys[0], VK_NUMPAD8);
    FObserver.Handle = true;
    EXPECT_TRUE(FGlobals->KeyboardHook('A'));
}

TEST_F(GlobalsTest, TheApplicationFilterFeedsTheHooks) {
    ASSERT_TRUE(FGlobals->HooksInstalled());
    QWindow window;
    QObject plain;

    // Events reach a window before any widget: only those are counted.
    SendMouse(&plain, QEvent::MouseButtonPress);
    EXPECT_EQ(FObserver.Activity, 0);
    SendMouse(&window, QEvent::MouseButtonPress);
    EXPECT_EQ(FObserver.Activity, 1);
    SendMouse(&window, QEvent::MouseButtonRelease);
    EXPECT_EQ(FObserver.Activity, 2);
    {
        // One vertical wheel step of 120 counts as one activity.
        QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &wheel);
    }
    EXPECT_EQ(FObserver.Activity, 3);
    // 21 moves with the clock standing still fall in one window and add one activity.
    for (int i = 0; i < 21; ++i) SendMouse(&window, QEvent::MouseMove);
    EXPECT_EQ(FObserver.Activity, 4);

    // Touch counts as activity.
    {
        QTouchEvent begin(QEvent::TouchBegin);
        QCoreApplication::sendEvent(&window, &begin);
    }
    EXPECT_EQ(FObserver.Activity, 5);

    // Keys: presses pass untouched; releases are activity and reach the
    // listeners as hook keys.
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::KeypadModifier);
        QCoreApplication::sendEvent(&window, &press);
    }
    EXPECT_EQ(FObserver.Activity, 5);
    EXPECT_TRUE(FObserver.Keys.empty());
    // Keypad Up is heard as VK_NUMPAD8 and plain Up as VK_UP. The auto-repeat release adds neither
    // a key nor activity, so activity goes from 5 to 7 with two keys.
    SendKeyRelease(&window, Qt::Key_Up, Qt::KeypadModifier);
    SendKeyRelease(&window, Qt::Key_Up, Qt::NoModifier);
    SendKeyRelease(&window, Qt::Key_Up, Qt::NoModifier, true);  // auto-repeat
    EXPECT_EQ(FObserver.Activity, 7);
    EXPECT_EQ(FObserver.Keys, (std::vector<uint16_t>{VK_NUMPAD8, VK_UP}));

    // The hooks go with the globals.
    FreeAudioTagGlobals();
    FGlobals = nullptr;
    SendMouse(&window, QEvent::MouseButtonPress);
    EXPECT_EQ(FObserver.Activity, 7);
}

TEST_F(GlobalsTest, AHandledKeyIsSwallowed) {
    struct Tcatcher : QObject {
        int Released = 0;
        // Returning false lets the event go on; only releases that got past the application filter
        // are counted here.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyRelease) ++Released;
            return false;
        }
    };
    QWindow window;
    Tcatcher catcher;
    window.installEventFilter(&catcher);
    SendKeyRelease(&window, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(catcher.Released, 1);
    FObserver.Handle = true;
    // With the observer handling keys, the release never reaches the window's own filter, yet the
    // listener still heard it.
    SendKeyRelease(&window, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(catcher.Released, 1);
    EXPECT_EQ(FObserver.Keys.size(), 2u);
}

TEST_F(GlobalsTest, CreationDefaultsAndLinks) {
    // A second Create returns the existing instance.
    EXPECT_EQ(GetAudioTagGlobals(), FGlobals);
    EXPECT_EQ(CreateAudioTagGlobals(), FGlobals);
    EXPECT_EQ(FGlobals->Name(), "AudioTagGlobals");
    EXPECT_EQ(FGlobals->ButtonHeight(), 54);
    EXPECT_EQ(FGlobals->FlashInterval(), 125);
    EXPECT_EQ(FGlobals->FlashDuration(), 2000);
    EXPECT_EQ(FGlobals->FlashColor(), 0);
    EXPECT_EQ(FGlobals->PictureContainer(), nullptr);
    const TnewMediaDisplayOptions& o = FGlobals->DisplayOptions();
    EXPECT_EQ(o.TextOffset, 4);
    EXPECT_EQ(o.SelectionColor, clHighlight);
    EXPECT_EQ(o.SelectedTextColor, clHighlightText);
    EXPECT_EQ(o.ShadeAlpha, 64);
    EXPECT_EQ(o.SelectionAlpha, 192);
    EXPECT_EQ(o.ItemHeight, 48);
    EXPECT_EQ(o.CornerRadius, 3);
    EXPECT_TRUE(o.ExtraFlagA);
    EXPECT_FALSE(o.ExtraFlagB);
    EXPECT_EQ(o.ExtraValue, 0);
    EXPECT_TRUE(o.TextPrefix.isEmpty());
    EXPECT_FALSE(o.Flat || o.NoIndent || o.CenterVertically);
    // Commands, Users and MasterGroups point at one another within the same globals.
    EXPECT_EQ(FGlobals->Commands().Users(), &FGlobals->Users());
    EXPECT_EQ(FGlobals->Users().CommandList(), &FGlobals->Commands());
    EXPECT_EQ(FGlobals->Users().MasterGroups(), &FGlobals->MasterGroups());
    EXPECT_EQ(FGlobals->MasterGroups().CommandList(), &FGlobals->Commands());
    // The application folder is the executable's directory with a trailing slash.
    EXPECT_EQ(FGlobals->AppFolders().BaseFolder(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_TRUE(FGlobals->DataFolders().BaseFolder().endsWith("/harmolina/"));
}

TEST_F(GlobalsTest, AnUpdateBracketTellsTheWindowsOnce) {
    Tobserver skin;
    FGlobals->ChangeEvents()->Add(&skin, &Tobserver::OnActivity);
    FGlobals->BeginUpdate();
    // Two changes inside one BeginUpdate/EndUpdate bracket produce a single change notice, sent at
    // EndUpdate.
    FGlobals->SetButtonHeight(60);
    FGlobals->SetFlashInterval(200);
    EXPECT_EQ(skin.Activity, 0);
    FGlobals->EndUpdate();
    EXPECT_EQ(skin.Activity, 1);
}

TEST_F(GlobalsTest, GetFontFallsBackToDefault) {
    // The skin's lists at first (the skin has no fonts here).
    EXPECT_EQ(FGlobals->DisplayOptions().FontList, GetSkinSettings().FontList());
    EXPECT_EQ(FGlobals->DisplayOptions().FormatStrings, GetSkinSettings().FormatStrings());
    EXPECT_EQ(FGlobals->DisplayOptions().FormatStrings2, GetSkinSettings().FormatStrings());
    // The skin's font list has nothing, so no font is found.
    EXPECT_EQ(FGlobals->GetFont("title"), nullptr);
    TqzFontList fonts;
    FGlobals->DisplayOptions().FontList = &fonts;
    // A list holding neither the name nor "default" still gives null.
    EXPECT_EQ(FGlobals->GetFont("title"), nullptr);
    fonts.SetFontValues("default", "Arial", {}, 10, clBlack);
    fonts.SetFontValues("title", "Tahoma", {}, 14, clRed);
    ASSERT_NE(FGlobals->GetFont("title"), nullptr);
    EXPECT_EQ(FGlobals->GetFont("title")->Size, 14);
    ASSERT_NE(FGlobals->GetFont("missing"), nullptr);
    // An unknown name falls back to the "default" entry (size 10).
    EXPECT_EQ(FGlobals->GetFont("missing")->Size, 10);
    // Reset so the globals do not keep a pointer to the local list after it goes.
    FGlobals->DisplayOptions().FontList = nullptr;
}

TEST_F(GlobalsTest, MissingFilesGoToOneLogPerRun) {
    QTemporaryDir dir;
    FGlobals->DataFolders().SetBaseFolder(dir.path());
    // The log file's name takes the date and the minute of the first entry.
    FClock->SetNow(EncodeDate(2024, 3, 9) + EncodeTime(21, 7, 30, 0));
    FGlobals->LogMissingFile(nullptr, "a.mp3: not found");
    // Five minutes later the same file is appended to, and no second log appears.
    FClock->Advance(5 * 60 * 1000);
    FGlobals->LogMissingFile(nullptr, "b.mp3: not found");
    const QStringList logs = QDir(dir.path() + "/Logs").entryList(QDir::Files);
    ASSERT_EQ(logs, QStringList{"MissingFiles_20240309_2107.log"});
    QFile f(dir.path() + "/Logs/" + logs[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Each entry ends in CRLF, so two entries give two line ends, and no memory line is written.
    EXPECT_EQ(text.count("\r\n"), 2);
    EXPECT_TRUE(text.contains("a.mp3: not found"));
    EXPECT_TRUE(text.contains("b.mp3: not found"));
    EXPECT_FALSE(text.contains("Mem:"));
}

TEST(FolderManager, FoldersAreMadeOnDemand) {
    QTemporaryDir dir;
    TfolderManager m;
    m.SetBaseFolder(dir.path());
    // The base folder gains a trailing slash, and no subfolder exists until one is asked for.
    EXPECT_EQ(m.BaseFolder(), dir.path() + "/");
    EXPECT_FALSE(QDir(dir.path() + "/Logs").exists());
    // GetFolder creates nested folders in one call.
    EXPECT_EQ(m.GetFolder("Logs/Old"), dir.path() + "/Logs/Old/");
    EXPECT_TRUE(QDir(dir.path() + "/Logs/Old").exists());
    EXPECT_EQ(m.GetFilePath("Logs", "x.log"), dir.path() + "/Logs/x.log");
}

TEST(MediaDisplayOptions, AssignCopiesEveryFieldAndSharesTheLists) {
    TqzFontList fonts;
    TnewMediaDisplayOptions a, b;
    EXPECT_EQ(b.ItemHeight, 0);
    EXPECT_EQ(b.FontList, nullptr);
    a.FontList = &fonts;
    a.TextOffset = 7;
    a.SelectionColor = clRed;
    a.SelectedTextColor = clWhite;
    a.ShadeAlpha = 10;
    a.SelectionAlpha = 20;
    a.ItemHeight = 33;
    a.CornerRadius = 5;
    a.TextPrefix = "<b>";
    a.CenterVertically = true;
    a.NoIndent = true;
    a.ExtraFlagA = true;
    a.ExtraFlagB = true;
    a.ExtraValue = 9;
    a.Flat = true;
    // Assign copies the FontList pointer, so both options share the one list.
    b.Assign(a);
    EXPECT_EQ(b.FontList, &fonts);
    EXPECT_EQ(b.TextOffset, 7);
    EXPECT_EQ(b.SelectionColor, clRed);
    EXPECT_EQ(b.SelectedTextColor, clWhite);
    EXPECT_EQ(b.ShadeAlpha, 10);
    EXPECT_EQ(b.SelectionAlpha, 20);
    EXPECT_EQ(b.ItemHeight, 33);
    EXPECT_EQ(b.CornerRadius, 5);
    EXPECT_EQ(b.TextPrefix, "<b>");
    EXPECT_TRUE(b.CenterVertically && b.NoIndent && b.ExtraFlagA && b.ExtraFlagB && b.Flat);
    EXPECT_EQ(b.ExtraValue, 9);
}
