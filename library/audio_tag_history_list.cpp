/*
 * Play history that stamps each added tag with its play time and can also keep per-session files.
 * With formula logging each play appends one line, a formula evaluated against the tag, to a log
 * file. Saving writes the history as display lines and, when session files are kept, exports one
 * CSV row per distinct file. The log file comes either per tag from a file-name formula or once
 * per list from a dated, numbered session name, and FHistoryLogFileChosen records that the
 * once-only choice was made. Errors of logging and export are logged, not thrown.
 */
#include "library/audio_tag_history_list.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "foundation/formats/file_names.h"
#include "foundation/runtime/clock.h"
#include "foundation/runtime/delphi_format.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/formula/qz_table_interface_helpers.h"
#include "foundation/lists/string_list.h"
#include "foundation/services/utils.h"
#include "foundation/formula/variant_expressions.h"

namespace {

// The highest running number tried for a unique session file name.
constexpr int kMaxSessionNumber = 99999;

QString FolderOf(const QString& FileName) {
    // The folder with its trailing "/", or empty when the name has no "/".
    return FileName.left(FileName.lastIndexOf('/') + 1);
}

// A formula's value for one tag, as text.
QString EvaluateForTag(const QString& Formula, TaudioTag* Tag) {
    TveEvaluator evaluator;
    evaluator.SetExpression(Formula);
    TveEvaluateDetails details;
    // The row resolvers bound to the tag let the formula read its fields, extra fields and
    // run-time values.
    details.SetVariableProc(ResolveRowVariable);
    details.SetFunctionProc(ResolveRowFunction);
    details.SetRow(Tag);
    details.SetRowObject(Tag);
    try {
        return VarToStr(evaluator.Evaluate(&details));
    } catch (const std::exception&) {
        // A formula that fails gives an empty text instead of an exception.
        return QString();
    }
}

}  // namespace

TaudioTagHistoryList::TaudioTagHistoryList(TComponent* AOwner) : TaudioTagList(AOwner) {}

bool TaudioTagHistoryList::AddTag(const TaudioTagPtr& Tag) {
    if (!Tag) return false;
    const TDateTime now = Now();
    Tag->SetModDate(now);
    // ModDate and the "PlayTime" run-time value get the same moment before the tag is listed, so a
    // log formula can read either.
    Tag->RunTimeValues().SetValues("PlayTime", DateTimeToStr(now));
    const bool added = TaudioTagList::AddTag(Tag);
    if (FKeepSessionHistoryFiles && FHistoryLogUseFormula && !FHistoryLogFormula.isEmpty())
        AppendLogLine(Tag.get());
    return added;
}

void TaudioTagHistoryList::AppendLogLine(TaudioTag* Tag) {
    if (!Tag || !FKeepSessionHistoryFiles || !FHistoryLogUseFormula || FHistoryLogFormula.isEmpty())
        return;
    try {
        // A file-name formula is evaluated again for every tag, so lines may go to different
        // files; without one the session file chosen first is kept for the life of the list.
        if (!FHistoryLogFilenameFormula.isEmpty())
            ChooseLogFile(FHistoryFolder, Tag);
        else
            ChooseLogFileOnce(FHistoryFolder, Tag);
        const QByteArray line = (EvaluateForTag(FHistoryLogFormula, Tag) + "\r\n").toUtf8();
        QFile file(FHistoryLogFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            LogMessage("Cannot open the history log " + FHistoryLogFile + ": " +
                       file.errorString());
            return;
        }
        QByteArray bytes;
        // The heading goes only into an empty file, so appending to an existing log does not
        // repeat it.
        if (file.size() == 0 && !FHistoryLogHeadingLine.isEmpty())
            bytes = (FHistoryLogHeadingLine + "\r\n").toUtf8();
        bytes += line;
        if (file.write(bytes) != bytes.size())
            LogMessage("Cannot write the history log " + FHistoryLogFile + ": " +
                       file.errorString());
    } catch (const std::exception& e) {
        LogMessage("History log: " + ExceptionMessage(e));
    }
}

QString TaudioTagHistoryList::GetHistoryFileName(const QString& Folder, bool Unique,
                                                 TaudioTag* Tag) const {
    QString folder = StoredFileName(Folder);
    if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
    if (FHistoryLogUseFormula && !FHistoryLogFilenameFormula.isEmpty()) {
        const QString name = StoredFileName(EvaluateForTag(FHistoryLogFilenameFormula, Tag));
        const QString filePart = name.mid(name.lastIndexOf('/') + 1);
        // A formula that names no file falls back to the session name.
        if (!filePart.isEmpty()) {
            const QString own = FolderOf(name);
            // When the formula's folder is missing or does not exist, only its file part is used,
            // placed in Folder; the name is not made unique, so later lines append to the same
            // file.
            if (own.isEmpty() || !QFileInfo(own).isDir()) return folder + filePart;
            return name;
        }
    }
    const QString ext =
        FHistoryLogUseFormula && !FHistoryLogExtension.isEmpty() ? FHistoryLogExtension : "csv";
    const QString date = FormatDateTime("yyyymmdd", Now());
    QString name;
    for (int n = 1; n <= kMaxSessionNumber; ++n) {
        name = folder + date + "_" + QString("%1").arg(n, 4, 10, QChar('0')) + "_History." + ext;
        // Numbers are tried from 1 upward, giving "<date>_0001_History.csv", then "_0002" if that
        // exists; after 99999 taken names the last one tried is returned.
        if (!Unique || !QFileInfo::exists(name)) break;
    }
    return name;
}

void TaudioTagHistoryList::ChooseLogFile(const QString& Folder, TaudioTag* Tag) {
    FHistoryLogFile = GetHistoryFileName(Folder, true, Tag);
    const QString folder = FolderOf(FHistoryLogFile);
    // A folder that cannot be created is only logged; the file still counts as chosen and the
    // later write fails and is logged.
    if (!folder.isEmpty() && !ForceFolder(folder)) LogMessage("Cannot create the folder " + folder);
    FHistoryLogFileChosen = true;
}

void TaudioTagHistoryList::ChooseLogFileOnce(const QString& Folder, TaudioTag* Tag) {
    if (!FHistoryLogFileChosen) ChooseLogFile(Folder, Tag);
}

void TaudioTagHistoryList::GetHistoryLines(TStringList& Strings) const {
    GetDisplayStrings(Strings, false, 0xFFFFFFFFu, false, tdfTimeArtistTitleFilename);
}

bool TaudioTagHistoryList::SaveToFile(const QString& FileName) {
    bool ok = true;
    try {
        TStringList lines;
        GetHistoryLines(lines);
        // The returned result reflects only this plain history save, not the session export below.
        lines.SaveToFile(FileName);
    } catch (const std::exception& e) {
        LogMessage("Cannot save the history " + FileName + ": " + ExceptionMessage(e));
        ok = false;
    }
    if (!FKeepSessionHistoryFiles) return ok;
    try {
        const QString name = StoredFileName(FileName);
        // When a log file was already chosen, the session CSV is exported to that same file.
        ChooseLogFileOnce(FolderOf(name), nullptr);
        // One row per file: sorted by track number and file name, then each
        // run of the same file kept once.
        std::vector<TaudioTagPtr> tags = Items();
        std::stable_sort(tags.begin(), tags.end(),
                         [](const TaudioTagPtr& a, const TaudioTagPtr& b) {
                             const int r = CompareAudioTags(*a, *b, tstTrackFilename, 1);
                             // Equal track order falls back to the file name, so equal names end
                             // up next to each other.
                             return r != 0 ? r < 0 : CompareStr(a->Filename(), b->Filename()) < 0;
                         });
        std::vector<TaudioTagPtr> kept;
        for (auto it = tags.rbegin(); it != tags.rend(); ++it)
            if (kept.empty() || (*it)->Filename() != kept.back()->Filename()) kept.push_back(*it);
        TaudioTagList session;
        session.SetNoShuffle(true);
        session.BeginUpdate();
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) session.AddTag(*it);
        session.EndUpdate();
        session.ExportCSV(FHistoryLogFile, false, true, false, QString());
    } catch (const std::exception& e) {
        LogMessage("Cannot write the session file " + FHistoryLogFile + ": " + ExceptionMessage(e));
    }
    return ok;
}
