#pragma once
// The Monkey's Audio tagger plug-in (ape): APE tag or ID3v1 tag and the
// stream values, through the common tagger record.
#include "plugins/taggers/apetags/ape_file.h"
#include "plugins/taggers/common/tagger_plugin.h"

class TapeTagger : public TtaggerPluginCore {
public:
    TapeTagger();

    QStringList Extensions() const override;
    QString ExtensionListText(int32_t kinds) const override;
    bool DoRead(const QString& fileName) override;
    int32_t DoWrite(const QString&) override { return 1; }
    bool DoConfigure(QWidget* parent) override;
    // Fills the record from the file read.
    void Fill(const QString& fileName);
    TapeFile& File() { return FFile; }

private:
    TapeFile FFile;
};
