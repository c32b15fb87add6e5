// SPDX-License-Identifier: MIT
#pragma once

#include "sharesettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// File › Share with class…: the broker, TLS and its certificate file, the class, the bench, the
// user name and the password. OK checks them (checkShareSettings) and stays open with the reason
// while they are refused. As File › Class view… the same without the bench, checked by
// checkClassViewSettings.
class ShareDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { Share, ClassView };
    explicit ShareDialog(QWidget* parent = nullptr, Purpose purpose = Purpose::Share);

    void setSettings(const ShareSettings& typed);
    ShareSettings settings() const;
    void setPassword(const QString& password);
    QString password() const;
    // Why OK did not close it; empty when nothing was refused.
    QString problem() const;

    void accept() override;

private:
    void chooseCaFile();

    QLineEdit* m_broker = nullptr;
    QCheckBox* m_tls = nullptr;
    QLineEdit* m_caFile = nullptr;
    QLineEdit* m_className = nullptr;
    QLineEdit* m_bench = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_problem = nullptr;
    Purpose m_purpose = Purpose::Share;
};
