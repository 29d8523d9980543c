#pragma once
// The MPEG-4 tagger plug-in (m4a, m4p, mp4, m4v): item-list metadata and the
// movie duration, through the common tagger record.
#include "plugins/taggers/common/tagger_plugin.h"
#include "plugins/taggers/mp4tags/m4a_info.h"

class Tmp4Tagger : public TtaggerPluginCore {
public:
    Tmp4Tagger();

    QStringList Extensions() const override;
    QString ExtensionListText(int32_t kinds) const override;
    bool DoRead(const QString& fileName) override;
    int32_t DoWrite(const QString&) override { return 0; }
    bool DoConfigure(QWidget* parent) override;
    // Fills the record from the atom list of the file read.
    void Fill(const QString& fileName);
    Tm4aInfo& Info() { return FInfo; }

private:
    Tm4aInfo FInfo;
};
