#pragma once
// The MPEG audio tagger plug-in (mp3, mp2, mp1): ID3v2 and ID3v1 tags and the
// stream values, through the common tagger record.
#include "plugins/taggers/common/tagger_plugin.h"
#include "plugins/taggers/mpegtags/id3_config.h"
#include "plugins/taggers/mpegtags/mpeg_audio.h"

class TmpegTagger : public TtaggerPluginCore {
public:
    static constexpr const char* kName = "Mp3, Mp2 id3v1 and id3v2 Tag Reader";

    TmpegTagger();

    QStringList Extensions() const override;
    QString ExtensionListText(int32_t kinds) const override;
    bool DoRead(const QString& fileName) override;
    int32_t DoWrite(const QString& fileName) override;
    bool DoConfigure(QWidget* parent) override;
    void DoLoadSettings(const TtaggerIniFile& ini) override;
    void DoSaveSettings(TtaggerIniFile& ini) override;

    TmpegSettings Settings() const;
    void SetSettings(const TmpegSettings& settings);
    TMPEGaudio& Audio() { return FAudio; }

private:
    TMPEGaudio FAudio;
    bool FPreferid3v1Tag = false;
};

// True when a file of the same path with the extension ".cdg" exists, in any
// letter case.
bool CdgSiblingExists(const QString& fileName);
