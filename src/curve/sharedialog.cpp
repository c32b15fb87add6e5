// SPDX-License-Identifier: MIT
#include "sharedialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* field(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

ShareDialog::ShareDialog(QWidget* parent, Purpose purpose)
    : QDialog(parent)
    , m_purpose(purpose)
{
    const bool share = purpose == Purpose::Share;
    setWindowTitle(share ? QStringLiteral("Share with class") : QStringLiteral("Class view"));
    m_broker = field(QStringLiteral("broker"));
    m_broker->setPlaceholderText(QStringLiteral("host[:port]"));
    m_tls = new QCheckBox(QStringLiteral("&TLS (the broker's certificate is verified)"));
    m_tls->setObjectName(QStringLiteral("tls"));
    m_caFile = field(QStringLiteral("caFile"));
    m_caFile->setPlaceholderText(QStringLiteral("the system's certificate authorities"));
    auto* browse = new QPushButton(QStringLiteral("&Browse…"));
    connect(browse, &QPushButton::clicked, this, &ShareDialog::chooseCaFile);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(browse);
    const auto caEnabled = [this, browse](bool tls) {
        m_caFile->setEnabled(tls);
        browse->setEnabled(tls);
    };
    connect(m_tls, &QCheckBox::toggled, this, caEnabled);
    caEnabled(false);
    m_className = field(QStringLiteral("className"));
    m_bench = field(QStringLiteral("bench"));
    m_user = field(QStringLiteral("user"));
    m_password = field(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("B&roker:"), m_broker);
    form->addRow(QString(), m_tls);
    form->addRow(QStringLiteral("C&ertificate authority:"), caRow);
    form->addRow(QStringLiteral("&Class:"), m_className);
    if (share)
        form->addRow(QStringLiteral("B&ench:"), m_bench);
    else
        m_bench->hide();
    form->addRow(QStringLiteral("&User name:"), m_user);
    form->addRow(QStringLiteral("&Password:"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(share ? QStringLiteral("&Share") : QStringLiteral("&Open"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ShareDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ShareDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

void ShareDialog::setSettings(const ShareSettings& typed)
{
    m_broker->setText(typed.broker);
    m_tls->setChecked(typed.tls);
    m_caFile->setText(typed.caFile);
    m_className->setText(typed.className);
    m_bench->setText(typed.bench);
    m_user->setText(typed.user);
}

ShareSettings ShareDialog::settings() const
{
    return { m_broker->text().trimmed(), m_tls->isChecked(), m_caFile->text().trimmed(),
        m_className->text().trimmed(), m_bench->text().trimmed(), m_user->text().trimmed() };
}

void ShareDialog::setPassword(const QString& password)
{
    m_password->setText(password);
}

QString ShareDialog::password() const
{
    return m_password->text();
}

QString ShareDialog::problem() const
{
    return m_problem->isHidden() ? QString() : m_problem->text();
}

void ShareDialog::accept()
{
    QString error;
    const bool share = m_purpose == Purpose::Share;
    if (share ? !checkShareSettings(settings(), password(), &error)
              : !checkClassViewSettings(settings(), password(), &error)) {
        m_problem->setText(
            (share ? QStringLiteral("Cannot share: %1.") : QStringLiteral("Cannot open: %1."))
                .arg(error));
        m_problem->show();
        return;
    }
    m_problem->hide();
    QDialog::accept();
}

void ShareDialog::chooseCaFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Certificate authority"),
        m_caFile->text(), QStringLiteral("PEM certificates (*.pem *.crt);;All files (*)"));
    if (!path.isEmpty())
        m_caFile->setText(path);
}
