/*
 * Keeps one process-wide table of display texts keyed by ID and reaches it through free functions.
 * The table is built on first use and filled from the built-in table. The catalogue object holds
 * its lock only while it touches the list or the listener vector. File reading, file writing and
 * listener calls all happen outside the lock. Each changing call ends with one Notify after the
 * lock is released, so a listener may call back into these functions without blocking on the lock.
 * Lookups return a "Bad ID: " text instead of failing.
 */
#include "foundation/services/display_messages.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/name_values.h"
#include "foundation/lists/string_list.h"

namespace {

// One seed entry; both pointers refer to string literals in the table below and are read as
// Latin-1 when seeded.
struct TbuiltInMessage {
    const char* ID;
    const char* Text;
};

// Seeds the catalogue at construction and on every Reset. An entry is added only when its ID is
// absent, so if an ID appeared twice the first text would win. Texts use "<br>" for a line break
// and %d or %s placeholders that FormatDisplayMessage fills.
const TbuiltInMessage kBuiltInMessages[] = {
    {"0001", "Random Play Enabled"},
    {"0002", "Random Play Disabled"},
    {"0003", "Playlist Deactivated"},
    {"0004", "Filters Cleared"},
    {"0005", "The track is already queued or has been played recently.  It has not been added."},
    {"0006", "Not all tracks were added as some are already queued or have been played recently."},
    {"0007", "Could not add track.  The queue is full."},
    {"0008", "Could not add all tracks.  The queue is full."},
    {"0009", "Added 1 Track to the Queue"},
    {"000A", "Added %d Tracks to the Queue"},
    {"000B", "Volume Up"},
    {"000C", "Volume Down"},
    {"000D", "Activated slot %d"},
    {"000E", "Could not activate slot %d"},
    {"000F", "Received Message - w:%d, l:%d"},
    {"0010", "Exit"},
    {"0011", "Shutdown"},
    {"0012", "Shutdown Computer"},
    {"0013", "What do you want to do?"},
    {"0014", "Are you sure that you want to..."},
    {"0015", "Hide"},
    {"0016", "Show"},
    {"0017", "Next"},
    {"0018", "Stop"},
    {"0019", "Play"},
    {"001A", "Pause"},
    {"001B", "Queue Controls"},
    {"001C", "Lock Jukebox"},
    {"001D", "Select a Playlist..."},
    {"001E", "Toggle Song Title Scrolling"},
    {"001F", "Add playing track to Playlist"},
    {"0020", "Rate Playing Track"},
    {"0021", "Show Lyrics"},
    {"0022", "Rate Track"},
    {"0023", "Stars"},
    {"0024", "Choose a View Style..."},
    {"0025", "Command not available"},
    {"0026", "You cannot clear a playlist, delete it instead."},
    {"0027", "Are you sure?"},
    {"0028", "Are you sure you want to clear the queue?"},
    {"0033", "Are you sure you want to delete the selected playlist?"},
    {"0029", "More Credits Required"},
    {"002A", "There are no credits left.<br><br>Please add more credits."},
    {"002B", "Time Limit Expired"},
    {"002C", "Enter the password to unlock the jukebox..."},
    {"002D", "Enter the password to enter Party Play mode..."},
    {"002E", "Enter the password to leave Party Play mode..."},
    {"002F", "Enter the password to configure Party Play Mode..."},
    {"0030", "Enter the password to Show the Main Menu..."},
    {"0031", "Enter the password to disable the Screen Saver"},
    {"0032",
     "%d credits are required to perform the requested operation.<br><br>Please add %d more "
     "credits."},
    {"0034", "Toggle Play Controls"},
    {"0037", "Restart Required"},
    {"0038", "You must restart %s for the filter to take effect."},
    {"0039", "You must close and restart %s for this setting change to take effect."},
    {"0040", "Select a Cartridge..."},
    {"0100", "Search"},
    {"0101", "Audio"},
    {"0102", "Video"},
    {"0103", "Karaoke"},
    {"0104", "All"},
    {"0105", "Music"},
    {"0106", "Video"},
    {"0107", "Karaoke"},
    {"0108", "Video Clips"},
    {"0109", "Select Collection..."},
    {"010A", "Select Media Type..."},
    {"010B", "Clear"},
    {"010C", "Title"},
    {"010D", "Artist"},
    {"010E", "Artist or Title"},
    {"010F", "Album"},
    {"0110", "Index"},
    {"0111", "Word Search"},
    {"0112", "Phrase Search"},
    {"0113", "Select a Search type..."},
    {"0114", "Select a Word Search type..."},
    {"0115", "Add"},
    {"0116", "Add All"},
    {"0118", "Close"},
    {"0117", "Add &\r\nClose"},
};

// Prefixes that mark a lookup or formatting failure inside the returned text, so the caller still
// gets a displayable string.
const QString kBadID = QStringLiteral("Bad ID: ");
const QString kBadArg = QStringLiteral("Bad Arg: ");
// The stored line-break marker and the CR LF pair it becomes in GetDisplayMessageEx;
// AddDefaultDisplayMessage converts the other way.
const QString kBreakTag = QStringLiteral("<br>");
const QString kCRLF = QStringLiteral("\r\n");

// The catalogue: a sorted, case-insensitive name-value list behind a lock,
// and its listeners. Changes are counted per call; the listeners run after
// the lock is released.
class TdisplayMessageCatalogue : public TObject {
public:
    // Runs inside the function-local static of Catalogue(), so no other thread can reach the list
    // yet and AddBuiltIns may run without the lock.
    TdisplayMessageCatalogue() {
        // The list's own notifications would run under the lock.
        FList.SetNotificationsDisabled(true);
        AddBuiltIns();
    }

    // Returns the text by value, so the caller holds nothing inside the list once the lock is
    // dropped.
    std::optional<QString> Find(const QString& ID) {
        std::lock_guard<std::mutex> guard(FLock);
        return FindLocked(ID);
    }

    // Texts of several keys in one visit (absent keys give nullopt).
    std::vector<std::optional<QString>> FindAll(const std::vector<QString>& IDs) {
        // Reserved before locking so the allocation does not lengthen the time the lock is held.
        // The result keeps the order of IDs, with one slot per ID, duplicates included.
        std::vector<std::optional<QString>> result;
        result.reserve(IDs.size());
        std::lock_guard<std::mutex> guard(FLock);
        for (const QString& id : IDs) result.push_back(FindLocked(id));
        return result;
    }

    // Adds every (key, text) whose key is absent; the first of equal keys
    // wins. Notifies once when something was added.
    void AddDefaults(const std::vector<std::pair<QString, QString>>& Entries) {
        bool changed = false;
        {
            std::lock_guard<std::mutex> guard(FLock);
            // The or-ed flag means one addition among many entries still gives a single Notify
            // after the lock is released.
            for (const auto& [id, text] : Entries) changed |= AddIfAbsentLocked(id, text);
        }
        if (changed) Notify();
    }

    // Lookup and registration share one lock. Two threads asking for the same absent ID therefore
    // add it once, and both get the first caller's Default; only the thread that added it
    // notifies.
    QString GetOrRegister(const QString& ID, const QString& Default) {
        bool added = false;
        QString text;
        {
            std::lock_guard<std::mutex> guard(FLock);
            if (std::optional<QString> found = FindLocked(ID)) {
                text = *found;
            } else {
                added = AddIfAbsentLocked(ID, Default);
                text = Default;
            }
        }
        if (added) Notify();
        return text;
    }

    // Entries that are null or have an empty name are skipped. An existing key takes the file's
    // text, and a missing key is created. The flag is set only when a stored text actually
    // differs, so reloading the same file notifies no one. When the file cannot be loaded, the
    // method returns false and leaves the catalogue as it was.
    bool Load(const QString& FileName) {
        // The file is read outside the lock.
        TnameValueList file;
        if (!file.LoadFromFile(FileName)) return false;
        bool changed = false;
        {
            std::lock_guard<std::mutex> guard(FLock);
            for (int i = 0; i < file.Count(); ++i) {
                const TcustomNameValue* item = file.GetItem(i);
                if (!item || item->Name().isEmpty()) continue;
                TcustomNameValue* entry = FList.GetOrAddText(item->Name());
                const QString text = item->GetAsString();
                if (entry->GetAsString() != text) {
                    entry->SetAsString(text);
                    changed = true;
                }
            }
        }
        if (changed) Notify();
        return true;
    }

    // Builds the lines from a snapshot taken under the lock and writes them outside it, so writing
    // the file never blocks lookups.
    bool Save(const QString& FileName) {
        TStringList lines;
        {
            std::lock_guard<std::mutex> guard(FLock);
            lines.SetCapacity(FList.Count());
            for (int i = 0; i < FList.Count(); ++i)
                if (const TcustomNameValue* item = FList.GetItem(i))
                    lines.Add(MakeNameValue(item->Name(), item->GetAsEscapedText()));
        }
        // Only a std::exception raised while writing is caught; it is logged and turned into
        // false.
        try {
            lines.SaveToFile(FileName);
            return true;
        } catch (const std::exception& e) {
            LogMessage(QString("Cannot save display messages to \"%1\": %2")
                           .arg(FileName, ExceptionMessage(e)));
            return false;
        }
    }

    // Clearing and reseeding happen under one lock, so no lookup sees the empty list in between.
    // Notify runs even when the texts end up the same.
    void Reset() {
        {
            std::lock_guard<std::mutex> guard(FLock);
            FList.Clear();
            AddBuiltIns();
        }
        Notify();
    }

    void AddListener(const TNotifyMethod& Handler) {
        // Each listener is held by a shared_ptr, so a Notify snapshot keeps it valid after
        // RemoveListener erases it from the vector.
        auto entry = std::make_shared<Listener>();
        entry->Method = Handler;
        std::lock_guard<std::mutex> guard(FLock);
        FListeners.push_back(std::move(entry));
    }

    void RemoveListener(const TNotifyMethod& Handler) {
        std::lock_guard<std::mutex> guard(FLock);
        // Every entry whose Method.Key equals the handler's is removed, so a handler added twice
        // goes away in one call. Alive is cleared first, so a Notify already walking an older
        // snapshot skips the entry.
        std::erase_if(FListeners, [&](const std::shared_ptr<Listener>& e) {
            if (!(e->Method.Key == Handler.Key)) return false;
            e->Alive = false;
            return true;
        });
    }

    // Calls the listeners in order, outside the lock. A listener removed
    // meanwhile is skipped; a raising listener ends the round (logged).
    void Notify() {
        // Copying the vector under the lock lets listeners add or remove listeners, or change
        // messages, during the round without breaking the iteration. A listener added meanwhile is
        // first called on the next Notify.
        std::vector<std::shared_ptr<Listener>> snapshot;
        {
            std::lock_guard<std::mutex> guard(FLock);
            snapshot = FListeners;
        }
        for (const auto& entry : snapshot) {
            if (!entry->Alive) continue;
            try {
                entry->Method(this);
            } catch (const std::exception& e) {
                LogMessage(QString("Display message listener failed: %1").arg(ExceptionMessage(e)));
                return;
            } catch (...) {
                LogMessage(QStringLiteral("Display message listener failed"));
                return;
            }
        }
    }

private:
    // Alive is atomic because RemoveListener writes it under the lock while Notify reads it
    // outside the lock.
    struct Listener {
        TNotifyMethod Method;
        std::atomic<bool> Alive{true};
    };

    // The caller must hold FLock; returns nullopt when the list has no entry for ID.
    std::optional<QString> FindLocked(const QString& ID) {
        if (const TcustomNameValue* item = FList.FindValue(ID)) return item->GetAsString();
        return std::nullopt;
    }

    // The caller must hold FLock, or be the constructor. It never overwrites an existing text, and
    // its result tells callers whether to notify.
    bool AddIfAbsentLocked(const QString& ID, const QString& Text) {
        if (FList.FindValue(ID)) return false;
        FList.GetOrAddText(ID)->SetAsString(Text);
        return true;
    }

    void AddBuiltIns() {
        for (const TbuiltInMessage& m : kBuiltInMessages)
            AddIfAbsentLocked(QString::fromLatin1(m.ID), QString::fromLatin1(m.Text));
    }

    // Guards FList and FListeners; it is never held while a listener runs or a file is read or
    // written.
    std::mutex FLock;
    TnameValueList FList;
    std::vector<std::shared_ptr<Listener>> FListeners;
};

// Function-local static: built on the first call, with initialization that the language makes
// thread-safe, and shared by every public function below.
TdisplayMessageCatalogue& Catalogue() {
    static TdisplayMessageCatalogue catalogue;
    return catalogue;
}

}  // namespace

QString GetDisplayMessage(const QString& ID) {
    if (std::optional<QString> text = Catalogue().Find(ID)) return *text;
    // Example: an unknown ID "FFFF" gives "Bad ID: FFFF".
    return kBadID + ID;
}

QString GetDisplayMessageEx(const QString& ID, bool ConvertBreaks) {
    QString text = GetDisplayMessage(ID);
    // Example: the built-in "002A" text comes back with two CR LF pairs between its two sentences.
    if (ConvertBreaks) text.replace(kBreakTag, kCRLF, Qt::CaseInsensitive);
    return text;
}

QString FormatDisplayMessage(const QString& ID, std::span<const TVarRec> Args) {
    const QString text = GetDisplayMessage(ID);
    try {
        // Example: ID "000A" with the single argument 3 gives "Added 3 Tracks to the Queue". If
        // Format throws, the raw text is returned after "Bad Arg: ".
        return Format(text, Args);
    } catch (const std::exception&) {
        return kBadArg + text;
    }
}

QString FormatDisplayMessage(const QString& ID, std::initializer_list<TVarRec> Args) {
    // Wraps the list in a span so both overloads share one implementation.
    return FormatDisplayMessage(ID, std::span<const TVarRec>(Args.begin(), Args.size()));
}

void AddDefaultDisplayMessage(const QString& ID, const QString& Text, bool ConvertBreaks) {
    QString text = Text;
    if (ConvertBreaks) {
        // CR LF is replaced first so that one pair becomes a single "<br>" rather than two; lone
        // CRs and LFs follow. Example: "A\r\nB\nC" is stored as "A<br>B<br>C".
        text.replace(kCRLF, kBreakTag);
        text.replace(QLatin1Char('\r'), kBreakTag);
        text.replace(QLatin1Char('\n'), kBreakTag);
    }
    // Goes through AddDefaults, so an existing ID keeps its text and listeners hear only of a real
    // addition.
    Catalogue().AddDefaults({{ID, text}});
}

QString GetOrRegisterDisplayMessage(const QString& ID, const QString& Default) {
    return Catalogue().GetOrRegister(ID, Default);
}

bool LoadDisplayMessages(const QString& FileName) {
    return Catalogue().Load(FileName);
}

bool SaveDisplayMessages(const QString& FileName) {
    return Catalogue().Save(FileName);
}

void ResetDisplayMessages() {
    Catalogue().Reset();
}

void AddDisplayMessageListener(const TNotifyMethod& Handler) {
    // A handler that tests false is not registered, so Notify never holds it.
    if (Handler) Catalogue().AddListener(Handler);
}

void RemoveDisplayMessageListener(const TNotifyMethod& Handler) {
    Catalogue().RemoveListener(Handler);
}

void NotifyDisplayMessagesChanged() {
    Catalogue().Notify();
}

void AddDefaultDisplayMessages(const std::vector<std::pair<QString, QString>>& Entries) {
    Catalogue().AddDefaults(Entries);
}

std::vector<std::optional<QString>> FindDisplayMessages(const std::vector<QString>& IDs) {
    return Catalogue().FindAll(IDs);
}
