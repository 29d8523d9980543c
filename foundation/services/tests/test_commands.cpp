// Described commands, command parameters, users in their settings sections
// and command groups.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <thread>

#include "foundation/services/commands.h"
#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "testsupport/test_support.h"

namespace {

using testsupport::ReadFileBytes;

TEST(StringCommandListTest, AddCommandKeepsTheValues) {
    // The AddCommand arguments in order are display name, command name, description, category,
    // flag, an empty string, level and handler (empty here). The returned command stays in the
    // list as item 0.
    TnewStringCommandList list;
    TstringCommand* cmd =
        list.AddCommand("Get Track Value", "GETTRACKVAL",
                        "User this to retrieve a value for the current track.  eg Value=Title",
                        "Info", false, "", -1, {});
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), cmd);
    EXPECT_EQ(cmd->Owner(), &list);
    EXPECT_EQ(cmd->DisplayName(), "Get Track Value");
    EXPECT_EQ(cmd->CommandName(), "GETTRACKVAL");
    EXPECT_EQ(cmd->Category(), "Info");
    EXPECT_EQ(cmd->Level(), -1);
    EXPECT_FALSE(cmd->Flag());
    // No argument set these two, yet both read true, so they must be defaults of a new command.
    EXPECT_TRUE(cmd->RunWithoutParams());
    EXPECT_TRUE(cmd->AskCredentials());
    // Supports gives the command's IstringCommand view, or null when it has none; the description
    // is read only through this view.
    IstringCommand* described = Supports<IstringCommand>(cmd);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->GetDisplayName(), "Get Track Value");
    EXPECT_EQ(described->GetDescription(),
              "User this to retrieve a value for the current track.  eg Value=Title");
}

// The handler has the signature the list calls: it receives the command that ran and fills the
// result through the reference.
class CommandTarget {
public:
    void Play(TstringCommand* Command, Variant& Result) {
        last = Command;
        Result = Variant(QString("played"));
    }
    TstringCommand* last = nullptr;
};

TEST(StringCommandListTest, FindAndRunIgnoreCase) {
    TnewStringCommandList list;
    CommandTarget target;
    list.AddCommand("Stop Track", "STOPTRACK", "", "Control", false, "", -1, {});
    TstringCommand* play = list.AddCommand("Play Track", "PLAYTRACK", "", "Control", false, "", -1,
                                           Method(&target, &CommandTarget::Play));
    // Lookup ignores the case of the command name; an unknown name gives null.
    EXPECT_EQ(list.FindCommand("playTrack"), play);
    EXPECT_EQ(list.FindCommand("NEXTTRACK"), nullptr);

    Variant result(7);
    // RunCommand matches the name ignoring case and passes the command it found to the handler.
    EXPECT_TRUE(list.RunCommand("PlayTrack", result));
    EXPECT_EQ(target.last, play);
    EXPECT_EQ(result.ToString(), "played");

    Variant unchanged(7);
    // An unknown name returns false and leaves the result as it was.
    EXPECT_FALSE(list.RunCommand("NEXTTRACK", unchanged));
    EXPECT_EQ(unchanged.ToInt32(), 7);
    // True means the command exists, even when there is no handler to call.
    EXPECT_TRUE(list.RunCommand("STOPTRACK", unchanged));  // no handler: nothing runs
    EXPECT_EQ(unchanged.ToInt32(), 7);
}

// A handler that waits for another thread to use the list: it would wait
// forever if the list's lock were held while the handler runs.
TEST(StringCommandListTest, HandlerRunsOutsideTheLock) {
    TnewStringCommandList list;
    bool otherThreadDone = false;
    // MethodOf binds the lambda with the list as its object. While the handler runs, the lambda
    // starts a second thread that adds a command to the same list and looks it up.
    auto handler =
        MethodOf<TstringCommand*, Variant&>(&list, nullptr, [&](TstringCommand*, Variant& Result) {
            auto other = std::async(std::launch::async, [&] {
                list.AddCommand("Next", "NEXTTRACK", "", "Control", false, "", -1, {});
                return list.FindCommand("NEXTTRACK") != nullptr;
            });
            // The 60-second cap turns a deadlock into a failed assertion instead of a hung test.
            ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready);
            otherThreadDone = other.get();
            Result = Variant(1);
        });
    list.AddCommand("Wait", "WAIT", "", "Control", false, "", -1, handler);
    Variant result;
    EXPECT_TRUE(list.RunCommand("WAIT", result));
    EXPECT_TRUE(otherThreadDone);
    // The command added from the other thread is in the list once the run returns.
    EXPECT_EQ(list.Count(), 2);
}

TEST(StringCommandListTest, ParallelRegistrationAndLookup) {
    TnewStringCommandList list;
    constexpr int kPerThread = 200;
    // Each thread adds 200 distinct names T<t>C<i>. Meanwhile it looks up one of its own earlier
    // names (i / 2) while the other thread is adding.
    auto worker = [&](int t) {
        for (int i = 0; i < kPerThread; ++i) {
            list.AddCommand("c", QString("T%1C%2").arg(t).arg(i), "", "Info", false, "", -1, {});
            list.FindCommand(QString("T%1C%2").arg(t).arg(i / 2));
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    // No registration is lost under concurrent AddCommand: 2 × 200 = 400.
    EXPECT_EQ(list.Count(), 2 * kPerThread);
    // A lowercase lookup of the last name thread 1 added, T1C199, still finds it.
    EXPECT_NE(list.FindCommand("t1c199"), nullptr);
}

TEST(StringCommandParameterListTest, GetParam) {
    TstringCommandParameterList params;
    EXPECT_EQ(params.GetParamCount(), 0);
    // With no values, the first parameter is the empty string rather than an error.
    EXPECT_EQ(params.GetFirstParam(), "");
    params.Values()->Add("one");
    params.Values()->Add("two");
    EXPECT_EQ(params.GetParamCount(), 2);
    EXPECT_EQ(params.GetFirstParam(), "one");
    EXPECT_EQ(params.GetParam(1, "x"), "two");
    // Index 5 is past the two values and -1 is below them, so both give the default back.
    EXPECT_EQ(params.GetParam(5, "x"), "x");
    EXPECT_EQ(params.GetParam(-1, "x"), "x");
}

// ---------------------------------------------------------------- users

class UserTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // Returns a section's "Key=Value" lines in file order, so tests can check both the keys and
    // their order.
    static QStringList SectionLines(const TMemIniFile& ini, const QString& section) {
        TStringList lines;
        ini.ReadSectionValues(section, lines);
        return lines.ToStringList();
    }

    QTemporaryDir dir;
};

TEST_F(UserTest, SaveOrderAndGroups) {
    TMemIniFile ini;
    // This key is set before the save and is missing from the expected lines, so SaveToIni
    // replaces the whole section.
    ini.WriteString("bob", "Stale", "erased");
    TscUser user("bob");
    user.SetPassword("s3cret =x");
    user.SetDisplayName("Bob");
    user.SetDescription("Bar staff");
    user.SetVisible(false);
    user.SetAdministrator(true);
    user.SetInheritsFrom("guest");
    user.CommandGroups()->Names()->AddStrings(QStringList({"a", "b", "c"}));
    user.SaveToIni(ini);
    // Keys are written in a fixed order, booleans as 0 or 1, and the group names joined by commas
    // into one value.
    EXPECT_EQ(
        SectionLines(ini, "bob"),
        QStringList({"Password=s3cret =x", "DisplayName=Bob", "Description=Bar staff", "Visible=0",
                     "CommandGroups=a,b,c", "Administrator=1", "InheritsFrom=guest"}));

    user.CommandGroups()->Names()->Clear();
    // A group name containing a comma is quoted on save: "Play, Stop" and x become "Play, Stop",x.
    // On load it splits back into the same two names.
    user.CommandGroups()->Names()->AddStrings(QStringList({"Play, Stop", "x"}));
    user.SaveToIni(ini);
    EXPECT_EQ(ini.ReadString("bob", "CommandGroups", ""), "\"Play, Stop\",x");

    // The section is looked up ignoring case, so a user named in capitals reads the section
    // written in lowercase.
    TscUser loaded("BOB");
    loaded.LoadFromIni(ini);
    EXPECT_EQ(loaded.Password(), "s3cret =x");
    EXPECT_EQ(loaded.DisplayName(), "Bob");
    EXPECT_EQ(loaded.Description(), "Bar staff");
    EXPECT_FALSE(loaded.Visible());
    EXPECT_TRUE(loaded.Administrator());
    EXPECT_EQ(loaded.InheritsFrom(), "guest");
    EXPECT_EQ(loaded.CommandGroups()->Names()->ToStringList(), QStringList({"Play, Stop", "x"}));
}

TEST_F(UserTest, BuiltInUserNeverReadsOrWritesAdministrator) {
    TMemIniFile ini;
    TscUser admin("admin");
    // A built-in user keeps Administrator out of the ini in both directions.
    admin.SetBuiltIn(true);
    admin.SetAdministrator(true);
    admin.SaveToIni(ini);
    EXPECT_FALSE(ini.ValueExists("admin", "Administrator"));
    // Six lines: the seven keys a normal user saves, without Administrator.
    EXPECT_EQ(SectionLines(ini, "admin").size(), 6);

    // An ini value of 0 is ignored on load, so the flag set in code stays true.
    ini.WriteString("admin", "Administrator", "0");
    admin.LoadFromIni(ini);
    EXPECT_TRUE(admin.Administrator());

    ini.WriteString("guest", "Administrator", "1");
    TscUser guest("guest");
    guest.LoadFromIni(ini);
    // A user that is not built in does read Administrator from its section.
    EXPECT_TRUE(guest.Administrator());
}

TEST_F(UserTest, LoadDefaults) {
    TMemIniFile ini;
    // The section exists and holds only an empty Description.
    ini.WriteString("ann", "Description", "");
    TscUser ann("ann");
    ann.SetPassword("kept");
    ann.SetDisplayName("Ann");
    ann.SetDescription("old");
    ann.SetVisible(false);
    ann.SetAdministrator(true);
    ann.SetInheritsFrom("root");
    ann.CommandGroups()->Names()->Add("old group");
    // Absent keys fall into two groups. Password, DisplayName and InheritsFrom keep their current
    // values, while Visible, Administrator and the command groups go back to true, false and
    // empty.
    ann.LoadFromIni(ini);
    EXPECT_EQ(ann.Password(), "kept");
    EXPECT_EQ(ann.DisplayName(), "Ann");
    EXPECT_EQ(ann.Description(), "");   // present and empty
    EXPECT_TRUE(ann.Visible());         // absent: true
    EXPECT_FALSE(ann.Administrator());  // absent: false
    EXPECT_EQ(ann.InheritsFrom(), "root");
    EXPECT_EQ(ann.CommandGroups()->Names()->Count(), 0);
}

TEST_F(UserTest, FileWithPasswordsIsPrivate) {
    // The file is created and then given a wider mode, so the test shows that saving a password
    // narrows an existing file.
    const QString file = Path("users.ini");
    {
        TMemIniFile ini(file);
        ini.WriteString("Other", "Key", "v");
        ini.UpdateFile();
    }
    ::chmod(file.toLocal8Bit().constData(), 0644);
    TMemIniFile ini(file);
    TscUser user("bob");
    user.SetPassword("pw");
    user.SaveToIni(ini);
    ini.UpdateFile();
    struct stat st {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0);
    // Once a password has been saved, only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(ReadFileBytes(file).contains("Password=pw"));
}

TEST(UserListTest, UsersAndGroups) {
    TnewStringCommandList commands;
    TmasterCommandGroups groups;
    groups.Add(new TcommandGroup("Music"));
    groups.Add(new TcommandGroup("Admin"));
    // Setting the command list on the group collection passes it on to each group already in it.
    groups.SetCommandList(&commands);
    EXPECT_EQ(groups.GetGroup(1)->CommandList(), &commands);
    EXPECT_EQ(groups.GetGroup(0)->Name(), "Music");

    TscUserList users;
    users.SetCommandList(&commands);
    TscUser* first = users.AddUser("first");
    EXPECT_EQ(first->SectionName(), "first");
    // A user added before SetCommandGroups has no master groups yet. Setting them later reaches
    // that user too, and users added afterwards get them when created.
    EXPECT_EQ(first->CommandGroups()->MasterGroups(), nullptr);
    users.SetCommandGroups(&groups);
    EXPECT_EQ(users.MasterGroups(), &groups);
    EXPECT_EQ(first->CommandGroups()->MasterGroups(), &groups);
    TscUser* second = users.AddUser("second");
    EXPECT_EQ(second->CommandGroups()->MasterGroups(), &groups);

    EXPECT_EQ(users.GetUser(1), second);
    // Indexes out of range, above or below, give null.
    EXPECT_EQ(users.GetUser(2), nullptr);
    EXPECT_EQ(users.GetUser(-1), nullptr);

    // The user's own command names: sorted, ignoring case, each once.
    first->CommandNames()->Add("STOPTRACK");
    first->CommandNames()->Add("playtrack");
    // A second spelling of the same name is not added; the spelling added first is the one kept.
    first->CommandNames()->Add("PLAYTRACK");
    EXPECT_EQ(first->CommandNames()->ToStringList(), QStringList({"playtrack", "STOPTRACK"}));

    TuserAbilityList abilities;
    // A new ability list starts empty.
    EXPECT_EQ(abilities.Count(), 0);
}

}  // namespace
