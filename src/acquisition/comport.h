// SPDX-License-Identifier: MIT
#pragma once

#include "comsettings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QSerialPort;
class QSocketNotifier;
class QWidget;

// A failure of the serial line. message() is what the operator sees: the text, followed by
// " (Error: <code>)" when the failure carries a system error code above zero.
class EComPort : public std::runtime_error
{
public:
    EComPort(const QString& text, int code = -1);

    QString message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

// Lists the serial ports that the system has; the settings dialog shows them sorted.
using PortLister = std::function<QStringList()>;

// The serial line to the meter: polled, never waiting; it sends only the requests of a meter that
// answers when asked.
class TComPort : public QObject
{
    Q_OBJECT

public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    // Opens the port named by settings().Port with the current settings. Does nothing when open.
    virtual void open();
    // Discards unread bytes and releases the device. Does nothing when closed.
    virtual void close();
    bool isConnected() const { return m_connected; }
    // Up to maxChars bytes that have arrived and not been read, oldest first; never waits.
    // A device that has gone away (unplugged) fails every read until the line is closed.
    virtual QByteArray read(int maxChars);
    // Sends bytes to the device (a request to a meter that answers only when asked), never
    // waiting: what the system's output queue cannot take at once is dropped.
    virtual void write(const QByteArray& bytes);
    // How many bytes have arrived and not been read, without reading them or waiting; 0 while the
    // line is closed or when the device cannot tell (a read then reports its failure).
    virtual qint64 bytesWaiting() const;
    QString port() const { return m_settings.Port; }
    // The modal "Setup" dialog; OK applies the chosen settings, Cancel nothing.
    void showSetupDialog(QWidget* parent = nullptr);

    const ComSettings& settings() const { return m_settings; }
    // Stores the settings; on an open line a new port name reopens the line, and the new
    // configuration is put into effect.
    void setSettings(const ComSettings& settings);

    // Where the settings dialog takes its port list from (the system's ports by default).
    void setPortLister(PortLister lister) { m_portLister = std::move(lister); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void openDevice();
    void configure();
    int applyLineState();
    void readModemStatus();
    void releaseDevice();
    [[noreturn]] void failHungUp();

    ComSettings m_settings;
    QSerialPort* m_serial; // a child, so that tests can reach QSerialPort's read notifier
    QPointer<QSocketNotifier> m_readNotifier; // QSerialPort's own, watched for a hang-up
    bool m_connected = false;
    bool m_deviceGone = false; // hung up (unplugged) while the line is open
    PortLister m_portLister;
};
