#include "record/ui/SaveFileChooser.h"

#include <QFileDialog>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "record/FileChooser.h"

namespace koral {

std::optional<ChosenFile> ChooseSaveFile(QWidget* parent, const QString& title, const QString& filters,
                                         const QString& start, int startFilter) {
    const std::vector<FileFilter> parsed = ParseFileFilters(filters.toStdString());
    // "A|*.a|B|*.b||" as the Qt chooser takes it: "A;;B".
    QStringList descriptions;
    for (const FileFilter& filter : parsed) descriptions << QString::fromStdString(filter.description);
    QString selected;
    if (startFilter >= 0 && startFilter < descriptions.size()) selected = descriptions[startFilter];
    const QString path = QFileDialog::getSaveFileName(parent, title, start, descriptions.join(QStringLiteral(";;")),
                                                      &selected, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return std::nullopt;
    return ChosenFile{path, static_cast<int>(std::max<qsizetype>(descriptions.indexOf(selected), 0))};
}

}  // namespace koral
