/*
 * Implements the process-wide globals and their folder managers. The single object lives in
 * gGlobals and is made or freed only through CreateAudioTagGlobals and FreeAudioTagGlobals.
 * Construction links the command list, user list and master groups to each other, fills the
 * default display options from the skin settings and sets the folders. Only then does it install
 * the input hooks, whose callbacks turn raw mouse and key input into ActivityEvents and
 * KeyPressEvents notifications.
 */
#include "skin/new_audio_tag_globals.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/delphi_format.h"
#include "foundation/services/app_log.h"
#include "foundation/services/commands.h"
#include "foundation/services/qz_font_list.h"
#include "foundation/services/utils.h"
#include "skin/font_container.h"
#include "skin/skin_settings.h"

namespace {

std::unique_ptr<TaudioTagGlobals> gGlobals;

// More than this many moves within one window count as activity.
constexpr int kMovesForActivity = 20;
constexpr uint32_t kMoveWindowMs = 1000;

}  // namespace

// An empty path stays empty instead of being normalized.
void TfolderManager::SetBaseFolder(const QString& Path) {
    FBaseFolder = Path.isEmpty() ? QString() : NormalizeFolderPath(Path);
}

// The folder is created on every call, so callers can write into the returned path at once.
QString TfolderManager::GetFolder(const QString& Sub) const {
    const QString folder = NormalizeFolderPath(FBaseFolder + Sub);
    ForceFolder(folder);
    return folder;
}

QString TfolderManager::GetFilePath(const QString& Sub, const QString& FileName) const {
    return GetFolder(Sub) + FileName;
}

TaudioTagGlobals::TaudioTagGlobals()
    : TqzChangeListObject(QStringLiteral("AudioTagGlobals")),
      FFontContainer(std::make_unique<TfontContainer>()),
      FCommands(std::make_unique<TnewStringCommandList>()),
      FUsers(std::make_unique<TscUserList>()),
      FAbilities(std::make_unique<TuserAbilityList>()),
      FMasterGroups(std::make_unique<TmasterCommandGroups>()) {
    // The lists point at each other in both directions. The initializer list has already made all
    // of them, so these raw pointers are valid for the object's lifetime.
    FCommands->SetUsers(FUsers.get());
    FUsers->SetCommandList(FCommands.get());
    FMasterGroups->SetCommandList(FCommands.get());
    FUsers->SetCommandGroups(FMasterGroups.get());

    TnewMediaDisplayOptions& o = FDisplayOptions;
    TskinSettings& skin = GetSkinSettings();
    o.FontList = skin.FontList();
    o.FormatStrings = skin.FormatStrings();
    // FormatStrings2 gets the same list as FormatStrings.
    o.FormatStrings2 = skin.FormatStrings();
    o.TextOffset = 4;
    o.SelectionColor = clHighlight;
    o.SelectedTextColor = clHighlightText;
    o.ShadeAlpha = 64;
    o.SelectionAlpha = 192;
    o.ItemHeight = 48;
    o.CornerRadius = 3;
    o.ExtraFlagA = true;
    o.ExtraFlagB = false;
    o.ExtraValue = 0;

    SetDefaultFolders();

    // The hooks come last because the lambdas capture this and may call MouseHook or KeyboardHook
    // as soon as Install runs, so every member they use must already be set.
    FHooks = std::make_unique<TinputHookFilter>([this](TmouseHookMessage m) { MouseHook(m); },
                                                [this](uint16_t key) { return KeyboardHook(key); });
    FHooks->Install();
}

TaudioTagGlobals::~TaudioTagGlobals() {
    // Reset in the body, before any member is destroyed, so no hook callback can reach a
    // half-destroyed object.
    FHooks.reset();
}

void TaudioTagGlobals::SetDefaultFolders() {
    // Without a QCoreApplication there is no program folder, and the base stays empty.
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    FAppFolders.SetBaseFolder(program);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty data location falls back to the program folder.
    FDataFolders.SetBaseFolder(data.isEmpty() ? program : NormalizeFolderPath(data) + "harmolina");
}

TmyLogFile& TaudioTagGlobals::GetMissingFilesLog() {
    // Made lazily: nothing is created until the first call, and the time in the name is that
    // call's.
    if (!FMissingFilesLog) {
        const QString name = "MissingFiles_" + FormatDateTime("yyyymmdd_hhnn", Now()) + ".log";
        FMissingFilesLog = std::make_unique<TmyLogFile>(FDataFolders.GetFilePath("Logs", name));
    }
    return *FMissingFilesLog;
}

void TaudioTagGlobals::LogMissingFile(TObject*, const QString& Text) {
    GetMissingFilesLog().WriteLine(Text, true, false);
}

void TaudioTagGlobals::NotifyActivity() {
    FActivityEvents.Notify(this);
}

void TaudioTagGlobals::NotifyKeyPress(uint16_t& Key, bool& Handled) {
    FKeyPressEvents.Notify(this, Key, Handled);
}

const TFontData* TaudioTagGlobals::GetFont(const QString& Name) const {
    TqzFontList* fonts = FDisplayOptions.FontList;
    // With no font list there is no font at all, not even the default.
    if (!fonts) return nullptr;
    if (const TFontData* font = fonts->GetFontByName(Name)) return font;
    return fonts->GetFontByName(QStringLiteral("default"));
}

void TaudioTagGlobals::MouseHook(TmouseHookMessage Message) {
    if (Message != TmouseHookMessage::Move) {
        NotifyActivity();
        return;
    }
    const uint32_t now = GetTickCount();
    // Unsigned subtraction keeps working when the tick count wraps. For example, with the window
    // started at 500, a move at 1600 gives 1100 > 1000 and restarts the count, while a move at
    // 1200 stays in the window.
    if (uint32_t(now - FMoveWindowStart) > kMoveWindowMs) {
        FMoveCount = 0;
        FMoveWindowStart = now;
    }
    // The 21st move in one window fires activity and restarts the count, but not the window, so
    // another 21 moves in the rest of that window fire again.
    if (++FMoveCount > kMovesForActivity) {
        FMoveCount = 0;
        NotifyActivity();
    }
}

bool TaudioTagGlobals::KeyboardHook(uint16_t Key) {
    // Activity is reported before the listeners run, so even a key a listener swallows counts.
    NotifyActivity();
    bool handled = false;
    NotifyKeyPress(Key, handled);
    return handled;
}

TaudioTagGlobals* GetAudioTagGlobals() {
    return gGlobals.get();
}

TaudioTagGlobals* CreateAudioTagGlobals() {
    // Creating the object installs the hooks, so input reaches the globals only after this call.
    if (!gGlobals) gGlobals = std::make_unique<TaudioTagGlobals>();
    return gGlobals.get();
}

void FreeAudioTagGlobals() {
    gGlobals.reset();
}
