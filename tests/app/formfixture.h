// SPDX-License-Identifier: MIT
#pragma once

#include "comport.h"
#include "errordisplay.h"
#include "form1.h"
#include "pseudoterminal.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

// The real window with a pseudo-terminal as the meter and the error display captured.
struct FormFixture
{
    explicit FormFixture(TComPort* comPort = nullptr)
        : form(std::make_unique<TForm1>(comPort))
    {
        setErrorPresenter([this](const QString& text) { errors << text; });
    }
    ~FormFixture() { setErrorPresenter({}); }

    template <typename T> T* child(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    TComPort* port() const { return child<TComPort>("ComPort1"); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QTimer* timer() const { return child<QTimer>("Timer1"); }
    QString panel(int i) const
    {
        return child<QLabel>(i == 0 ? "StatusBar1Panel0" : "StatusBar1Panel1")->text();
    }
    QString reading() const { return child<QLabel>("lbl_temp")->text(); }

    // Points the line at the meter, as choosing its port in the settings dialog would.
    void useMeter()
    {
        ComSettings settings = port()->settings();
        settings.Port = meter.slavePath();
        port()->setSettings(settings);
    }

    // Points the line at a port that cannot exist, whatever the machine's /dev holds (users are
    // told to make /dev/COM9 exist): the pseudo-terminal file system holds numbered terminals only.
    void useAbsentPort()
    {
        ComSettings settings = port()->settings();
        settings.Port = QStringLiteral("/dev/pts/COM9");
        port()->setSettings(settings);
    }

    void click(const char* name) { button(name)->click(); }

    PseudoTerminal meter;
    QStringList errors;
    std::unique_ptr<TForm1> form;
};
