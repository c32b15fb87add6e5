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

// Builds a modal dialog with one drop-down list for each row of kSettingLists and turns the
// selections back into settings. The dialog's constructor fills the lists and preselects the
// entries that match the given settings; choosing an entry writes nothing back. settings() lets
// the lists write their selections into a copy of the given settings, so values without a list
// pass through unchanged. OK and Cancel only end the dialog, so the caller reads settings() after
// it was accepted.
TComComboBox::TComComboBox(TComProperty property, QWidget* parent)
    : QComboBox(parent)
    , m_property(property)
{
    setEditable(false);
    addItems(settingEntries(property));
}

void TComComboBox::preselect(const ComSettings& settings)
{
    // Qt::MatchFixedString compares whole texts, ignoring case.
    setCurrentIndex(findText(settingText(m_property, settings), Qt::MatchFixedString));
}

void TComComboBox::apply(ComSettings& settings) const
{
    // Without a selection the entry is an empty text, which matches no fixed entry, so a setting
    // other than the port keeps its value.
    applySettingEntry(m_property, currentIndex() < 0 ? QString() : currentText(), settings);
}

TComSetupFrm::TComSetupFrm(const ComSettings& settings, const QStringList& ports, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral(" Settings "), this);
    auto* grid = new QGridLayout(group);
    for (int row = 0; row < int(m_lists.size()); ++row) {
        const SettingList& shown = kSettingLists[row];
        auto* list = new TComComboBox(shown.property, group);
        list->setObjectName(QLatin1String(shown.objectName));
        // The ports have to be in the list before preselect() searches it. A stored port that is
        // not among them, say COM9 when only COM3 exists, leaves the list without a selection.
        if (shown.property == cpPort)
            list->addItems(ports);
        list->preselect(settings);
        auto* label = new QLabel(QLatin1String(shown.label), group);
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
    // Holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_lists.front()->setFocus();

    // Centred on the screen (not over the parent).
    adjustSize();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // rect().center() is half the dialog's size, so the size has to be settled by adjustSize()
    // before this. With no screen the position is left to the window system.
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
