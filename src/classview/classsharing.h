// SPDX-License-Identifier: MIT
#pragma once

#include "benchpublisher.h"
#include "sharesettings.h"

#include <QObject>

// The live window's sharing with the class, without widgets: checks what was typed, keeps the
// password in the keyring (or says it could not), and publishes through a BenchPublisher what
// the window hands it. Nothing touches the network before start().
class ClassSharing : public QObject
{
    Q_OBJECT

public:
    explicit ClassSharing(QObject* parent = nullptr);
    // Says "offline" while shared.
    ~ClassSharing() override;

    // False with the reason in error() when the settings are refused; nothing connects then.
    bool start(const ShareSettings& typed, const QString& password);
    // Says "offline" and disconnects.
    void stop();
    // Started, and not stopped by a refusal.
    bool isSharing() const;

    void setRun(const SharedRun& run) { m_publisher.setRun(run); }
    void setReading(const SharedReading& reading) { m_publisher.setReading(reading); }

    QString error() const { return m_error; }
    // The line under the readout: "Shared with 3B as bench-07 · connected", "… · broker
    // unreachable · 12 points waiting", why the sharing stopped, or empty when not shared.
    QString statusText() const;
    BenchPublisher& publisher() { return m_publisher; }

Q_SIGNALS:
    void statusChanged();
    // For the user: a refusal that stopped the sharing, or a password the keyring did not keep.
    void message(const QString& text);

private:
    BenchPublisher m_publisher;
    QString m_error;
};
