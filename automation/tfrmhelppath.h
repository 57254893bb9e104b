#pragma once
// TfrmHelpPath: the modal path dialog, one per question. The caller fills the
// exchange record, shows the dialog and reads the record back.
//
// Kespa's form (HelpPathOptions::kespa) browses with the long-lived directory
// chooser and takes over its result each time the dialog becomes active;
// Kespamon's (HelpPathOptions::kespamon) browses with a file dialog in which
// the user picks an existing file and takes the file's directory.

#include <QDialog>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mca {

class TfrmSetDir;

struct HelpPathRecord {
    QString Dir;            // in: shown in the edit; out: the edit's text after OK
    QString FileName;       // out: file name from the chooser (file mode)
    uint8_t Ok = 0;         // out: 1 after OK, 0 after Cancel
    QString Filter;         // in: the browser's filter, class-library syntax
    uint8_t FileMode = 0;   // in: 1 = a file name is wanted as well
    QString FallbackDir;    // in: where the chooser starts when Dir does not exist
    QString BrowserTexts[5]; // in: chooser caption, file name, capacity, used, free labels
    QString DefaultName;    // in: the file dialog's file name (existing-file browse)
};

struct HelpPathOptions {
    enum class Browse { Chooser, ExistingFile };

    QString caption;
    QSize client;
    QString labelText;
    const char* okName = "OKBtn";
    QString okText;
    const char* cancelName = "CancelBtn";
    QString cancelText;
    const char* browseName = "Button1";
    QString browseText;
    bool tags = false;     // the buttons carry Tag 0 (OK), 1 (Cancel), 2 (browse)
    int maxPathBytes = 0;  // the edit's text is cut to this many Shift-JIS bytes; 0: no limit
    Browse browse = Browse::Chooser;
    QString fileDialogTitle; // existing-file browse
    TfrmSetDir* chooser = nullptr; // chooser browse

    static HelpPathOptions kespa();    // the chooser is kespa::frmSetDir
    static HelpPathOptions kespamon();
};

class TfrmHelpPath : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelpPath(QWidget* owner = nullptr, const HelpPathOptions& options = HelpPathOptions::kespa());

    HelpPathRecord Rec;

    void FormShow();
    void FormActivate();
    void Button1Click(); // browse
    void OKBtnClick();
    void CancelBtnClick();
    // One handler for the three buttons by their Tag (Kespamon's form).
    void ButtonClick(int tag);

    const HelpPathOptions& options() const { return options_; }

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BrowseBtn = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void browseExistingFile();
    HelpPathOptions options_;
};

// Directory and file name joined with one "/" (either may be empty).
QString joinPath(const QString& dir, const QString& file);

} // namespace mca
