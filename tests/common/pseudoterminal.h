// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal standing in for the pH meter: the program opens slavePath() as its serial
// port, the test writes the meter's bytes to the master side.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }
    // The test's own descriptor of the slave side, e.g. to look at the line's termios.
    int slaveFd() const { return m_slave; }

    // Writes every byte to the master side; true when all went out.
    bool write(const QByteArray& bytes);
    // Bytes the program sent to the meter, without waiting.
    QByteArray readAvailable();
    // The meter unplugged: the slave side reports a hang-up from now on.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1; // kept open so that the master never sees a hang-up of its own
    QString m_slavePath;
};
