#pragma once
// TfrmMain: Kespamon's controller window (the application's main window):
// Start, Stop and Clear for all units, sixteen unit lamps by which the user
// connects and disconnects units, the menus, and the controller's start-up
// and shutdown. The work on the units is UnitControl's; this window holds the
// timers and shows the state. Methods by concern: tfrmmain.cpp (layout),
// tfrmmain_startup.cpp (show, close, help, keys), tfrmmain_units.cpp (lamps,
// buttons, timers).

#include "controller/unit_control.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace kespa {
class TShape;
}

namespace kespamon {

class TfrmMain : public QMainWindow, public ControlViews {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The unit work (PollUnit, UnitBlockNo and ModuleFlag live there).
    UnitControl& control() { return control_; }
    bool FirstTick = true;
    int32_t SaveStep = 0;
    bool SaveBinary = false;

    // --- event handlers --------------------------------------------------------
    void FormShow();
    // false: closing refused.
    bool FormCloseQuery();
    void Timer1Timer();
    void Timer2Timer();
    void DataTimerTimer();
    void lblDblClick(int unit);
    void measBtnCntrl(int tag);
    void SetFileComment1Click();
    void SetFilePath1Click();
    void Help2Click();
    void AboutClick();
    void Exit1Click();
    // Save Files and Quick Save (tfrmmain_save.cpp); the job window.
    void SaveFiles1Click();
    void QuickSaveFiles1Click();
    void Jobcon1Click();
    void ShowTimeOutDialog();
    // Shift+F12: the serial time-out dialog.
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);

    // --- operations used by the other windows ----------------------------------
    void ToggleUnit(int unit);
    int32_t ConnectUnit(int unit) { return control_.ConnectUnit(unit); }
    int32_t DisconnectUnit(int unit) { return control_.DisconnectUnit(unit); }
    void ReconnectAll() { control_.ReconnectAll(); }
    void StartAll() { control_.StartAll(); }
    void StopAll() { control_.StopAll(); }
    void ClearAll() { control_.ClearAll(); }
    void SetClearModeAll(int32_t type) { control_.SetClearModeAll(type); }
    void SetLevelsAll() { control_.SetLevelsAll(); }
    int32_t CountRunningUnits() { return control_.CountRunningUnits(); }
    void EnableFileMenu(bool on);

    // --- the status panel, the multi display and the viewer (tfrmmain_views.cpp)
    void DispStatusPanel1Click();
    // Tag 0: units 1 to 8; 1: units 9 to 16.
    void DispMonitorClick(int tag);
    void ShowMultiDisplay(int first);
    void UpdateMultiDisplayLabels(int first);
    void CloseMultiDisplay();
    void UpdateSettingsRow(int unit);
    void UpdateRunRow(int unit);
    void UpdateStartDate(int unit);

    // List index 0..6 gives its link wait; a link wait gives its list index.
    static int32_t NetTrafficCode(int32_t v);

    kespa::TShape* lamp(int unit) const { return unit >= 1 && unit <= 16 ? lamps_[unit - 1] : nullptr; }
    QTimer* timer1() const { return timer1_; }
    QTimer* timer2() const { return timer2_; }
    QTimer* dataTimer() const { return dataTimer_; }
    // The status bar's simple text.
    QString statusText() const;

    // --- ControlViews ----------------------------------------------------------
    void setStatusText(const QString& text) override;
    void setBusyCursor(bool busy) override;
    void unitDisplayCleared(int unit) override;
    void bindViewerUnit(int unit) override;
    void startDateChanged(int unit) override;
    void readCycleDone(int unit) override;
    void repaintViewer() override;
    void unitStatesChanged() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void colourLamp(int unit);
    void showNotice();
    void closeNotice();
    // Hooks of the status panel and the multi display (their own windows).
    void refreshRunRow(int unit);
    void refreshSettingsRows();
    void refreshMultiDisplayLabels();

    UnitControl control_;
    QPushButton* buttons_[3] = {};
    kespa::TShape* lamps_[16] = {};
    QLabel* labels_[16] = {};
    QLabel* simpleText_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    QTimer* dataTimer_ = nullptr;
    QAction* fileItems_[4] = {}; // Save Files, Quick Save Files, Set File Comment, Set File Path
    bool shown_ = false;
    bool inDataTick_ = false;
    bool inTimer1_ = false;
    bool shiftAtF12_ = false;
    int busyCursors_ = 0;
    bool viewerDue_ = false; // the viewed unit finished a read cycle
};

extern TfrmMain* frmMain;

} // namespace kespamon
