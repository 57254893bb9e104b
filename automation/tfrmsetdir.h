#pragma once
// TfrmSetDir: the directory chooser behind the path dialog's browse button,
// created at program start and never freed. It shows the mounted volumes, the
// directories and files of one directory, and the capacity, used and free
// space of a volume; it also answers the job's free-space question.

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace mca {

struct VolumeInfo;

struct SetDirRecord {
    QString Dir;        // start directory in, chosen directory out
    QString FileName;   // file picked in the list, out
    uint8_t Done = 0;   // OK or Cancel pressed, until the path dialog looked
    uint8_t FilePicked = 0;
};

class TfrmSetDir : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetDir(QWidget* owner = nullptr);

    SetDirRecord Rec;
    int32_t SetDirResult = 0; // 1 after OK, 0 after Cancel
    bool ShowFileName = false;

    // The chooser's own caption and label texts (used when a caller gives none).
    static const QString kCaption, kFileNameText, kCapacityText, kUsedText, kFreeText;

    void FormShow();
    void DriveComboBox1Change();
    void FileListBox1Click();
    void OKBtnClick();
    void CancelBtnClick();
    // Fills the value labels for the volume holding `path` and returns its
    // free bytes; nullopt (with a message) when the volume cannot be read.
    std::optional<qint64> ShowDriveInfo(const QString& path);
    // True when the volume that will hold `path` has at least `bytes` free.
    // A volume that cannot be read gives the message and true, so the write
    // is tried and reports its own failure.
    bool HasFreeSpace(const QString& path, qint64 bytes);

    // Sets the filter list from a filter in the class library's syntax.
    void SetFilter(const QString& filter);
    // The directory the lists show.
    QString directory() const { return dir_; }
    void setDirectory(const QString& dir);

    QComboBox* DriveComboBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDrives();
    void selectDriveOf(const QString& dir);
    void fillDirectories();
    void fillFiles();
    void DirectoryListBox1DblClick(QListWidgetItem* item);
    void showSpace(const VolumeInfo& v);

    QString dir_;
};

} // namespace mca

namespace kespa {
// The chooser of the running program (created by the entry).
extern mca::TfrmSetDir* frmSetDir;
} // namespace kespa
