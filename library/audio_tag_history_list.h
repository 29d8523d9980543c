#pragma once
// TaudioTagHistoryList: the tracks played in the current session. Each add
// stamps the play time, may append one formatted line to a history log file
// and, on SaveToFile, the session's tracks are written as display lines and
// as a session CSV file.
#include <QString>

#include "library/audio_tag_list.h"

class TaudioTagHistoryList : public TaudioTagList {
public:
    explicit TaudioTagHistoryList(TComponent* AOwner = nullptr);

    // Settings (set by the jukebox; the settings keys are these names).
    bool KeepSessionHistoryFiles() const { return FKeepSessionHistoryFiles; }
    void SetKeepSessionHistoryFiles(bool Value) { FKeepSessionHistoryFiles = Value; }
    bool HistoryLogUseFormula() const { return FHistoryLogUseFormula; }
    void SetHistoryLogUseFormula(bool Value) { FHistoryLogUseFormula = Value; }
    // A formula of the expression language evaluated against the tag.
    const QString& HistoryLogFormula() const { return FHistoryLogFormula; }
    void SetHistoryLogFormula(const QString& Value) { FHistoryLogFormula = Value; }
    // A formula giving the log file's name; empty: one file per session.
    const QString& HistoryLogFilenameFormula() const { return FHistoryLogFilenameFormula; }
    void SetHistoryLogFilenameFormula(const QString& Value) { FHistoryLogFilenameFormula = Value; }
    const QString& HistoryLogExtension() const { return FHistoryLogExtension; }
    void SetHistoryLogExtension(const QString& Value) { FHistoryLogExtension = Value; }
    // Written first into a new, empty log file.
    const QString& HistoryLogHeadingLine() const { return FHistoryLogHeadingLine; }
    void SetHistoryLogHeadingLine(const QString& Value) { FHistoryLogHeadingLine = Value; }
    const QString& HistoryFolder() const { return FHistoryFolder; }
    void SetHistoryFolder(const QString& Value) { FHistoryFolder = Value; }
    const QString& HistoryLogFile() const { return FHistoryLogFile; }
    void SetHistoryLogFile(const QString& Value) { FHistoryLogFile = Value; }
    bool HistoryLogFileChosen() const { return FHistoryLogFileChosen; }
    void SetHistoryLogFileChosen(bool Value) { FHistoryLogFileChosen = Value; }

    // ModDate and the run-time value "PlayTime" := now; the add; then the
    // log line when formula logging is on.
    bool AddTag(const TaudioTagPtr& Tag) override;
    // Appends the formula's line for Tag to the log file (the heading first
    // into an empty file). Errors are logged and swallowed.
    void AppendLogLine(TaudioTag* Tag);
    // The log file's name: the file-name formula's value (its file part in
    // Folder when its own folder does not exist), else Folder +
    // "yyyymmdd_NNNN_History." + extension, NNNN counting up from 0001 to a
    // name not yet taken when Unique.
    QString GetHistoryFileName(const QString& Folder, bool Unique, TaudioTag* Tag) const;
    // Picks the log file and creates its folder.
    void ChooseLogFile(const QString& Folder, TaudioTag* Tag);
    // The same, once per session.
    void ChooseLogFileOnce(const QString& Folder, TaudioTag* Tag);
    // Every tag's "time : artist - title (file)" line.
    void GetHistoryLines(TStringList& Strings) const;
    // Writes the history lines to FileName; with KeepSessionHistoryFiles also
    // the session CSV file (one row per file). False when the lines could not
    // be written.
    bool SaveToFile(const QString& FileName);

private:
    bool FKeepSessionHistoryFiles = false;
    bool FHistoryLogUseFormula = false;
    QString FHistoryLogFormula;
    QString FHistoryLogFilenameFormula;
    QString FHistoryLogExtension;
    QString FHistoryLogHeadingLine;
    QString FHistoryFolder;
    QString FHistoryLogFile;
    bool FHistoryLogFileChosen = false;
};
