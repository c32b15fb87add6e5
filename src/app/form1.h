// SPDX-License-Identifier: MIT
#pragma once

#include "meterlog.h"
#include "meterrequest.h"
#include "points.h"
#include "readinghistory.h"
#include "readingloop.h"
#include "recordingquality.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <optional>

class CurveWindow;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class TComPort;
class TLabel;
class TMemo;
class TStringGrid;

// The row that the next recording fills; 1 once the window exists.
extern qint32 NextRow;

// The logger's one window. Each handler wires the widgets to the serial line and the table;
// a failure ends the handler and reaches the operator through the error display.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // The line may be given for tests; by default the window makes its own.
    explicit TForm1(TComPort* comPort = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // Shows the window with its frame's top-left corner at `designed`, moved the least that keeps
    // it wholly inside the free area of its screen.
    void showOnScreen(const QPoint& designed);

    // The reading loop's limit of lines in the hidden log.
    static constexpr int kMemoLineLimit = ::kMemoLineLimit;

    // What the logger sends to the meter: nothing (it sends by itself), or a request at its
    // interval while connected. The choice lasts until the program ends, as the line's settings.
    void setMeterRequest(const std::optional<MeterRequest>& request);
    const std::optional<MeterRequest>& meterRequest() const { return m_meterRequest; }
    // The lines of the meter's that held a value, this session.
    const MeterLog& meterLog() const { return m_meterLog; }

public Q_SLOTS:
    void btn_connectClick();
    void Timer1Timer();
    void btn_SetupClick();
    void Button1Click();
    void Button2Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // False when the line could not be closed; the window then stays open.
    bool FormClose();
    void setPanel(int panel, const QString& text);
    void placePanels();
    void placeOnScreen();
    // On the screen, the reading and the area of the controls the operator uses: what the curve
    // window leaves in view.
    QList<QRect> keptInView() const;

    // The titration curve beside the logger, following the table and the readings.
    void createCurveActions();
    void createMeterMenu();
    void chooseOtherRequest();
    // Sends the meter its request when one is due.
    void requestReading();
    void showContextMenu(const QPoint& globalPos);
    void showCurveWindow();
    void exportPointsCsv();
    // The table's rows recorded so far, as points and skipped rows.
    PointTable recordedPoints() const;
    void showTableInCurve();
    // The line as the curve's indicator and the recording notes need it.
    LineState line() const;

    TComPort* ComPort1;
    QPushButton* btn_connect;
    QStatusBar* StatusBar1;
    QLabel* m_panels[2];
    TLabel* lbl_temp;
    QTimer* Timer1;
    QPushButton* btn_Setup;
    TMemo* Memo1;
    TLabel* Label1;
    TStringGrid* StringGrid1;
    QLineEdit* Edit1;
    TLabel* Label2;
    QPushButton* Button1;
    QPushButton* Button2;

    ReadFailureReports m_readFailures;
    ReadFailureReports m_writeFailures;
    std::optional<MeterRequest> m_meterRequest;
    RequestSchedule m_requestSchedule;
    MeterLog m_meterLog;
    ReadingLoop m_readingLoop;
    QPoint m_designedPlace;
    bool m_placing = false; // until the first exposure, when the window's frame is known

    // The readings shown and the moments of recording, for the curve window's stability
    // indicator; kept whether or not the window is open, so it has them when it opens.
    ReadingHistory m_history;
    qint64 m_lineOpenedAt = 0;
    // What was known of the reading when each row was recorded, by row.
    QHash<int, RecordingNote> m_recordingNotes;
    QPointer<CurveWindow> m_curveWindow; // while open; it deletes itself when closed
    QAction* m_curveAction = nullptr;
    QAction* m_exportCsvAction = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_meterMenu = nullptr;
    QActionGroup* m_meterChoices = nullptr;
    QAction* m_sendsByItself = nullptr;
    QAction* m_otherRequest = nullptr;
};
