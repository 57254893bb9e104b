#pragma once
// TfrmJobcon: Kespamon's job window. It edits the job table with Kespa's row
// logic, reads and writes job files (also the older 3400-byte layout), keeps
// kespamon.TMP beside the program, and runs the job with Kespa's interpreter,
// every unit command fanned out to all online units. While a job runs, the
// controller window's file menu items are disabled.
//   tfrmjobcon.cpp        layout, the interpreter's view, Start and Stop
//   tfrmjobcon_edit.cpp   grid, command list, hints, path choice, job files

#include "automation/job_engine.h"
#include "automation/job_rows.h"
#include "automation/job_table_grid.h"
#include "automation/job_window_controls.h"
#include "controller/kespamon_job_actions.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;

namespace kespamon {

class TfrmJobcon : public QMainWindow, public mca::JobWindowParts {
    Q_OBJECT
public:
    TfrmJobcon(TComData& data, UnitControl& control, QWidget* owner = nullptr);
    ~TfrmJobcon() override;

    // The controller window's menu item: show without waiting.
    void showJobWindow();

    int16_t& EditState;
    QString SelectedCommand;
    // The program file whose name gives the automatic save file.
    QString ProgramFile;

    // ---- handlers -----------------------------------------------------------
    void FormShow();
    void FormCloseQuery();
    void End1Click();
    void Load1Click();
    void Save1Click();
    void OpenFileDialog1Click();
    void CodeListClick();
    void CodeListDblClick();
    void ChangeButtonClick();
    void InsertButtonClick();
    void DeleteButtonClick();
    void AllClearButtonClick();
    void CntrlGridDblClick();
    void StartButtonClick();
    void StopButtonClick();
    void JobStop();
    void JobconTimerTimer();
    void WaitTimerTimer();
    void CheckStatTimerTimer();

    // ---- methods ------------------------------------------------------------
    void InitGrid();
    int CodeOfName(const QString& name) const { return rows_.CodeOfName(name); }
    bool GridToTable(bool ask);
    void EditGridRow(int kind);
    bool SelectFilePath(QString& path);
    int LoadJobDialog();
    void SaveJobDialog();
    int LoadTmpJob();
    void SaveTmpJob();
    QString TmpJobPath() const;
    void ShowCodeHint();
    void EnableEdit(bool on);
    int SelectedRow() const;
    static QString CodeHint(int item);

    mca::JobRows& rows() { return rows_; }
    mca::JobEngine& engine() { return *engine_; }
    KespamonJobActions& actions() { return actions_; }

    // ---- controls of this window alone (the shared ones: JobWindowParts) -----
    QAction* OpenFileDialog1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class View;
    void buildControls();
    void buildMenus();
    void bindHandlers();
    void setStatusLabel(const QString& text, const QColor* colour);
    void loadFailed(const QString& text);

    TComData& d_;
    mca::TableJobGrid grid_;
    mca::JobRows rows_;
    KespamonJobActions actions_;
    std::unique_ptr<View> view_;
    std::unique_ptr<mca::JobEngine> engine_;
};

extern TfrmJobcon* frmJobcon;

} // namespace kespamon
