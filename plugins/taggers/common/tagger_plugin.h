#pragma once
// The scaffold every tagger plug-in is built on: the one static record, the
// text slots its getters hand out, the extra-field list copied into the
// host's sized buffers, and the C entry points that forward to the plug-in
// object. Nothing here is exported; each plug-in exports only GetTagger.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "library/tagger_record.h"

class QWidget;
class TtaggerIniFile;

class TtaggerPluginCore {
public:
    enum TextSlot { tsArtist, tsTitle, tsAlbum, tsComment, tsYear, tsGenre, kTextSlotCount };

    struct TextraField {
        QByteArray Name;
        QByteArray Value;
        int32_t IsText = 1;
    };

    TtaggerPluginCore();
    virtual ~TtaggerPluginCore();
    TtaggerPluginCore(const TtaggerPluginCore&) = delete;
    TtaggerPluginCore& operator=(const TtaggerPluginCore&) = delete;

    TaggerRecord& Record() { return FRecord; }
    // Makes this object the one the record's entry points serve and fills the
    // record's function table. Returns the record.
    TaggerRecord* Install();

    QString Text(TextSlot slot) const { return QString::fromUtf8(FTexts[slot]); }
    void SetText(TextSlot slot, const QString& value) { FTexts[slot] = value.toUtf8(); }
    void ClearTexts();
    void SetTagType(const QString& tagType) { FTagType = tagType.toUtf8(); }
    QString TagType() const { return QString::fromUtf8(FTagType); }
    // The current file and its extension (without the dot).
    void SetFileName(const QString& fileName);
    QString FileName() const { return FFileName; }

    void ClearExtraFields() { FExtraFields.clear(); }
    void AddExtraField(const QString& name, const QString& value, int32_t isText = 1);
    const std::vector<TextraField>& ExtraFields() const { return FExtraFields; }

    // The entry points' work, also called directly by tests.
    const char* TextEntry(TextSlot slot, const char* text);
    void ExtraFieldEntry(int32_t index, char* name, size_t nameSize, char* value,
                         size_t valueSize, int32_t* isText) const;
    void ExtensionEntry(int32_t index, char* buffer, size_t size) const;
    void ExtensionListEntry(char* buffer, size_t size, int32_t kinds, int32_t mode) const;
    void LoadSettingsFrom(const QString& iniFileName);
    void SaveSettingsTo(const QString& iniFileName);

    // What each plug-in provides.
    virtual QStringList Extensions() const = 0;
    virtual QString ExtensionListText(int32_t kinds) const = 0;
    virtual bool DoRead(const QString& fileName) = 0;
    virtual int32_t DoWrite(const QString& fileName) = 0;
    virtual bool DoConfigure(QWidget* parent) = 0;
    virtual bool DoInit() { return true; }
    virtual bool DoDone() { return true; }
    virtual void DoLoadSettings(const TtaggerIniFile&) {}
    virtual void DoSaveSettings(TtaggerIniFile&) {}

protected:
    TaggerRecord FRecord{};

private:
    QByteArray FTexts[kTextSlotCount];
    QByteArray FTagType;
    QByteArray FExtension;
    QString FFileName;
    std::vector<TextraField> FExtraFields;
};

// Shows "nothing to configure" text in a message box captioned "Configure"
// over the host's window. False when the host runs no widget application.
bool ShowNothingToConfigure(QWidget* parent, const QString& text);
// True when the process has a widget application (dialogs can be shown).
bool HasWidgetApplication();
