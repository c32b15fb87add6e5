// SPDX-License-Identifier: MIT
#include "livereadout.h"

#include "report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Black on white for the figures; muted grey once they are no longer the meter's current value.
const QColor kReadoutText(0, 0, 0);
const QColor kReadoutBackground(255, 255, 255);
const QColor kMutedText(128, 128, 128);

// The indicator's colours: green for stable, amber as the warning (drifting, no reading).
const QColor kGoodBackground(212, 237, 218);
const QColor kGoodText(21, 87, 36);
const QColor kWarningBackground(255, 236, 179);
const QColor kWarningText(102, 60, 0);

QLabel* plainLabel(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

LiveReadout::LiveReadout(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("liveReadout"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 0);
    auto* row = new QHBoxLayout;

    m_value = plainLabel(QStringLiteral("readout"));
    m_value->setMargin(4);
    QPalette palette = m_value->palette();
    palette.setColor(QPalette::Window, kReadoutBackground);
    palette.setColor(QPalette::WindowText, kReadoutText);
    m_value->setPalette(palette);
    m_value->setAutoFillBackground(true);
    row->addWidget(m_value);

    m_sideValues = plainLabel(QStringLiteral("sideValues"));
    m_sideValues->setVisible(false);
    row->addWidget(m_sideValues);

    m_indicator = plainLabel(QStringLiteral("stability"));
    m_indicator->setMargin(6);
    row->addWidget(m_indicator);
    row->addStretch();
    layout->addLayout(row);

    m_advice = plainLabel(QStringLiteral("stepAdvice"));
    m_advice->setWordWrap(true);
    layout->addWidget(m_advice);

    m_sharing = plainLabel(QStringLiteral("sharing"));
    m_sharing->setWordWrap(true);
    m_sharing->hide();
    layout->addWidget(m_sharing);

    setReading({}, {});
}

// The large and bold fonts, and the widths they need, are looked up once the readout shows:
// hidden, as it is beside a file, it costs the window's start no fonts of its own.
void LiveReadout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_fontsSet)
        return;
    m_fontsSet = true;
    QFont big = m_value->font();
    big.setPixelSize(kReadoutPixels);
    big.setBold(true);
    m_value->setFont(big);
    m_value->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("pH 14.00")) + 12);

    QFont side = m_sideValues->font();
    side.setPixelSize(std::max(QFontInfo(side).pixelSize(), 18));
    m_sideValues->setFont(side);

    QFont bold = m_indicator->font();
    bold.setPixelSize(std::max(QFontInfo(bold).pixelSize(), 16));
    bold.setBold(true);
    m_indicator->setFont(bold);
    m_indicator->setMinimumWidth(
        QFontMetrics(bold).horizontalAdvance(QStringLiteral("Drifting (0.00 pH span in 000 s)"))
        + 12);

    QFont adviceFont = m_advice->font();
    adviceFont.setBold(true);
    m_advice->setFont(adviceFont);
}

void LiveReadout::setReading(const ReadingState& reading, const StabilityRule& rule)
{
    m_value->setText(reading.ph && reading.state != ReadingState::State::NotConnected
            ? QStringLiteral("pH ") + formatNumber(*reading.ph)
            : QStringLiteral("pH –"));
    m_indicator->setText(reading.text(rule));

    const bool muted = !reading.fresh();
    if (muted != m_muted) {
        m_muted = muted;
        QPalette palette = m_value->palette();
        palette.setColor(QPalette::WindowText, muted ? kMutedText : kReadoutText);
        m_value->setPalette(palette);
    }

    switch (reading.state) {
    case ReadingState::State::NotConnected:
    case ReadingState::State::Waiting:
        setLook(Look::Muted);
        return;
    case ReadingState::State::Stale:
        setLook(Look::Warning);
        return;
    case ReadingState::State::Fresh:
        break;
    }
    switch (reading.stability.state) {
    case Stability::State::Unknown:
        setLook(Look::Plain);
        break;
    case Stability::State::Stable:
        setLook(Look::Good);
        break;
    case Stability::State::Drifting:
        setLook(Look::Warning);
        break;
    }
}

void LiveReadout::setAdvice(const QString& text)
{
    m_advice->setText(text);
    m_advice->setVisible(!text.isEmpty());
}

void LiveReadout::setSideValues(const QString& text)
{
    m_sideValues->setText(text);
    m_sideValues->setVisible(!text.isEmpty());
}

void LiveReadout::setSharing(const QString& text)
{
    m_sharing->setText(text);
    m_sharing->setVisible(!text.isEmpty());
}

// The words say the same as the colours, for those who do not tell them apart.
void LiveReadout::setLook(Look look)
{
    if (look == m_look)
        return;
    m_look = look;
    QPalette palette = this->palette();
    switch (look) {
    case Look::Plain:
        break;
    case Look::Muted:
        palette.setColor(QPalette::WindowText, kMutedText);
        break;
    case Look::Good:
        palette.setColor(QPalette::Window, kGoodBackground);
        palette.setColor(QPalette::WindowText, kGoodText);
        break;
    case Look::Warning:
        palette.setColor(QPalette::Window, kWarningBackground);
        palette.setColor(QPalette::WindowText, kWarningText);
        break;
    }
    m_indicator->setPalette(palette);
    m_indicator->setAutoFillBackground(look == Look::Good || look == Look::Warning);
}
