/*
 * Holds the command catalogue, the users and their command groups. TnewStringCommandList owns its
 * commands and serialises registration and lookup with a re-entrant lock. RunCommand copies a
 * command's handler under that lock and calls it only after the lock is released. Users carry
 * group names that refer to the master groups, and the lists pass their command list or master
 * groups down to each member they hold. Users read and write their fields through one named
 * settings section.
 */
#include "foundation/services/commands.h"

#include <mutex>

#include "foundation/formats/ini_files.h"
#include "foundation/formats/my_csv.h"
#include "foundation/runtime/sysutils.h"

namespace {
// Sorted, ignoring case, each name once.
std::unique_ptr<TStringList> NewNameList() {
    auto list = std::make_unique<TStringList>();
    // The duplicate policy applies to the sorted list: adding a name already present (ignoring
    // case) leaves the list unchanged.
    list->SetDuplicates(dupIgnore);
    list->SetSorted(true);
    return list;
}

// These are the key names of a user's settings section, shared by LoadFromIni and SaveToIni.
const QString kPassword = QStringLiteral("Password");
const QString kVisible = QStringLiteral("Visible");
const QString kDisplayName = QStringLiteral("DisplayName");
const QString kDescription = QStringLiteral("Description");
const QString kCommandGroups = QStringLiteral("CommandGroups");
const QString kAdministrator = QStringLiteral("Administrator");
const QString kInheritsFrom = QStringLiteral("InheritsFrom");
}  // namespace

// ---------------------------------------------------------------- parameters

TstringCommandParameterList::TstringCommandParameterList()
    : TqzObjectList(true), FValues(std::make_unique<TStringList>()) {}

TstringCommandParameterList::~TstringCommandParameterList() = default;

QString TstringCommandParameterList::GetParam(int Index, const QString& Default) const {
    // With two values, index 1 gives the second line, while index 2 or −1 gives Default.
    return Index >= 0 && Index < FValues->Count() ? FValues->Strings(Index) : Default;
}

// ---------------------------------------------------------------- commands

TstringCommand::TstringCommand(TnewStringCommandList* Owner, const QString& DisplayName,
                               const QString& CommandName, const QString& Description,
                               const QString& Category, bool Flag, const QString& ParamText,
                               int32_t Level, TstringCommandHandler Handler)
    : FDescription(Description),
      FCommandName(CommandName),
      FDisplayName(DisplayName),
      FHandler(std::move(Handler)),
      FLevel(Level),
      FParameters(std::make_unique<TstringCommandParameterList>()),
      FParamText(ParamText),
      FFlag(Flag),
      FOwner(Owner),
      FCategory(Category) {}

TstringCommand::~TstringCommand() = default;

TnewStringCommandList::TnewStringCommandList()
    : TqzObjectList(true),
      FCommandEvents(std::make_unique<TstringCommandEventList>()),
      FLock(std::make_unique<TlockObject>()) {}

TnewStringCommandList::~TnewStringCommandList() {
    // Clear runs under the lock, so it waits for any thread that is in the middle of a lookup. The
    // event list is freed only after the commands are gone.
    std::lock_guard<TlockObject> guard(*FLock);
    Clear();
    FCommandEvents.reset();
}

TstringCommand* TnewStringCommandList::AddCommand(const QString& DisplayName,
                                                  const QString& CommandName,
                                                  const QString& Description,
                                                  const QString& Category, bool Flag,
                                                  const QString& ParamText, int32_t Level,
                                                  TstringCommandHandler Handler) {
    // The command is built before the lock is taken. The unique_ptr owns it until release, after
    // which the list owns it.
    auto command =
        std::make_unique<TstringCommand>(this, DisplayName, CommandName, Description, Category,
                                         Flag, ParamText, Level, std::move(Handler));
    std::lock_guard<TlockObject> guard(*FLock);
    TstringCommand* added = command.release();
    Add(added);
    return added;
}

TstringCommand* TnewStringCommandList::FindCommand(const QString& CommandName) const {
    std::lock_guard<TlockObject> guard(*FLock);
    // This is a linear scan, and the first match wins. If two commands share a name that differs
    // only in case, the earlier-added one is always found. The nested lock taken by RunCommand is
    // fine because the lock is re-entrant.
    for (TObject* item : ItemArray()) {
        auto* command = static_cast<TstringCommand*>(item);
        if (SameText(command->CommandName(), CommandName)) return command;
    }
    return nullptr;
}

bool TnewStringCommandList::RunCommand(const QString& CommandName, Variant& Result) {
    TstringCommand* command = nullptr;
    TstringCommandHandler handler;
    {
        std::lock_guard<TlockObject> guard(*FLock);
        command = FindCommand(CommandName);
        if (!command) return false;
        // The handler is copied so the call after unlocking does not read the command's field
        // outside the lock. Because the handler runs unlocked, it may itself register or run
        // commands without blocking other threads.
        handler = command->Handler();
    }
    if (handler) handler(command, Result);
    // The result is true for any command that was found, including one with no handler.
    return true;
}

// ---------------------------------------------------------------- groups

TuserCommandList::TuserCommandList() : FCommandNames(NewNameList()) {}

TuserCommandList::~TuserCommandList() = default;

TcommandGroup::TcommandGroup(const QString& Name)
    : TqzNamedObject(Name), FCommandNames(NewNameList()) {}

TcommandGroup::~TcommandGroup() = default;

void TmasterCommandGroups::SetCommandList(TnewStringCommandList* List) {
    FCommandList = List;
    // Only groups present at this call receive the list.
    for (int i = 0; i < Count(); ++i)
        if (TcommandGroup* group = GetGroup(i)) group->SetCommandList(List);
}

TuserCommandGroups::TuserCommandGroups() : FNames(std::make_unique<TStringList>()) {}

TuserCommandGroups::~TuserCommandGroups() = default;

// ---------------------------------------------------------------- users

TscUser::TscUser(const QString& SectionName)
    : FSectionName(SectionName), FCommandGroups(std::make_unique<TuserCommandGroups>()) {}

TscUser::~TscUser() = default;

void TscUser::LoadFromIni(const TMemIniFile& Ini) {
    const QString& s = FSectionName;
    FPassword = Ini.ReadString(s, kPassword, FPassword);
    // Visible falls back to true and Administrator to false when their keys are absent. The string
    // fields instead keep their current value.
    FVisible = Ini.ReadBool(s, kVisible, true);
    FDisplayName = Ini.ReadString(s, kDisplayName, FDisplayName);
    FDescription = Ini.ReadString(s, kDescription, FDescription);
    SplitCSVText(Ini.ReadString(s, kCommandGroups, QString()), *FCommandGroups->Names());
    // For a built-in user, the administrator flag already in memory is kept.
    if (!FBuiltIn) FAdministrator = Ini.ReadBool(s, kAdministrator, false);
    FInheritsFrom = Ini.ReadString(s, kInheritsFrom, FInheritsFrom);
}

void TscUser::SaveToIni(TMemIniFile& Ini) const {
    const QString& s = FSectionName;
    // The file is made private before any value is written, so the password never lands in a file
    // that is not private.
    Ini.SetPrivateFile(true);
    // Erasing first removes keys this save does not write, such as Administrator for a built-in
    // user, and any stale lines.
    Ini.EraseSection(s);
    Ini.WriteString(s, kPassword, FPassword);
    Ini.WriteString(s, kDisplayName, FDisplayName);
    Ini.WriteString(s, kDescription, FDescription);
    Ini.WriteBool(s, kVisible, FVisible);
    Ini.WriteString(s, kCommandGroups, JoinCSVText(*FCommandGroups->Names()));
    if (!FBuiltIn) Ini.WriteBool(s, kAdministrator, FAdministrator);
    Ini.WriteString(s, kInheritsFrom, FInheritsFrom);
}

// The default factory makes plain TscUser objects. SetItemClass replaces it with another factory.
TscUserList::TscUserList() : TqzObjectList(true), FItemClass([] { return new TscUser(); }) {}

void TscUserList::SetCommandGroups(TmasterCommandGroups* Groups) {
    FMasterGroups = Groups;
    for (int i = 0; i < Count(); ++i)
        if (TscUser* user = GetUser(i)) user->CommandGroups()->SetMasterGroups(Groups);
}

TscUser* TscUserList::GetUser(int Index) const {
    return Index >= 0 && Index < Count() ? ItemAs<TscUser>(Index) : nullptr;
}

TscUser* TscUserList::AddUser(const QString& SectionName) {
    // An empty factory, or one that returns nullptr, falls back to a plain TscUser.
    TscUser* user = FItemClass ? FItemClass() : nullptr;
    if (!user) user = new TscUser();
    user->SetSectionName(SectionName);
    // A new user gets the same master groups that SetCommandGroups gave to the existing users.
    user->CommandGroups()->SetMasterGroups(FMasterGroups);
    Add(user);
    return user;
}
