#pragma once
// The missing-files log: one line per media file that was asked for but not
// found. Until the application installs its own writer, lines go to
// "<data folder>/Logs/MissingFiles_<yyyymmdd_hhnn>.log", one file per run
// named after the time of the first report.
#include <QString>
#include <functional>

using TmissingFileWriter = std::function<void(const QString& Text)>;

// Replaces the writer (an empty function restores the default); returns the
// previous one.
TmissingFileWriter SetMissingFileWriter(TmissingFileWriter Writer);
// Writes one line (time-stamped by the log). DataFolder is where the default
// writer keeps its log; without one the line goes to the log seam.
void LogMissingFile(const QString& DataFolder, const QString& Text);
