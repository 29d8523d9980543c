#pragma once
// TaudioTagGlobals: the one process-wide object ("AudioTagGlobals") that
// every window shares: the user-activity and key-press event lists fed by
// the application's input hooks, the default media display options, the
// look values of skinned dialogs and list frames (button height, flash
// timing), the folder managers, the missing-files log, a font container and
// the command and user lists. A caller that changes its values inside
// BeginUpdate/EndUpdate makes the subscribed windows re-skin once.
// GetAudioTagGlobals() is nullptr before CreateAudioTagGlobals() and after
// FreeAudioTagGlobals(). GUI thread only.
//
// Activity: a click, wheel turn or touch is activity at once; mouse moves
// only when more than 20 fall in one window of 1000 ms (a jittering pointer
// is not a user); a key at its release. Key presses are not activity.
#include <QString>
#include <cstdint>
#include <memory>

#include "foundation/objects/event_lists.h"
#include "foundation/objects/qz_classes.h"
#include "platform/drawing/graphics_types.h"
#include "skin/input_hook_filter.h"
#include "skin/media_display_options.h"

class TfontContainer;
class TpictureContainer;
class TmyLogFile;
class TnewStringCommandList;
class TscUserList;
class TuserAbilityList;
class TmasterCommandGroups;

class TfolderManager : public TObject {
public:
    // Always ends with "/"; empty until set.
    const QString& BaseFolder() const { return FBaseFolder; }
    // Stores Path with a trailing delimiter.
    void SetBaseFolder(const QString& Path);
    // BaseFolder + Sub + "/", made with any missing parents.
    QString GetFolder(const QString& Sub) const;
    QString GetFilePath(const QString& Sub, const QString& FileName) const;

private:
    QString FBaseFolder;
};

class TaudioTagGlobals : public TqzChangeListObject {
public:
    // Sets the defaults, links the command and user lists, sets the default
    // folders and installs the input hooks when an application runs.
    TaudioTagGlobals();
    // Removes the hooks first.
    ~TaudioTagGlobals() override;

    TnotifyEventList& ActivityEvents() { return FActivityEvents; }
    TkeyPressEventList& KeyPressEvents() { return FKeyPressEvents; }
    TnewMediaDisplayOptions& DisplayOptions() { return FDisplayOptions; }

    // Height of the OK/Cancel buttons and the dialog footers (54).
    int32_t ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int32_t Value) { FButtonHeight = Value; }
    // Pictures of HTML labels that have no container of their own; not owned.
    TpictureContainer* PictureContainer() const { return FPictureContainer; }
    void SetPictureContainer(TpictureContainer* Value) { FPictureContainer = Value; }
    TColor FlashColor() const { return FFlashColor; }
    void SetFlashColor(TColor Value) { FFlashColor = Value; }
    int32_t FlashInterval() const { return FFlashInterval; }
    void SetFlashInterval(int32_t Value) { FFlashInterval = Value; }
    int32_t FlashDuration() const { return FFlashDuration; }
    void SetFlashDuration(int32_t Value) { FFlashDuration = Value; }

    TfolderManager& AppFolders() { return FAppFolders; }
    TfolderManager& DataFolders() { return FDataFolders; }
    // The program's folder for AppFolders; the user's data folder
    // (~/.local/share/harmolina/) for DataFolders, since the program's
    // folder is read-only here.
    void SetDefaultFolders();

    // Made on first call at DataFolders' "Logs/MissingFiles_yyyymmdd_hhnn.log"
    // (the time of that call); later calls give the same log.
    TmyLogFile& GetMissingFilesLog();
    // One time-stamped line on the missing-files log.
    void LogMissingFile(TObject* Sender, const QString& Text);

    TfontContainer& FontContainer() { return *FFontContainer; }
    TnewStringCommandList& Commands() { return *FCommands; }
    TscUserList& Users() { return *FUsers; }
    TuserAbilityList& Abilities() { return *FAbilities; }
    TmasterCommandGroups& MasterGroups() { return *FMasterGroups; }

    // Notify(Self) on ActivityEvents.
    void NotifyActivity();
    // Notify(Self, Key, Handled) on KeyPressEvents.
    void NotifyKeyPress(uint16_t& Key, bool& Handled);
    // From the display options' font list: the font of Name, else the font
    // "default", else nullptr.
    const TFontData* GetFont(const QString& Name) const;

    // The hooks' work, called by the input filter (and by tests).
    void MouseHook(TmouseHookMessage Message);
    // A released key: activity, then the key-press listeners; true when one
    // of them handled the key (it is swallowed).
    bool KeyboardHook(uint16_t Key);
    bool HooksInstalled() const { return FHooks && FHooks->Installed(); }

private:
    TnotifyEventList FActivityEvents;
    TkeyPressEventList FKeyPressEvents;
    TnewMediaDisplayOptions FDisplayOptions;
    int32_t FButtonHeight = 54;
    TpictureContainer* FPictureContainer = nullptr;
    TColor FFlashColor = 0;
    int32_t FFlashInterval = 125;
    int32_t FFlashDuration = 2000;
    TfolderManager FAppFolders;
    TfolderManager FDataFolders;
    std::unique_ptr<TmyLogFile> FMissingFilesLog;
    std::unique_ptr<TfontContainer> FFontContainer;
    std::unique_ptr<TnewStringCommandList> FCommands;
    std::unique_ptr<TscUserList> FUsers;
    std::unique_ptr<TuserAbilityList> FAbilities;
    std::unique_ptr<TmasterCommandGroups> FMasterGroups;
    std::unique_ptr<TinputHookFilter> FHooks;
    uint32_t FMoveWindowStart = 0;
    int FMoveCount = 0;
};

TaudioTagGlobals* GetAudioTagGlobals();
// At program start, before any window; a second call keeps the first object.
TaudioTagGlobals* CreateAudioTagGlobals();
// At program end.
void FreeAudioTagGlobals();
