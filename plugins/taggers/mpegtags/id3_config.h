#pragma once
// The MPEG plug-in's settings and its settings dialog "MPEG Reader Configuration".
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;
class QSlider;

struct TmpegSettings {
    bool UseAccurateVBR = false;
    int AccuracyLevel = 32;  // 0-255: share of the audio scanned, in 255ths
    bool PreferTPE2asArtist = false;
    QStringList TPE2Exclusions;
    bool Preferid3v1Tag = false;
};

class TfrmId3Config : public QDialog {
public:
    explicit TfrmId3Config(QWidget* parent);
    // The controls take the settings (the track bar shows the level in percent).
    void SetSettings(const TmpegSettings& settings);
    // The settings the controls show.
    TmpegSettings Settings() const;
    // "Add" and "Delete" of the exclusion list.
    void AddExclusion(const QString& text);
    void DeleteSelectedExclusion();

private:
    void UpdateAccuracy();

    QCheckBox* FchkUseAccuracy;
    QSlider* FtbAccuracy;
    QLabel* FlblAccuracy;
    QCheckBox* FchkPreferId3v1;
    QCheckBox* FchkPreferTPE2;
    QListWidget* FlbExclusions;
};
