#pragma once
// Described commands (operations that remote control, scripts and the
// automation server run by name), the users of the remote interfaces with
// their command groups, and the abilities a user may be given.
//
// The command list is shared between the GUI thread, which registers
// commands, and worker threads, which look them up and run them: lookups
// and registrations take the list's Lock; a handler always runs after the
// lock has been released.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/objects/event_lists.h"
#include "foundation/objects/qz_classes.h"
#include "foundation/lists/qz_object_list.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/variant.h"

class TMemIniFile;
class TnewStringCommandList;
class TscUserList;
class TmasterCommandGroups;
class TstringCommand;

struct IstringCommand : virtual IInterface {
    static constexpr const char* IID = "{0BFA828A-F3F1-46FC-BA42-262FFA7358C4}";
    virtual QString GetDisplayName() = 0;
    virtual QString GetDescription() = 0;
};

// Runs a command: (Command, var Result).
using TstringCommandHandler = TMethod<TstringCommand*, Variant&>;

// The parameters of the command being run: named parameter objects (owned)
// and the positional values, one per line.
class TstringCommandParameterList : public TqzObjectList {
public:
    TstringCommandParameterList();
    ~TstringCommandParameterList() override;

    TStringList* Values() const { return FValues.get(); }
    int GetParamCount() const { return FValues->Count(); }
    // Line Index of Values, Default outside 0..Count-1.
    QString GetParam(int Index, const QString& Default) const;
    QString GetFirstParam() const { return GetParam(0, QString()); }

private:
    std::unique_ptr<TStringList> FValues;
};

class TstringCommand : public TnorefInterfacedObject, public virtual IstringCommand {
public:
    TstringCommand(TnewStringCommandList* Owner, const QString& DisplayName,
                   const QString& CommandName, const QString& Description, const QString& Category,
                   bool Flag, const QString& ParamText, int32_t Level,
                   TstringCommandHandler Handler);
    ~TstringCommand() override;

    const QString& Description() const { return FDescription; }
    // Upper case by convention (PLAYTRACK).
    const QString& CommandName() const { return FCommandName; }
    const QString& DisplayName() const { return FDisplayName; }
    const TstringCommandHandler& Handler() const { return FHandler; }
    int32_t Level() const { return FLevel; }
    TstringCommandParameterList* Parameters() const { return FParameters.get(); }
    const QString& ParamText() const { return FParamText; }
    bool Flag() const { return FFlag; }
    TnewStringCommandList* Owner() const { return FOwner; }
    // The command may run without parameters (set when created).
    bool RunWithoutParams() const { return FRunWithoutParams; }
    // The command may ask for credentials (set when created).
    bool AskCredentials() const { return FAskCredentials; }
    // "Control", "Info", ...
    const QString& Category() const { return FCategory; }

    QString GetDisplayName() override { return FDisplayName; }
    QString GetDescription() override { return FDescription; }

private:
    QString FDescription;
    QString FCommandName;
    QString FDisplayName;
    TstringCommandHandler FHandler;
    int32_t FLevel;
    std::unique_ptr<TstringCommandParameterList> FParameters;
    QString FParamText;
    bool FFlag;
    TnewStringCommandList* FOwner;
    bool FRunWithoutParams = true;
    bool FAskCredentials = true;
    QString FCategory;
};

// Listeners told about commands: (Command, var Result). A raising listener
// ends the notification; the exception is swallowed.
class TstringCommandEventList
    : public TtypedEventList<TeventRaisePolicy::StopAndSwallow, TstringCommand*, Variant&> {};

// The catalogue of described commands; owns them. Commands stay in the list
// until the list is freed.
class TnewStringCommandList : public TqzObjectList {
public:
    TnewStringCommandList();
    // Frees the commands inside the lock.
    ~TnewStringCommandList() override;

    TscUserList* Users() const { return FUsers; }
    void SetUsers(TscUserList* Value) { FUsers = Value; }
    TstringCommandEventList* CommandEvents() const { return FCommandEvents.get(); }
    // Guards the commands; re-entrant. Hold it around Count/Items.
    TlockObject& Lock() const { return *FLock; }

    // Creates a command owned by this list, appends it and returns it.
    TstringCommand* AddCommand(const QString& DisplayName, const QString& CommandName,
                               const QString& Description, const QString& Category, bool Flag,
                               const QString& ParamText, int32_t Level,
                               TstringCommandHandler Handler);
    // The command of that name (ignoring case), nullptr when none.
    TstringCommand* FindCommand(const QString& CommandName) const;
    // Looks the command up under the lock and calls its handler (when it has
    // one) after releasing it. False when there is no such command.
    bool RunCommand(const QString& CommandName, Variant& Result);

private:
    TscUserList* FUsers = nullptr;
    std::unique_ptr<TstringCommandEventList> FCommandEvents;
    std::unique_ptr<TlockObject> FLock;
};

// A user's own command names: sorted, ignoring case, each name once.
class TuserCommandList : public TObject {
public:
    TuserCommandList();
    ~TuserCommandList() override;

    TStringList* CommandNames() const { return FCommandNames.get(); }

private:
    std::unique_ptr<TStringList> FCommandNames;
};

// A named set of command names that can be switched off as a whole.
class TcommandGroup : public TqzNamedObject {
public:
    explicit TcommandGroup(const QString& Name = QString());
    ~TcommandGroup() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    // Sorted, ignoring case, each name once.
    TStringList* CommandNames() const { return FCommandNames.get(); }
    TnewStringCommandList* CommandList() const { return FCommandList; }
    void SetCommandList(TnewStringCommandList* Value) { FCommandList = Value; }

private:
    bool FEnabled = true;
    std::unique_ptr<TStringList> FCommandNames;
    TnewStringCommandList* FCommandList = nullptr;
};

// The command groups every user chooses from; owns them.
class TmasterCommandGroups : public TqzObjectList {
public:
    TmasterCommandGroups() = default;

    TcommandGroup* GetGroup(int Index) const { return ItemAs<TcommandGroup>(Index); }
    TnewStringCommandList* CommandList() const { return FCommandList; }
    // Stores the list and gives it to every group.
    void SetCommandList(TnewStringCommandList* List);

private:
    TnewStringCommandList* FCommandList = nullptr;
};

// The names of the groups a user may use, with the master list they name.
class TuserCommandGroups : public TObject {
public:
    TuserCommandGroups();
    ~TuserCommandGroups() override;

    TmasterCommandGroups* MasterGroups() const { return FMasterGroups; }
    void SetMasterGroups(TmasterCommandGroups* Value) { FMasterGroups = Value; }
    TStringList* Names() const { return FNames.get(); }

private:
    TmasterCommandGroups* FMasterGroups = nullptr;
    std::unique_ptr<TStringList> FNames;
};

// A user of the remote interfaces, stored in the settings section
// SectionName.
class TscUser : public TuserCommandList {
public:
    explicit TscUser(const QString& SectionName = QString());
    ~TscUser() override;

    const QString& SectionName() const { return FSectionName; }
    void SetSectionName(const QString& Value) { FSectionName = Value; }
    const QString& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& Value) { FDisplayName = Value; }
    // Kept and stored as typed; the settings file holding it is private.
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    // A built-in user's administrator flag is neither read nor written.
    bool BuiltIn() const { return FBuiltIn; }
    void SetBuiltIn(bool Value) { FBuiltIn = Value; }
    bool Administrator() const { return FAdministrator; }
    void SetAdministrator(bool Value) { FAdministrator = Value; }
    // The name of the user this one inherits from.
    const QString& InheritsFrom() const { return FInheritsFrom; }
    void SetInheritsFrom(const QString& Value) { FInheritsFrom = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    TuserCommandGroups* CommandGroups() const { return FCommandGroups.get(); }

    // Reads "Password", "Visible", "DisplayName", "Description",
    // "CommandGroups" (comma-separated), "Administrator" (unless built in)
    // and "InheritsFrom" from the user's section.
    void LoadFromIni(const TMemIniFile& Ini);
    // Erases the section, then writes "Password", "DisplayName",
    // "Description", "Visible", "CommandGroups", "Administrator" (unless
    // built in) and "InheritsFrom". The file is marked private (mode 0600).
    void SaveToIni(TMemIniFile& Ini) const;

private:
    QString FSectionName;
    QString FDisplayName;
    QString FPassword;
    bool FBuiltIn = false;
    bool FAdministrator = false;
    QString FInheritsFrom;
    bool FVisible = true;
    QString FDescription;
    std::unique_ptr<TuserCommandGroups> FCommandGroups;
};

using TscUserClass = std::function<TscUser*()>;

// The users; owns them.
class TscUserList : public TqzObjectList {
public:
    TscUserList();

    // Makes the users AddUser creates.
    const TscUserClass& ItemClass() const { return FItemClass; }
    void SetItemClass(TscUserClass Value) { FItemClass = std::move(Value); }
    TnewStringCommandList* CommandList() const { return FCommandList; }
    void SetCommandList(TnewStringCommandList* Value) { FCommandList = Value; }
    TmasterCommandGroups* MasterGroups() const { return FMasterGroups; }
    // Stores the groups and gives them to every user.
    void SetCommandGroups(TmasterCommandGroups* Groups);

    // nullptr outside 0..Count-1.
    TscUser* GetUser(int Index) const;
    // A new user from ItemClass for the section, given the master groups.
    TscUser* AddUser(const QString& SectionName);

private:
    TscUserClass FItemClass;
    TnewStringCommandList* FCommandList = nullptr;
    TmasterCommandGroups* FMasterGroups = nullptr;
};

// The abilities a user may be given; empty when created.
class TuserAbilityList : public TqzObjectList {
public:
    TuserAbilityList() = default;
};
