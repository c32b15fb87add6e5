// SPDX-License-Identifier: MIT
#include "comsetupfrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Entries of the fixed lists. Baud rate, data bits, stop bits and parity list their settings in
// the order of the setting's enum, so an entry's index is the enum value.
QStringList fixedEntries(TComProperty property)
{
    switch (property) {
    case cpBaudRate:
        return { QStringLiteral("Custom"), QStringLiteral("110"), QStringLiteral("300"),
            QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
            QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
            QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
            QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("128000"),
            QStringLiteral("256000") };
    case cpDataBits:
        return { QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
            QStringLiteral("8") };
    case cpStopBits:
        return { QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2") };
    case cpParity:
        return { QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
            QStringLiteral("Mark"), QStringLiteral("Space") };
    case cpFlowControl:
        return { QStringLiteral("Hardware"), QStringLiteral("Software"), QStringLiteral("None"),
            QStringLiteral("Custom") };
    case cpNone:
    case cpPort:
        break;
    }
    return {};
}

enum FlowEntry { flowHardware, flowSoftware, flowNone, flowCustom };

struct FlowRow
{
    TRTSFlowControl rts;
    bool ctsOut;
    bool xonXoffOut;
    bool xonXoffIn;
};

constexpr FlowRow kFlowRows[] = {
    { TRTSFlowControl::rtsHandshake, true, false, false }, // Hardware
    { TRTSFlowControl::rtsDisable, false, true, true }, // Software
    { TRTSFlowControl::rtsDisable, false, false, false }, // None
};

int flowEntry(const TComFlowControl& flow)
{
    for (int row = flowHardware; row < flowCustom; ++row) {
        const FlowRow& r = kFlowRows[row];
        if (flow.ControlRTS == r.rts && flow.OutCTSFlow == r.ctsOut
            && flow.XonXoffOut == r.xonXoffOut && flow.XonXoffIn == r.xonXoffIn)
            return row;
    }
    return flowCustom;
}

QString settingText(TComProperty property, const ComSettings& s)
{
    const QStringList entries = fixedEntries(property);
    switch (property) {
    case cpPort:
        return s.Port;
    case cpBaudRate:
        return entries.value(int(s.BaudRate));
    case cpDataBits:
        return entries.value(int(s.DataBits));
    case cpStopBits:
        return entries.value(int(s.StopBits));
    case cpParity:
        return entries.value(int(s.Parity.Bits));
    case cpFlowControl:
        return entries.value(flowEntry(s.FlowControl));
    case cpNone:
        break;
    }
    return {};
}

} // namespace

TComComboBox::TComComboBox(TComProperty property, QWidget* parent)
    : QComboBox(parent)
    , m_property(property)
{
    setEditable(false);
    addItems(fixedEntries(property));
}

void TComComboBox::preselect(const ComSettings& settings)
{
    // Qt::MatchFixedString compares whole texts, ignoring case.
    setCurrentIndex(findText(settingText(m_property, settings), Qt::MatchFixedString));
}

void TComComboBox::apply(ComSettings& settings) const
{
    const int index = currentIndex();
    if (m_property == cpPort) {
        settings.Port = index < 0 ? QString() : currentText();
        return;
    }
    if (index < 0)
        return;
    switch (m_property) {
    case cpBaudRate:
        settings.BaudRate = TBaudRate(index);
        break;
    case cpDataBits:
        settings.DataBits = TDataBits(index);
        break;
    case cpStopBits:
        settings.StopBits = TStopBits(index);
        break;
    case cpParity:
        settings.Parity.Bits = TParityBits(index);
        break;
    case cpFlowControl:
        if (index < flowCustom) {
            const FlowRow& r = kFlowRows[index];
            settings.FlowControl.ControlRTS = r.rts;
            settings.FlowControl.OutCTSFlow = r.ctsOut;
            settings.FlowControl.XonXoffOut = r.xonXoffOut;
            settings.FlowControl.XonXoffIn = r.xonXoffIn;
        }
        break;
    case cpNone:
    case cpPort:
        break;
    }
}

TComSetupFrm::TComSetupFrm(const ComSettings& settings, const QStringList& ports, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);

    struct ListSpec
    {
        TComProperty property;
        const char* label;
        const char* objectName;
    };
    static constexpr ListSpec kLists[] = {
        { cpPort, "Port", "PortCombo" },
        { cpBaudRate, "Baud rate", "BaudRateCombo" },
        { cpDataBits, "Data bits", "DataBitsCombo" },
        { cpStopBits, "Stop bits", "StopBitsCombo" },
        { cpParity, "Parity", "ParityCombo" },
        { cpFlowControl, "Flow control", "FlowControlCombo" },
    };

    auto* group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto* grid = new QGridLayout(group);
    for (int row = 0; row < int(m_lists.size()); ++row) {
        const ListSpec& spec = kLists[row];
        auto* list = new TComComboBox(spec.property, group);
        list->setObjectName(QLatin1String(spec.objectName));
        if (spec.property == cpPort)
            list->addItems(ports);
        list->preselect(settings);
        auto* label = new QLabel(QLatin1String(spec.label), group);
        label->setBuddy(list); // a screen reader names the list by its label
        grid->addWidget(label, row, 0);
        grid->addWidget(list, row, 1);
        m_lists[size_t(row)] = list;
    }
    grid->setColumnStretch(1, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_lists.front()->setFocus();

    // Centred on the screen (not over the parent).
    adjustSize();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

ComSettings TComSetupFrm::settings() const
{
    ComSettings s = m_settings;
    for (const TComComboBox* list : m_lists)
        list->apply(s);
    return s;
}
