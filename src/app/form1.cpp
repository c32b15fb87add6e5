// SPDX-License-Identifier: MIT
#include "form1.h"

#include "comport.h"
#include "curvewindow.h"
#include "errordisplay.h"
#include "meterrequestdialog.h"
#include "readingfilter.h"
#include "recordedrows.h"
#include "report.h"
#include "savefile.h"
#include "savegridtofile.h"
#include "stringgrid.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmemo.h"
#include "windowplacement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

qint32 NextRow = 0;

namespace {

constexpr int kClientWidth = 368;
constexpr int kClientHeight = 610;
constexpr int kStatusBarHeight = 19;
constexpr int kPanel0Width = 150; // panel 1 runs from there to the bar's right end
constexpr int kPanelTextInset = 2;
// Where lbl_temp draws: its right edge stays at 322 and a longer reading grows to the left, up
// to Label1's right edge at 242.
const QRect kReadingArea(243, 16, 79, 30);

QFont windowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFont labelFont()
{
    QFont font(QStringLiteral("Arial Black"));
    font.setPixelSize(21);
    font.setBold(true);
    return font;
}

QFont editFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(19);
    return font;
}

// What the platform theme gives for status bars (the application font where it gives none), with
// every attribute set, so that nothing of the window's font reaches the bar.
QFont systemStatusBarFont()
{
    QFont font = QApplication::font("QStatusBar");
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

TLabel* makeLabel(const QString& name, const QString& text, int right, int top, QWidget* parent)
{
    auto* label = new TLabel(QString(), right, top, 30, parent);
    label->setObjectName(name);
    label->setFont(labelFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    label->setPalette(palette);
    label->setCaption(text); // after the font, so the width fits the text
    return label;
}

QPushButton* makeButton(
    const QString& name, const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Return or Enter presses the button that has the focus, as on the form's original platform
    // and on Linux desktops; the window has no default button, so Enter elsewhere presses none.
    button->setAutoDefault(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

TForm1::TForm1(TComPort* comPort, QWidget* parent)
    : QMainWindow(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , ComPort1(comPort ? comPort : new TComPort)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vornak pH titration datalogger"));
    setFont(windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    ComPort1->setParent(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));

    auto* client = new QWidget(this);
    setCentralWidget(client);

    lbl_temp = makeLabel(QStringLiteral("lbl_temp"), QStringLiteral("0"), 322, 16, client);
    Label1 = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("Current value of pH:"), 242, 16, client);
    Label2
        = makeLabel(QStringLiteral("Label2"), QStringLiteral("Reagent volume:"), 266, 464, client);

    btn_connect = makeButton(
        QStringLiteral("btn_connect"), QStringLiteral("Connect"), QRect(200, 424, 75, 25), client);

    // The system's status-bar font and button-text colour; the window's own font would otherwise
    // reach the bar. The panels are placed by placePanels(), not added to the bar's layout,
    // whose margins and spacing would move them off the form's places.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusBar1->setFont(systemStatusBarFont());
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_panels[i]->setContentsMargins(kPanelTextInset, 0, kPanelTextInset, 0);
        m_panels[i]->setForegroundRole(QPalette::ButtonText);
    }
    StatusBar1->installEventFilter(this);
    setStatusBar(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickInterval);

    btn_Setup = makeButton(QStringLiteral("btn_Setup"), QStringLiteral("Change Settings"),
        QRect(80, 424, 89, 25), client);

    // The log of raw readings is kept but never shown.
    Memo1 = new TMemo(kMemoLineLimit, client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(232, 56, 185, 313);
    Memo1->setLines({ QStringLiteral("Memo1") });
    Memo1->setVisible(false);

    StringGrid1 = new TStringGrid(33, 12, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(80, 64, 201, 337);
    StringGrid1->setEnabled(false);

    Edit1 = new TEdit(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(112, 496, 145, 32);
    Edit1->setFont(editFont());
    Edit1->setAccessibleName(QStringLiteral("Reagent volume"));

    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Record reagent volume + pH"),
        QRect(64, 544, 161, 25), client);
    Button2 = makeButton(
        QStringLiteral("Button2"), QStringLiteral("Save"), QRect(240, 544, 57, 25), client);

    setTabOrder(btn_connect, btn_Setup);
    setTabOrder(btn_Setup, Memo1);
    setTabOrder(Memo1, StringGrid1);
    setTabOrder(StringGrid1, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    btn_connect->setFocus();

    connect(btn_connect, &QPushButton::clicked, this, &TForm1::btn_connectClick);
    connect(btn_Setup, &QPushButton::clicked, this, &TForm1::btn_SetupClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    createCurveActions();

    FormCreate();
}

// The curve window reads m_history: it goes first.
TForm1::~TForm1()
{
    delete m_curveWindow.data();
}

void TForm1::FormCreate()
{
    setPanel(0, QStringLiteral("Port in use ") + ComPort1->port());
    setPanel(
        1, ComPort1->isConnected() ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    NextRow = 1;
}

void TForm1::setPanel(int panel, const QString& text)
{
    m_panels[panel]->setText(text);
}

// Panel 0 spans x = 0 to 150 of the bar, panel 1 the rest, each the bar's full height.
void TForm1::placePanels()
{
    const int width = StatusBar1->width();
    const int height = StatusBar1->height();
    m_panels[0]->setGeometry(0, 0, std::min(kPanel0Width, width), height);
    m_panels[1]->setGeometry(kPanel0Width, 0, std::max(width - kPanel0Width, 0), height);
}

// The branch follows the line's state, not the caption: after a failed open the caption already
// reads "Disconnect" while the line is closed, and the next press tries to open again.
void TForm1::btn_connectClick()
{
    const auto tellCurve = qScopeGuard([this] {
        if (m_curveWindow)
            m_curveWindow->setLine(line());
    });
    runGuarded([this] {
        if (ComPort1->isConnected()) {
            btn_connect->setText(QStringLiteral("Connect"));
            Timer1->stop(); // before the line closes, so no tick reads a closed line
            btn_Setup->setEnabled(true);
            ComPort1->close();
            setPanel(1, QStringLiteral("Disconnected"));
            lbl_temp->setCaption(QStringLiteral("0"));
        } else {
            btn_connect->setText(QStringLiteral("Disconnect"));
            ComPort1->open();
            m_lineOpenedAt = ReadingHistory::now();
            m_readFailures.clear();
            m_writeFailures.clear();
            m_readingLoop.clear();
            m_requestSchedule.start();
            Timer1->start();
            btn_Setup->setEnabled(false);
            setPanel(1, QStringLiteral("Connected"));
        }
    });
}

void TForm1::Timer1Timer()
{
    runGuarded([this] {
        TickDecision tick;
        try {
            tick = m_readingLoop.tick(*ComPort1);
        } catch (const EComPort& e) {
            if (m_readFailures.shouldShow(e.message()))
                showError(e.message());
            return;
        }
        m_readFailures.clear();

        for (const QString& line : tick.skippedLines)
            Memo1->appendLine(line);
        if (tick.addMemoLine)
            Memo1->appendLine(tick.memoLine);
        const qint64 now = ReadingHistory::now();
        const qint64 wallNow = QDateTime::currentMSecsSinceEpoch();
        for (const LineReading& reading : tick.readings)
            m_meterLog.add({ now, wallNow, reading.values.ph, reading.values.celsius,
                reading.values.millivolts, reading.line });
        bool changed = !tick.readings.isEmpty();
        if (tick.setCaption) {
            lbl_temp->setCaption(tick.caption);
            changed = m_history.addCaption(now, tick.caption) || changed;
        }
        if (changed && m_curveWindow)
            m_curveWindow->readingsChanged();
        requestReading();
    });
}

void TForm1::requestReading()
{
    if (!m_meterRequest
        || !m_requestSchedule.due(ReadingHistory::now(), m_meterRequest->intervalMsecs))
        return;
    try {
        ComPort1->write(m_meterRequest->request);
    } catch (const EComPort& e) {
        if (m_writeFailures.shouldShow(e.message()))
            showError(e.message());
        return;
    }
    m_writeFailures.clear();
}

void TForm1::setMeterRequest(const std::optional<MeterRequest>& request)
{
    m_meterRequest = request;
    m_readingLoop.setAnswersRequests(request.has_value());
    m_requestSchedule.start();
    m_writeFailures.clear();
    // The menu shows the choice, whoever made it.
    QAction* chosen = m_sendsByItself;
    if (request) {
        chosen = m_otherRequest;
        for (QAction* action : m_meterChoices->actions())
            if (action->data().toInt() >= 0
                && meterRequestPresets().value(action->data().toInt()) == *request)
                chosen = action;
    }
    chosen->setChecked(true);
}

void TForm1::btn_SetupClick()
{
    runGuarded([this] {
        ComPort1->showSetupDialog(this);
        setPanel(0, QStringLiteral("Port in use ") + ComPort1->port());
    });
}

void TForm1::Button1Click()
{
    // Typed text is kept as the operator typed it; characters outside Latin-1 become "?".
    runGuarded([this] {
        const qint64 now = ReadingHistory::now();
        const RecordingNote note = RecordingNote::at(m_history, line(), now,
            m_curveWindow ? m_curveWindow->stabilityRule() : CurveWindow::savedStabilityRule());
        const qint32 row = NextRow;
        recordPoint(
            StringGrid1->cells(), NextRow, Edit1->text().toLatin1(), lbl_temp->text().toLatin1());
        m_recordingNotes.insert(row, note);
        m_history.markRecording(now);
        if (m_curveWindow) {
            showTableInCurve();
            m_curveWindow->readingsChanged();
        }
    });
}

void TForm1::Button2Click()
{
    runGuarded([this] { SaveGridToFile(StringGrid1->cells(), QStringLiteral("data.txt")); });
}

bool TForm1::FormClose()
{
    return runGuarded([this] {
        Timer1->stop();
        ComPort1->close();
    });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (FormClose()) {
        event->accept();
        if (m_curveWindow)
            m_curveWindow->close();
    } else {
        event->ignore();
    }
}

void TForm1::createCurveActions()
{
    // A window shortcut: it works wherever the focus is in the logger, the volume box included.
    m_curveAction = new QAction(QStringLiteral("Titration curve"), this);
    m_curveAction->setObjectName(QStringLiteral("curveAction"));
    m_curveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    m_curveAction->setShortcutVisibleInContextMenu(true);
    addAction(m_curveAction);
    connect(m_curveAction, &QAction::triggered, this,
        [this] { runGuarded([this] { showCurveWindow(); }); });

    m_exportCsvAction = new QAction(QStringLiteral("Export points as CSV…"), this);
    m_exportCsvAction->setObjectName(QStringLiteral("exportCsvAction"));
    connect(m_exportCsvAction, &QAction::triggered, this,
        [this] { runGuarded([this] { exportPointsCsv(); }); });

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    m_contextMenu->addAction(m_curveAction);
    m_contextMenu->addAction(m_exportCsvAction);
    createMeterMenu();

    StringGrid1->setToolTip(QStringLiteral("Right-click for the titration curve (Ctrl+G)"));
    // A right-click on the grid lands on its viewport; the grid is disabled, so the menu is
    // opened there rather than left to the event passing up through disabled widgets.
    StringGrid1->viewport()->installEventFilter(this);
}

// The Meter menu: the meter sends by itself (nothing is ever written to the line), or answers a
// request that the logger sends at an interval: a preset from the meters' manuals, or the
// operator's own.
void TForm1::createMeterMenu()
{
    m_meterMenu = m_contextMenu->addMenu(QStringLiteral("Meter"));
    m_meterMenu->setObjectName(QStringLiteral("meterMenu"));
    m_meterChoices = new QActionGroup(this);
    m_meterChoices->setExclusive(true);
    const auto addChoice = [this](const QString& text, int preset) {
        QAction* action = m_meterMenu->addAction(text);
        action->setCheckable(true);
        action->setData(preset);
        m_meterChoices->addAction(action);
        return action;
    };
    m_sendsByItself = addChoice(QStringLiteral("Sends by itself"), -1);
    m_sendsByItself->setObjectName(QStringLiteral("meterSendsByItself"));
    m_sendsByItself->setChecked(true);
    connect(m_sendsByItself, &QAction::triggered, this,
        [this] { runGuarded([this] { setMeterRequest(std::nullopt); }); });
    m_meterMenu->addSeparator();
    const QList<MeterRequest>& presets = meterRequestPresets();
    for (int i = 0; i < presets.size(); ++i) {
        QAction* action = addChoice(presets[i].name, i);
        action->setObjectName(QStringLiteral("meterPreset%1").arg(i));
        connect(action, &QAction::triggered, this,
            [this, i] { runGuarded([this, i] { setMeterRequest(meterRequestPresets().at(i)); }); });
    }
    m_meterMenu->addSeparator();
    m_otherRequest = addChoice(QStringLiteral("Other…"), -2);
    m_otherRequest->setObjectName(QStringLiteral("meterOther"));
    connect(m_otherRequest, &QAction::triggered, this,
        [this] { runGuarded([this] { chooseOtherRequest(); }); });
}

void TForm1::chooseOtherRequest()
{
    // The menu keeps showing the choice in force until a new one is made.
    const std::optional<MeterRequest> before = m_meterRequest;
    auto restore = qScopeGuard([this, before] { setMeterRequest(before); });
    MeterRequestDialog dialog(m_meterRequest.value_or(MeterRequest { {}, "R\r", 1000 }), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const MeterRequest request = dialog.request(); // throws with the reason when it cannot be sent
    restore.dismiss();
    setMeterRequest(request);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->globalPos());
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StatusBar1 && event->type() == QEvent::Resize)
        placePanels();
    if (m_placing && watched == windowHandle() && event->type() == QEvent::Expose) {
        m_placing = false;
        windowHandle()->removeEventFilter(this);
        placeOnScreen();
    }
    if (watched == StringGrid1->viewport() && event->type() == QEvent::ContextMenu) {
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        event->accept();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showContextMenu(const QPoint& globalPos)
{
    m_exportCsvAction->setEnabled(!recordedPoints().points.isEmpty());
    m_contextMenu->popup(globalPos); // not exec(): no nested event loop inside an event handler
}

void TForm1::showCurveWindow()
{
    if (m_curveWindow) {
        m_curveWindow->setWindowState(m_curveWindow->windowState() & ~Qt::WindowMinimized);
        m_curveWindow->raise();
        m_curveWindow->activateWindow();
        return;
    }

    // A window of its own, not a child: it has its own place in the taskbar and does not stay
    // on top of the logger. The logger deletes it if it is still open when the logger goes.
    m_curveWindow = new CurveWindow;
    m_curveWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_curveWindow->followReadings(&m_history);
    m_curveWindow->followMeter(&m_meterLog);
    m_curveWindow->setLine(line());
    showTableInCurve();

    // Its frame is not known before it is shown: take the logger's.
    const QSize frame = frameGeometry().size() - size();
    const QScreen* screen = this->screen();
    const QRect placed = besideWindow(frameGeometry(), keptInView(), m_curveWindow->size() + frame,
        m_curveWindow->minimumSizeHint() + frame,
        screen ? screen->availableGeometry() : frameGeometry());
    m_curveWindow->resize(placed.size() - frame);
    m_curveWindow->move(placed.topLeft());
    m_curveWindow->show();
    m_curveWindow->activateWindow();
}

QList<QRect> TForm1::keptInView() const
{
    QRect controls;
    for (const QWidget* control :
        std::initializer_list<const QWidget*> { btn_connect, btn_Setup, Edit1, Button1, Button2 })
        controls |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    return { QRect(centralWidget()->mapToGlobal(kReadingArea.topLeft()), kReadingArea.size()),
        controls };
}

void TForm1::showOnScreen(const QPoint& designed)
{
    m_designedPlace = designed;
    placeOnScreen();
    // Under a window manager the frame is known only once the window is framed and mapped: the
    // first exposure places it again with its real frame.
    create();
    m_placing = true;
    windowHandle()->installEventFilter(this);
    show();
}

void TForm1::placeOnScreen()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == QGuiApplication::primaryScreen())
            areas.prepend(screen->availableGeometry());
        else
            areas.append(screen->availableGeometry());
    }
    const QPoint place = onScreen(QRect(m_designedPlace, frameGeometry().size()), areas);
    if (place != pos())
        move(place);
}

PointTable TForm1::recordedPoints() const
{
    return pointsFromRows(recordedRows(StringGrid1->cells(), NextRow));
}

void TForm1::showTableInCurve()
{
    const QList<CellRow> rows = recordedRows(StringGrid1->cells(), NextRow);
    m_curveWindow->showPoints(
        pointsFromRows(rows), QStringLiteral("live"), pointRows(rows), m_recordingNotes);
}

LineState TForm1::line() const
{
    return ComPort1->isConnected() ? LineState { true, m_lineOpenedAt } : LineState {};
}

void TForm1::exportPointsCsv()
{
    QFileDialog dialog(this, QStringLiteral("Export points as CSV"),
        QDir::current().filePath(QStringLiteral("titration-points.csv")),
        QStringLiteral("CSV file (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    const QByteArray csv = pointsCsv(recordedPoints());
    const QString error
        = saveFile(path, [&](QIODevice& file) { return file.write(csv) == csv.size(); });
    if (!error.isEmpty())
        throw std::runtime_error(QStringLiteral("Could not export the points to %1: %2")
                                     .arg(QDir::toNativeSeparators(path), error)
                                     .toStdString());
}
