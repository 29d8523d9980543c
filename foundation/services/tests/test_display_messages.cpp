// The display-message catalogue: built-in texts, checked formatting, the
// message file, listeners and threads.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "foundation/services/display_messages.h"
#include "testsupport/test_support.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

class DisplayMessagesTest : public ::testing::Test {
protected:
    // The catalogue is shared by the whole process, so it is reset before and after each test to
    // keep changes from leaking between tests.
    void SetUp() override { ResetDisplayMessages(); }
    void TearDown() override { ResetDisplayMessages(); }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
};

TEST_F(DisplayMessagesTest, BuiltInTextsVerbatim) {
    const struct {
        const char* id;
        const char* text;
    } cases[] = {
        {"0001", "Random Play Enabled"},
        {"0005",
         "The track is already queued or has been played recently.  It has not been added."},
        {"0007", "Could not add track.  The queue is full."},
        {"000A", "Added %d Tracks to the Queue"},
        {"002A", "There are no credits left.<br><br>Please add more credits."},
        {"0032",
         "%d credits are required to perform the requested operation.<br><br>"
         "Please add %d more credits."},
        {"0033", "Are you sure you want to delete the selected playlist?"},
        {"0039", "You must close and restart %s for this setting change to take effect."},
        {"0106", "Video"},
        {"0117", "Add &\r\nClose"},
        {"0118", "Close"},
        {"000b", "Volume Up"},  // keys ignore case
    };
    // Lookup returns the built-in text byte for byte, with its "<br>" markup and CR LF kept; keys
    // ignore case.
    for (const auto& c : cases)
        EXPECT_EQ(GetDisplayMessage(c.id).toUtf8(), QByteArray(c.text)) << c.id;
    // An unknown key gives "Bad ID: " followed by the key as asked. 0035 is one such key even
    // though it sits among known ones.
    EXPECT_EQ(GetDisplayMessage("FFFF"), "Bad ID: FFFF");
    EXPECT_EQ(GetDisplayMessage("0035"), "Bad ID: 0035");
}

TEST_F(DisplayMessagesTest, FormatChecksTheArguments) {
    const struct {
        const char* id;
        std::vector<TVarRec> args;
        const char* expected;
    } cases[] = {
        {"000A", {}, "Bad Arg: Added %d Tracks to the Queue"},
        {"000A", {3}, "Added 3 Tracks to the Queue"},
        {"000A", {"three"}, "Bad Arg: Added %d Tracks to the Queue"},
        {"000A", {3, 4}, "Added 3 Tracks to the Queue"},
        {"000F", {1, 2}, "Received Message - w:1, l:2"},
        {"000F", {1}, "Bad Arg: Received Message - w:%d, l:%d"},
        {"0038", {"Harmolina"}, "You must restart Harmolina for the filter to take effect."},
        {"0038", {5}, "Bad Arg: You must restart %s for the filter to take effect."},
        {"0001", {}, "Random Play Enabled"},
        {"FFFF", {1}, "Bad ID: FFFF"},
    };
    // The arguments are checked against the placeholders. Too few, or one of the wrong type, gives
    // "Bad Arg: " plus the raw text; extra arguments are ignored; an unknown key gives the Bad ID
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDisplayMessage(c.id, std::span<const TVarRec>(c.args)), c.expected) << c.id;
    // In the braced list form, the two integers fill the two %d in order.
    EXPECT_EQ(FormatDisplayMessage("0032", {5, 2}),
              "5 credits are required to perform the requested operation.<br><br>"
              "Please add 2 more credits.");
}

TEST_F(DisplayMessagesTest, BreaksConvertBothWays) {
    // With true, each "<br>" is returned as CR LF; with false the stored text comes back as it is.
    EXPECT_EQ(GetDisplayMessageEx("002A", true),
              "There are no credits left.\r\n\r\nPlease add more credits.");
    EXPECT_EQ(GetDisplayMessageEx("002A", false), GetDisplayMessage("002A"));
    // With the last argument true, CR LF or a lone LF is stored as "<br>"; with false the text is
    // stored unchanged.
    AddDefaultDisplayMessage("X.Two", "line one\r\nline two", true);
    EXPECT_EQ(GetDisplayMessage("X.Two"), "line one<br>line two");
    AddDefaultDisplayMessage("X.Lf", "a\nb", true);
    EXPECT_EQ(GetDisplayMessage("X.Lf"), "a<br>b");
    AddDefaultDisplayMessage("X.Keep", "a\r\nb", false);
    EXPECT_EQ(GetDisplayMessage("X.Keep"), "a\r\nb");
    AddDefaultDisplayMessage("X.Case", "A<BR>b<Br>c", false);
    // The "<br>" match on output ignores case.
    EXPECT_EQ(GetDisplayMessageEx("X.Case", true), "A\r\nb\r\nc");
}

TEST_F(DisplayMessagesTest, DefaultsNeverOverwrite) {
    // A default for a key that already has text is ignored.
    AddDefaultDisplayMessage("000B", "Changed", false);
    EXPECT_EQ(GetDisplayMessage("000B"), "Volume Up");
    // GetOrRegister stores the given text when the key is new and returns it. Later calls, in any
    // case, return the stored text.
    EXPECT_EQ(GetOrRegisterDisplayMessage("Form.Edit.Change", "Change"), "Change");
    EXPECT_EQ(GetOrRegisterDisplayMessage("form.edit.change", "Other"), "Change");
    EXPECT_EQ(GetOrRegisterDisplayMessage("000C", "Other"), "Volume Down");
    // Reset drops registered keys and keeps only the built-in texts.
    ResetDisplayMessages();
    EXPECT_EQ(GetDisplayMessage("Form.Edit.Change"), "Bad ID: Form.Edit.Change");
}

TEST_F(DisplayMessagesTest, MessageFileOverridesOnlyItsKeys) {
    ASSERT_TRUE(WriteFileBytes(Path("messages.txt"), "000B=Louder\r\n"));
    // The file replaces only the keys it names; the others keep their current text.
    EXPECT_TRUE(LoadDisplayMessages(Path("messages.txt")));
    EXPECT_EQ(GetDisplayMessage("000B"), "Louder");
    EXPECT_EQ(GetDisplayMessage("000C"), "Volume Down");
    EXPECT_EQ(GetDisplayMessage("000A"), "Added %d Tracks to the Queue");
    // A missing file returns false and changes nothing.
    EXPECT_FALSE(LoadDisplayMessages(Path("missing.txt")));
    EXPECT_EQ(GetDisplayMessage("000B"), "Louder");
}

TEST_F(DisplayMessagesTest, MessageFileEncodingsAndBreaks) {
    // Windows-1252: "é" is one byte E9; "\n" in a text is a line break.
    ASSERT_TRUE(WriteFileBytes(Path("ansi.txt"),
                               "0001=Lecture al\xe9"
                               "atoire\r\n"
                               "\r\n"
                               "no separator\r\n"
                               "0117=Ajouter &\\nFermer\r\n"
                               "000a=%d pistes ajout\xe9"
                               "es\r\n"));
    // Blank lines and lines without "=" are skipped. Keys in the file ignore case, so 000a
    // replaces 000A.
    EXPECT_TRUE(LoadDisplayMessages(Path("ansi.txt")));
    EXPECT_EQ(GetDisplayMessage("0001"), QString::fromUtf8("Lecture aléatoire"));
    EXPECT_EQ(GetDisplayMessage("0117"), "Ajouter &\r\nFermer");
    // The loaded text still works as a format.
    EXPECT_EQ(FormatDisplayMessage("000A", {2}), QString::fromUtf8("2 pistes ajoutées"));

    ASSERT_TRUE(WriteFileBytes(Path("utf8.txt"), "0002=Zufall aus \xc3\xa4\xc3\xb6\n"));
    // The same loader also reads UTF-8 bytes correctly, so it is not tied to Windows-1252.
    EXPECT_TRUE(LoadDisplayMessages(Path("utf8.txt")));
    EXPECT_EQ(GetDisplayMessage("0002"), QString::fromUtf8("Zufall aus äö"));
}

TEST_F(DisplayMessagesTest, SaveWritesEveryTextInKeyOrder) {
    // Save writes one "key=text" line per message, sorted by key, with line breaks inside a text
    // written as "\n".
    ASSERT_TRUE(SaveDisplayMessages(Path("out.txt")));
    const QByteArray bytes = ReadFileBytes(Path("out.txt"));
    EXPECT_TRUE(bytes.startsWith("0001=Random Play Enabled\r\n0002=Random Play Disabled\r\n"));
    EXPECT_TRUE(
        bytes.contains("\r\n0033=Are you sure you want to delete the selected "
                       "playlist?\r\n0034=Toggle Play Controls\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n0117=Add &\\nClose\r\n0118=Close\r\n"));
    // Each saved line ends in CR LF, so this count is the number of texts written.
    EXPECT_EQ(bytes.count("\r\n"), 81);

    // What was saved loads back to the same texts.
    ASSERT_TRUE(WriteFileBytes(Path("edit.txt"), "0117=changed\r\n"));
    // A changed text is loaded first and then the saved file, showing that loading the save
    // restores the original.
    LoadDisplayMessages(Path("edit.txt"));
    LoadDisplayMessages(Path("out.txt"));
    EXPECT_EQ(GetDisplayMessage("0117"), "Add &\r\nClose");
    // A folder that does not exist makes the save return false.
    EXPECT_FALSE(SaveDisplayMessages(Path("no/such/folder/out.txt")));
}

class ListenerProbe {
public:
    // seen records the text at the moment of notification, showing a change is already applied
    // when listeners run.
    void Changed(TObject* Sender) {
        ++count;
        sender = Sender;
        // The catalogue is free while its listeners run.
        seen = GetDisplayMessage("000B");
    }
    int count = 0;
    TObject* sender = nullptr;
    QString seen;
};

TEST_F(DisplayMessagesTest, ListenersHearEachChangeOnce) {
    ListenerProbe probe;
    const TNotifyMethod handler = Method(&probe, &ListenerProbe::Changed);
    AddDisplayMessageListener(handler);

    NotifyDisplayMessagesChanged();
    EXPECT_EQ(probe.count, 1);
    // The sender is some non-null object; the test does not fix which one.
    EXPECT_NE(probe.sender, nullptr);

    AddDefaultDisplayMessage("000B", "exists", false);  // no change
    EXPECT_EQ(probe.count, 1);
    AddDefaultDisplayMessage("New.Key", "new", false);
    // A new key counts as a change and notifies.
    EXPECT_EQ(probe.count, 2);
    GetOrRegisterDisplayMessage("New.Key", "x");
    // Registering a key that already exists notifies nothing.
    EXPECT_EQ(probe.count, 2);

    ASSERT_TRUE(WriteFileBytes(Path("m.txt"), "000B=Louder\r\n000C=Softer\r\n"));
    LoadDisplayMessages(Path("m.txt"));
    // A file load notifies once however many keys it changes, and the listener already sees the
    // new text.
    EXPECT_EQ(probe.count, 3);
    EXPECT_EQ(probe.seen, "Louder");
    LoadDisplayMessages(Path("m.txt"));  // same texts again
    // Loading texts equal to the current ones notifies nothing.
    EXPECT_EQ(probe.count, 3);

    ResetDisplayMessages();
    // Reset notifies, and the listener sees the built-in text again.
    EXPECT_EQ(probe.count, 4);
    EXPECT_EQ(probe.seen, "Volume Up");

    RemoveDisplayMessageListener(handler);
    NotifyDisplayMessagesChanged();
    // A removed listener hears nothing.
    EXPECT_EQ(probe.count, 4);
}

TEST_F(DisplayMessagesTest, ListenerRemovedDuringAFiringIsSkipped) {
    int first = 0, second = 0;
    const TNotifyMethod secondHandler =
        MethodOf<TObject*>(&second, nullptr, [&](TObject*) { ++second; });
    // The first listener removes the second in the middle of the firing, and the second must not
    // be called in that same round.
    const TNotifyMethod firstHandler = MethodOf<TObject*>(&first, nullptr, [&](TObject*) {
        ++first;
        RemoveDisplayMessageListener(secondHandler);
    });
    AddDisplayMessageListener(firstHandler);
    AddDisplayMessageListener(secondHandler);
    NotifyDisplayMessagesChanged();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Only the first needs removing here; the first already removed the second.
    RemoveDisplayMessageListener(firstHandler);
}

TEST_F(DisplayMessagesTest, ThreadsShareTheCatalogue) {
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread registers its own keys while all threads format and read shared texts; any
        // mismatch is counted in bad.
        threads.emplace_back([t, &bad] {
            for (int i = 0; i < 300; ++i) {
                const QString key = QString("T%1.K%2").arg(t).arg(i);
                if (GetOrRegisterDisplayMessage(key, key) != key) ++bad;
                if (FormatDisplayMessage("000A", {i}) !=
                    QString("Added %1 Tracks to the Queue").arg(i))
                    ++bad;
                if (GetDisplayMessage("0118") != "Close") ++bad;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
    // The last key of the last thread is still there after all threads finished.
    EXPECT_EQ(GetDisplayMessage("T3.K299"), "T3.K299");
}

TEST_F(DisplayMessagesTest, DefaultsInOneChangeAndLookupsInOneVisit) {
    int count = 0;
    const TNotifyMethod handler = MethodOf<TObject*>(&count, nullptr, [&](TObject*) { ++count; });
    AddDisplayMessageListener(handler);
    // A batch of defaults notifies once. Within the batch the first text for a key wins ("form.a"
    // is the same key as "Form.A"), and keys that already exist keep their text.
    AddDefaultDisplayMessages(
        {{"Form.A", "first"}, {"000B", "kept"}, {"form.a", "second"}, {"Form.B", "b"}});
    EXPECT_EQ(count, 1);
    AddDefaultDisplayMessages({{"Form.A", "again"}, {"000B", "again"}});  // nothing new
    // An empty batch changes nothing and does not notify.
    AddDefaultDisplayMessages({});
    EXPECT_EQ(count, 1);
    RemoveDisplayMessageListener(handler);

    // Batch lookup returns one entry per key, in the order asked, ignoring case. Unknown keys give
    // nullopt, and so does the empty key.
    const std::vector<std::optional<QString>> texts =
        FindDisplayMessages({"form.a", "Missing", "000B", "Form.B", ""});
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], QString("first"));
    EXPECT_EQ(texts[1], std::nullopt);
    EXPECT_EQ(texts[2], QString("Volume Up"));
    EXPECT_EQ(texts[3], QString("b"));
    EXPECT_EQ(texts[4], std::nullopt);
    // An empty request gives an empty result.
    EXPECT_TRUE(FindDisplayMessages({}).empty());
}

}  // namespace
