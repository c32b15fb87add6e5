// SPDX-License-Identifier: MIT
#include "classsharing.h"

#include "passwordstore.h"

ClassSharing::ClassSharing(QObject* parent)
    : QObject(parent)
{
    connect(&m_publisher, &BenchPublisher::stateChanged, this, &ClassSharing::statusChanged);
    connect(&m_publisher, &BenchPublisher::failed, this, [this](const QString& reason) {
        Q_EMIT message(QStringLiteral("Sharing with the class stopped: %1").arg(reason));
    });
}

ClassSharing::~ClassSharing()
{
    // While the object is whole, for those listening to statusChanged.
    m_publisher.stop();
}

bool ClassSharing::start(const ShareSettings& typed, const QString& password)
{
    const std::optional<BenchPublisher::Settings> settings
        = checkShareSettings(typed, password, &m_error);
    if (!settings)
        return false;
    if (!m_publisher.start(*settings)) {
        m_error = m_publisher.error();
        return false;
    }
    if (!password.isEmpty()) {
        PasswordStore::write(passwordKeyOf(typed), password, this, [this](const QString& error) {
            if (!error.isEmpty())
                Q_EMIT message(QStringLiteral("The password was not kept, %1: it will be asked "
                                              "for next time, and is stored nowhere else.")
                                   .arg(error));
        });
    }
    Q_EMIT statusChanged();
    return true;
}

void ClassSharing::stop()
{
    m_publisher.stop();
    Q_EMIT statusChanged();
}

bool ClassSharing::isSharing() const
{
    const BenchPublisher::State state = m_publisher.state();
    return state != BenchPublisher::State::Stopped && state != BenchPublisher::State::Failed;
}

QString ClassSharing::statusText() const
{
    return m_publisher.state() == BenchPublisher::State::Stopped ? QString()
                                                                 : m_publisher.statusText();
}
