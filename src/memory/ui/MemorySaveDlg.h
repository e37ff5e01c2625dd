// "Zapisz jako": the export of the downloaded logger records to a text or
// CSV file, or, when the path ends in ".trd", to the binary chart file. The
// kind of file follows from the path as it is typed; the binary file has no
// separator and no comment, so their controls are greyed for it.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "memory/MemoryRec.h"
#include "record/ui/SaveFileChooser.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace koral {

class IMessageService;

// What the memory window hands over.
struct MemorySaveInputs {
    const std::vector<CMemoryRec>* records = nullptr;  // in time order; outlives the dialog
    int panelSerial = 0;
    bool withDewPoint = false;
    bool withVapour = false;
    std::string decimalPoint = ".";  // the locale's, for the text file
};

class CMemorySaveDlg : public QDialog {
    Q_OBJECT
public:
    // The save-file chooser: parent, title, filter string ("A|*.a|B|*.b||"),
    // the path it starts from and the filter it starts with; the chosen path
    // and the index of the chosen filter, or nothing when cancelled.
    using Chosen = ChosenFile;
    using FileChooser = std::function<std::optional<Chosen>(
        QWidget* parent, const QString& title, const QString& filters, const QString& start, int startFilter)>;

    CMemorySaveDlg(MemorySaveInputs inputs, IMessageService& messages, QWidget* parent = nullptr,
                   FileChooser chooser = {});

    int m_separator = 0;  // 0 tab, 1 comma, 2 semicolon
    bool m_withDewPoint = false;
    bool m_withVapour = false;
    int m_panelSerial = 0;
    std::string m_path;
    bool m_binary = false;

    // The "..." button.
    void OnBrowse();

    // The controls, for the window tests.
    QLineEdit* PathEdit() const { return m_pathEdit; }
    QPushButton* BrowseButton() const { return m_browse; }
    QLabel* BinaryNote() const { return m_binaryNote; }
    QRadioButton* SeparatorButton(int separator) const { return m_separators[static_cast<std::size_t>(separator)]; }
    QCheckBox* AddCommentCheck() const { return m_addComment; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    QCheckBox* AddSerialCheck() const { return m_addSerial; }

    static std::optional<Chosen> StandardFileChooser(QWidget* parent, const QString& title, const QString& filters,
                                                     const QString& start, int startFilter);

public slots:
    void accept() override;

private:
    // The binary mode by the edit's text as it stands.
    void EvaluateBinaryMode();

    MemorySaveInputs m_inputs;
    IMessageService& m_messages;
    FileChooser m_chooser;

    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browse = nullptr;
    QLabel* m_binaryNote = nullptr;
    QLabel* m_separatorLabel = nullptr;
    std::array<QRadioButton*, 3> m_separators{};
    QCheckBox* m_addComment = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QCheckBox* m_addSerial = nullptr;
};

}  // namespace koral
