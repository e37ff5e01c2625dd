/*
 * Builds the about dialog in one grid. It shows the program icon, a version line made from a
 * translated format string, the author text, a logo drawn at run time that links to the maker's
 * home page, an e-mail link and, optionally, the settings file path. The dialog's size is fixed to
 * its contents, and the header's accessors hand out the created controls.
 */
#include "app/ui/AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "app/ProgramInfo.h"
#include "app/ui/HyperLink.h"
#include "resources/ui/UiText.h"

namespace koral {
namespace {

// The maker's logo: its name on its colours.
QPixmap MakerLogo() {
    // The logo is 168 by 44 pixels: a filled rounded rectangle with the name centred on it.
    QPixmap logo(168, 44);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 64, 128));
    painter.drawRoundedRect(QRectF(0, 0, logo.width(), logo.height()), 8, 8);
    painter.setPen(QColor(202, 228, 255));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(24);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("METRONA"));
    return logo;
}

}  // namespace

CAboutDlg::CAboutDlg(IMessageService* messages, const QString& settingsFile, QWidget* parent) : QDialog(parent) {
    setWindowTitle(TrDialog("O programie"));

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    const QString format = Tr(IDS_ABOUT_VERSION);
    m_version =
        new QLabel(QString::fromStdString(FormatVersionLine(format.toStdString(), kVersionMajor, kVersionMinor)), this);
    m_version->setObjectName(QStringLiteral("1148"));

    auto* author = new QLabel(TrDialog("Autor: zespół programistów firmy Metrona\n"
                                       "Metrona sp. z o.o.\n"
                                       "ul. Przykładowa 1\n"
                                       "00-001 Warszawa"),
                              this);
    // Plain text, so the author lines show exactly as written even if a translation contains
    // markup characters.
    author->setTextFormat(Qt::PlainText);

    // An empty text makes CHyperLink show its target, because no pixmap exists yet at
    // construction. setPixmap then replaces that text, and adjustSize shrinks the label from the
    // target's width to the logo's.
    m_logo = new CHyperLink(QString(), QString::fromUtf8(kMakerHomePage.data(), kMakerHomePage.size()), messages, this);
    m_logo->setObjectName(QStringLiteral("1112"));
    m_logo->setPixmap(MakerLogo());
    m_logo->adjustSize();

    const QString email = QString::fromUtf8(kMakerEmail.data(), kMakerEmail.size());
    // The link shows the bare address, while its target is the mailto form built from it.
    m_email = new CHyperLink(email, QString::fromStdString(MailtoTarget(kMakerEmail)), messages, this);
    m_email->setObjectName(QStringLiteral("1113"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon spans rows 0 to 2 of column 0; the text lines and links go in column 1.
    layout->addWidget(icon, 0, 0, 3, 1);
    layout->addWidget(m_version, 0, 1);
    layout->addWidget(author, 1, 1);
    layout->addWidget(m_logo, 2, 1, Qt::AlignLeft);
    layout->addWidget(m_email, 3, 1, Qt::AlignLeft);
    if (!settingsFile.isEmpty()) {
        // Where the program keeps its settings depends on where it runs from
        // (beside a build, in ~/.config when installed): the user can see which.
        m_settingsFile = new QLabel(TrArg(IDS_ABOUT_SETTINGS_FILE, settingsFile), this);
        m_settingsFile->setTextFormat(Qt::PlainText);
        m_settingsFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The settings line spans both columns in row 4; the OK button sits in row 5 whether or
        // not this line exists.
        layout->addWidget(m_settingsFile, 4, 0, 1, 2);
    }
    layout->addWidget(buttons, 5, 0, 1, 2);
    // SetFixedSize makes the dialog take its layout's size hint and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace koral
