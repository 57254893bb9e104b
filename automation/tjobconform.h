#pragma once
// TJobconForm: Kespa's job window. It edits the job table of the data module
// in its grid, loads and saves job files, keeps an automatic save file per
// unit beside the program (written at every close, read at every show), and
// hands Start, Stop and its timers to the job interpreter. Created at program
// start, it lives for the whole run.
//   tjobconform.cpp         layout and the engine's hand-over
//   tjobconform_editor.cpp  grid, command list, hints, parameters, path choice
//   tjobconform_files.cpp   job files and the automatic save file

#include "automation/job_engine.h"
#include "automation/job_rows.h"
#include "automation/job_table_grid.h"
#include "automation/job_window_controls.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;

namespace kespa {

class TJobconForm : public QMainWindow, public mca::JobWindowParts {
    Q_OBJECT
public:
    explicit TJobconForm(QWidget* owner = nullptr);
    ~TJobconForm() override;

    // ---- editor state -----------------------------------------------------
    // 0 after All Clear; 1 typed into, copied into the table or loaded; 2 started.
    int16_t& EditState;
    // Command last chosen in CodeList or found in a double-clicked row (0-20; 21 none).
    int32_t SelectedCode = 0;
    // Messages 33 to 46 of the language file, set by the main window.
    QString JobTexts[16];
    // The program file whose name gives the automatic save file.
    QString ProgramFile;

    // ---- handlers ---------------------------------------------------------
    void FormShow();
    void FormCloseQuery();
    void End1Click();
    void Load1Click();
    void Save1Click();
    void OpenFielPathDialog1Click();
    void CntrlGridKeyDown();
    bool CntrlGridKeyPress(int key); // true when the key was taken
    void CntrlGridDblClick();
    void CodeListClick();
    void CodeListDblClick();
    void ChangeButtonClick();
    void InsertButtonClick();
    void DeleteButtonClick();
    void AllClearButtonClick();
    // Start, Stop and the timers: the interpreter's.
    void StartButtonClick();
    void StopButtonClick();
    void JobStop();
    void JobconTimerTimer();
    void WaitTimerTimer();
    void CheckStatTimerTimer();

    // ---- methods ----------------------------------------------------------
    void InitGrid();
    void ClearGrid();
    int CodeOfName(const QString& name) const;
    bool GridToTable(bool ask);
    void TableToGrid();
    void TableToGridRows();
    void EditGridRow(int kind);
    bool SelectFilePath(QString& path);
    int LoadJobFile(const QString& path);
    int LoadJobDialog();
    void SaveJobDialog();
    int LoadTmpJob();
    void SaveTmpJob();
    QString TmpJobPath() const;
    void ShowCodeHint();
    void ShowParameters();
    void EnableEdit(bool on);
    void SetStartStop(bool idle);
    void AppHint(const QString& hint);

    // The hint of each command in CodeList (status bar text).
    static QString CodeHint(int selected);
    // The grid's selected row (1-100).
    int SelectedRow() const;

    mca::JobRows& rows() { return rows_; }
    // The interpreter that Start, Stop and the timers hand over to (not
    // owned); without one Start does nothing and a timer switches itself off.
    mca::JobEngine* engine() const { return engine_; }
    void setEngine(mca::JobEngine* engine) { engine_ = engine; }

    // ---- controls of this window alone (the shared ones: JobWindowParts) -----
    QLabel* Label8 = nullptr;
    QLabel* NowRtLbl = nullptr;
    QLabel* Label1 = nullptr; // "Num. Length"
    QComboBox* cbxNumLeng = nullptr;
    QGroupBox* GroupBox4 = nullptr; // Parameter
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QAction* OpenFielPathDialog1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BindHandlers();

    class HintFilter;
    void InstallAppHint();
    HintFilter* hintFilter_ = nullptr;

    mca::TableJobGrid grid_;
    mca::JobRows rows_;
    mca::JobEngine* engine_ = nullptr;
};

extern TJobconForm* JobconForm;

} // namespace kespa
