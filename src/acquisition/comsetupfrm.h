// SPDX-License-Identifier: MIT
#pragma once

#include "comsettings.h"
#include "settinglists.h"

#include <QComboBox>
#include <QDialog>
#include <QStringList>

#include <array>

// A drop-down list of fixed choices bound to one setting.
class TComComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(TComProperty ComProperty READ comProperty CONSTANT)

public:
    // Holds the fixed entries of its setting; the Port list starts empty.
    explicit TComComboBox(TComProperty property, QWidget* parent = nullptr);

    TComProperty comProperty() const { return m_property; }

    // Selects the entry whose text equals the setting's, ignoring case; none when none does.
    void preselect(const ComSettings& settings);
    // Puts the selected entry into the settings. The Port list without a selection applies the
    // empty name; "Custom" flow control changes nothing.
    void apply(ComSettings& settings) const;

private:
    TComProperty m_property;
};

// The modal "Setup" dialog over the serial settings.
class TComSetupFrm : public QDialog
{
    Q_OBJECT

public:
    TComSetupFrm(const ComSettings& settings, const QStringList& ports, QWidget* parent = nullptr);

    // The settings that OK applies: the ones given, with every list applied in order.
    ComSettings settings() const;

private:
    ComSettings m_settings;
    std::array<TComComboBox*, std::size(kSettingLists)> m_lists {};
};
