// "Proszę czekać...": the small borderless window a settings write shows
// while it waits for the panel's confirmation. The confirmation, or the end
// of the confirmation time, closes it (CloseWait); the user cannot.
#pragma once

#include <QDialog>

namespace koral {

class CWaitDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget* parent = nullptr);

    // Ends the window when it is shown; does nothing otherwise.
    void CloseWait();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace koral
