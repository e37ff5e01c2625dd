// "Rejestracja do pliku": the recording options. Shows the settings it is
// given, greys the controls of a recording that is off, and on OK (with at
// least one quantity ticked) writes the controls back into them.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "display/Quantity.h"
#include "record/RecordingSettings.h"
#include "record/ui/SaveFileChooser.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace koral {

class IMessageService;

class CLogFileDlg : public QDialog {
    Q_OBJECT
public:
    // The save-file chooser: parent, title, filter string ("A|*.a|B|*.b||"),
    // the path it starts from; the chosen path and the index of the chosen
    // filter, or nothing when cancelled.
    using Chosen = ChosenFile;
    using FileChooser = std::function<std::optional<Chosen>(QWidget* parent, const QString& title,
                                                            const QString& filters, const QString& start)>;

    CLogFileDlg(RecordingSettings& settings, IMessageService& messages, QWidget* parent = nullptr,
                FileChooser chooser = {});

    // The "..." buttons.
    void OnBrowseText();
    void OnBrowseBinary();
    // The interval as the time picker shows it when it loses the focus.
    void OnIntervalEdited();

    // The controls, for the window tests.
    QTimeEdit* IntervalEdit() const { return m_interval; }
    QCheckBox* LogTextCheck() const { return m_logText; }
    QLineEdit* TextPathEdit() const { return m_textPath; }
    QPushButton* TextBrowseButton() const { return m_textBrowse; }
    QRadioButton* SeparatorButton(int separator) const { return m_separators[static_cast<std::size_t>(separator)]; }
    QCheckBox* AddCommentCheck() const { return m_addComment; }
    QLineEdit* CommentEdit() const { return m_comment; }
    QCheckBox* AddSerialCheck() const { return m_addSerial; }
    QCheckBox* ColumnCheck(Quantity q) const { return m_columns[static_cast<std::size_t>(IndexOf(q))]; }
    QCheckBox* LogBinaryCheck() const { return m_logBinary; }
    QLineEdit* BinaryPathEdit() const { return m_binaryPath; }
    QPushButton* BinaryBrowseButton() const { return m_binaryBrowse; }

    static std::optional<Chosen> StandardFileChooser(QWidget* parent, const QString& title, const QString& filters,
                                                     const QString& start);

public slots:
    void accept() override;

private:
    void UpdateEnabling();
    // Runs the chooser and puts the path, with the extension of the chosen
    // filter when it has none, into `edit`.
    void Browse(QLineEdit* edit, const QString& title, const QString& filters);

    RecordingSettings& m_settings;
    IMessageService& m_messages;
    FileChooser m_chooser;
    int m_intervalSeconds = 60;

    QTimeEdit* m_interval = nullptr;
    QCheckBox* m_logText = nullptr;
    QLabel* m_textPathLabel = nullptr;
    QLineEdit* m_textPath = nullptr;
    QPushButton* m_textBrowse = nullptr;
    QLabel* m_separatorLabel = nullptr;
    std::array<QRadioButton*, 3> m_separators{};
    QCheckBox* m_addComment = nullptr;
    QLineEdit* m_comment = nullptr;
    QCheckBox* m_addSerial = nullptr;
    QWidget* m_columnGroup = nullptr;
    std::array<QCheckBox*, kQuantityCount> m_columns{};
    QCheckBox* m_logBinary = nullptr;
    QLabel* m_binaryPathLabel = nullptr;
    QLineEdit* m_binaryPath = nullptr;
    QPushButton* m_binaryBrowse = nullptr;
};

}  // namespace koral
