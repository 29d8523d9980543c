/*
 * Connects the host's C function table to one C++ plug-in object. Install stores the object in
 * gPlugin and points the record's function slots at file-local forwarders. Each forwarder checks
 * gPlugin, calls the matching member, and catches every exception so none reaches the host; in
 * that case it answers with a fixed fallback value or an empty buffer. Texts handed to the host
 * are kept as UTF-8 byte arrays, either in the object or in file-level globals, so each returned
 * pointer stays valid until the next call of the same entry.
 */
#include "plugins/taggers/common/tagger_plugin.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstring>

#include "plugins/taggers/common/tagger_ini.h"
#include "plugins/taggers/common/tagger_text.h"

namespace {

// The plug-in object the record's entry points serve (one per library).
TtaggerPluginCore* gPlugin = nullptr;

// There is one instantiation per slot, so each getter in the record is a distinct plain function.
// Through TextEntry it both stores the host's text, when one is given, and returns the stored one.
template <TtaggerPluginCore::TextSlot Slot>
const char* TextProc(const char* text) {
    // The fallback is static, so the pointer stays valid after the call returns.
    static const char empty[] = "";
    try {
        return gPlugin ? gPlugin->TextEntry(Slot, text) : empty;
    } catch (...) {
        return empty;
    }
}

int32_t ExtraFieldCountProc() {
    try {
        return gPlugin ? int32_t(gPlugin->ExtraFields().size()) : 0;
    } catch (...) {
        return 0;
    }
}

void ExtraFieldProc(int32_t index, char* name, size_t nameSize, char* value, size_t valueSize,
                    int32_t* isText) {
    try {
        if (gPlugin) {
            gPlugin->ExtraFieldEntry(index, name, nameSize, value, valueSize, isText);
            return;
        }
    } catch (...) {
    }
    // With no plug-in, or after an exception, the host still gets empty zero-terminated strings
    // and isText set to 1.
    CopyToBuffer({}, name, nameSize);
    CopyToBuffer({}, value, valueSize);
    if (isText) *isText = 1;
}

// Fills the spare slot of the record with a function that does nothing.
void SpareProc() {}

// Texts that outlive the call: the plug-in's own copies.
QByteArray gFileExtension;
// Each pointer returned from these arrays stays valid until the same entry point is called again.
QByteArray gTagType;

const char* FileExtensionProc() {
    try {
        // The suffix after the last dot of the current file name: "song.mp3" gives "mp3", and
        // "a.tar.gz" gives "gz".
        gFileExtension = gPlugin ? QFileInfo(gPlugin->FileName()).suffix().toUtf8() : QByteArray();
    } catch (...) {
        gFileExtension.clear();
    }
    return gFileExtension.constData();
}

const char* TagTypeProc() {
    try {
        gTagType = gPlugin ? gPlugin->TagType().toUtf8() : QByteArray();
    } catch (...) {
        gTagType.clear();
    }
    return gTagType.constData();
}

// The host's window pointer is handed on as a QWidget.
TaggerBool ConfigureProc(void* parentWindow) {
    try {
        return gPlugin && gPlugin->DoConfigure(static_cast<QWidget*>(parentWindow)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

TaggerBool InitProc(intptr_t appHandle, void* libHandle) {
    try {
        if (!gPlugin) return 0;
        // The handles are stored in the record before DoInit runs, so DoInit can already read
        // them.
        gPlugin->Record().Reserved1 = libHandle;
        gPlugin->Record().Reserved2 = appHandle;
        return gPlugin->DoInit() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

QString FileNameArgument(const char* fileName) {
    return fileName ? QString::fromUtf8(fileName) : QString();
}

TaggerBool ReadProc(const char* fileName) {
    try {
        const QString name = FileNameArgument(fileName);
        // A null or empty name answers 0 without calling DoRead.
        return gPlugin && !name.isEmpty() && gPlugin->DoRead(name) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int32_t WriteProc(const char* fileName) {
    try {
        const QString name = FileNameArgument(fileName);
        // The plug-in's result reaches the host unchanged.
        return gPlugin && !name.isEmpty() ? gPlugin->DoWrite(name) : 0;
    } catch (...) {
        return 0;
    }
}

TaggerBool DoneProc() {
    try {
        // Unlike the other entry points, an exception here answers 1.
        return gPlugin && gPlugin->DoDone() ? 1 : 0;
    } catch (...) {
        return 1;
    }
}

void LoadSettingsProc(const char* iniFileName) {
    try {
        // A null name becomes an empty one, which reads as an empty settings file.
        if (gPlugin) gPlugin->LoadSettingsFrom(FileNameArgument(iniFileName));
    } catch (...) {
    }
}

void SaveSettingsProc(const char* iniFileName) {
    try {
        if (gPlugin) gPlugin->SaveSettingsTo(FileNameArgument(iniFileName));
    } catch (...) {
    }
}

int32_t ExtensionCountProc() {
    try {
        return gPlugin ? int32_t(gPlugin->Extensions().size()) : 0;
    } catch (...) {
        return 0;
    }
}

void ExtensionProc(int32_t index, char* buffer, size_t size) {
    try {
        if (gPlugin) {
            gPlugin->ExtensionEntry(index, buffer, size);
            return;
        }
    } catch (...) {
    }
    CopyToBuffer({}, buffer, size);
}

void ExtensionListProc(char* buffer, size_t size, int32_t kinds, int32_t mode) {
    try {
        // With no plug-in, or after an exception, the buffer is left as it was.
        if (gPlugin) gPlugin->ExtensionListEntry(buffer, size, kinds, mode);
    } catch (...) {
    }
}

}  // namespace

TtaggerPluginCore::TtaggerPluginCore() {
    // Defaults in effect until a plug-in fills the record: no genre and audio media.
    FRecord.GenreIndex = TAGGER_NO_GENRE;
    FRecord.MediaType = TAGGER_MEDIA_AUDIO;
}

TtaggerPluginCore::~TtaggerPluginCore() {
    // Once the served object is gone, the entry points answer with their fallbacks.
    if (gPlugin == this) gPlugin = nullptr;
}

TaggerRecord* TtaggerPluginCore::Install() {
    // Each call makes this object the one served, replacing any object installed before.
    gPlugin = this;
    FRecord.GetArtist = &TextProc<tsArtist>;
    FRecord.GetTitle = &TextProc<tsTitle>;
    FRecord.GetAlbum = &TextProc<tsAlbum>;
    FRecord.GetComment = &TextProc<tsComment>;
    FRecord.GetYear = &TextProc<tsYear>;
    FRecord.GetGenre = &TextProc<tsGenre>;
    FRecord.GetExtraFieldCount = &ExtraFieldCountProc;
    FRecord.GetExtraField = &ExtraFieldProc;
    FRecord.SpareProc = &SpareProc;
    FRecord.GetFileExtension = &FileExtensionProc;
    FRecord.GetTagType = &TagTypeProc;
    FRecord.Configure = &ConfigureProc;
    FRecord.Init = &InitProc;
    FRecord.Read = &ReadProc;
    FRecord.Write = &WriteProc;
    FRecord.Done = &DoneProc;
    FRecord.LoadSettings = &LoadSettingsProc;
    FRecord.SaveSettings = &SaveSettingsProc;
    FRecord.GetExtensionCount = &ExtensionCountProc;
    FRecord.GetExtension = &ExtensionProc;
    FRecord.Reserved3 = nullptr;
    FRecord.GetExtensionList = &ExtensionListProc;
    return &FRecord;
}

void TtaggerPluginCore::ClearTexts() {
    for (QByteArray& t : FTexts) t.clear();
}

void TtaggerPluginCore::SetFileName(const QString& fileName) { FFileName = fileName; }

void TtaggerPluginCore::AddExtraField(const QString& name, const QString& value, int32_t isText) {
    FExtraFields.push_back({name.toUtf8(), value.toUtf8(), isText});
}

const char* TtaggerPluginCore::TextEntry(TextSlot slot, const char* text) {
    if (text) {
        // The host's text is UTF-8; keep no more than any field can use.
        FTexts[slot] = QByteArray(text, qsizetype(strnlen(text, TAGGER_EXTRA_FIELD_BUFFER_SIZE)));
    }
    // With a null text the call only reads, returning the text stored last.
    return FTexts[slot].constData();
}

void TtaggerPluginCore::ExtraFieldEntry(int32_t index, char* name, size_t nameSize, char* value,
                                    size_t valueSize, int32_t* isText) const {
    // An index out of range gives empty strings and isText 1, the same as having no plug-in.
    if (index < 0 || size_t(index) >= FExtraFields.size()) {
        CopyToBuffer({}, name, nameSize);
        CopyToBuffer({}, value, valueSize);
        if (isText) *isText = 1;
        return;
    }
    const TextraField& f = FExtraFields[size_t(index)];
    CopyToBuffer(f.Name, name, nameSize);
    CopyToBuffer(f.Value, value, valueSize);
    if (isText) *isText = f.IsText;
}

void TtaggerPluginCore::ExtensionEntry(int32_t index, char* buffer, size_t size) const {
    // The list is built again on each call.
    const QStringList ext = Extensions();
    CopyToBuffer(index >= 0 && index < ext.size() ? ext[index].toUtf8() : QByteArray(), buffer,
                 size);
}

void TtaggerPluginCore::ExtensionListEntry(char* buffer, size_t size, int32_t kinds,
                                       int32_t mode) const {
    // Mode 1 writes nothing into the buffer.
    if (mode == 1) return;
    CopyToBuffer(ExtensionListText(kinds).toUtf8(), buffer, size);
}

void TtaggerPluginCore::LoadSettingsFrom(const QString& iniFileName) {
    // A missing or unnamed file reads as empty, so DoLoadSettings sees only defaults.
    const TtaggerIniFile ini(iniFileName);
    DoLoadSettings(ini);
}

void TtaggerPluginCore::SaveSettingsTo(const QString& iniFileName) {
    if (iniFileName.isEmpty()) return;
    // The existing file is read first, so lines this plug-in does not write are written back
    // unchanged; the result of UpdateFile is not checked.
    TtaggerIniFile ini(iniFileName);
    DoSaveSettings(ini);
    ini.UpdateFile();
}

bool HasWidgetApplication() {
    // This is false when there is no application object, or when it is only a QCoreApplication or
    // a QGuiApplication.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool ShowNothingToConfigure(QWidget* parent, const QString& text) {
    if (!HasWidgetApplication()) return false;
    QMessageBox::information(parent, QStringLiteral("Configure"), text);
    return true;
}
