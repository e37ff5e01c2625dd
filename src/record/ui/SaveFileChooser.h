// The desktop's save-file chooser as the recording and the memory export use
// it: filters in the "Description|pattern|...||" form of the string table,
// and no question about an existing file, which the callers ask themselves
// (append or replace).
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace koral {

struct ChosenFile {
    QString path;
    int filterIndex = 0;  // of the filter the user left chosen
};

// Opens at `start` with filter `startFilter` chosen; nothing when cancelled.
std::optional<ChosenFile> ChooseSaveFile(QWidget* parent, const QString& title, const QString& filters,
                                         const QString& start, int startFilter);

}  // namespace koral
