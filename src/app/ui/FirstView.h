// The language dialog: "English" or "Polski". Shown at the first start and
// by the language command.
#pragma once

#include <QDialog>
#include <optional>

class QRadioButton;

namespace koral {

class SFirstView : public QDialog {
    Q_OBJECT
public:
    explicit SFirstView(QWidget* parent = nullptr);

    // 0 Polish, 1 English; set before exec(), read after. Cancel keeps it.
    int m_choice = 0;

    QRadioButton* EnglishButton() const { return m_english; }
    QRadioButton* PolishButton() const { return m_polish; }

    // Runs the dialog with `choice`; the choice when it is closed with OK.
    static std::optional<int> Run(QWidget* parent, int choice);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* m_english = nullptr;
    QRadioButton* m_polish = nullptr;
};

}  // namespace koral
