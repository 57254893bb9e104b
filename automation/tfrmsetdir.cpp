/*
 * Implements a directory chooser whose lists follow one shared value, dir_. A change of drive or
 * directory goes through setDirectory, which checks the path, moves the drive box and refills both
 * lists; a change of filter refills only the files. OK and Cancel hide the dialog instead of
 * destroying it and leave the outcome in Rec and SetDirResult. FormShow runs at each showing, so
 * Rec.Dir and ShowFileName must be set before that.
 */
#include "automation/tfrmsetdir.h"

#include "automation/file_filter.h"
#include "automation/volume_query.h"
#include "core/dialog_size.h"
#include "core/named_control.h"
#include "platform/seams/beep.h"
#include "platform/seams/prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kespa {
mca::TfrmSetDir* frmSetDir = nullptr;
}

namespace mca {

const QString TfrmSetDir::kCaption = QStringLiteral(u"保存場所の設定");
const QString TfrmSetDir::kFileNameText = QStringLiteral(u"ﾌｧｲﾙ名:");
const QString TfrmSetDir::kCapacityText = QStringLiteral(u"容量：");
const QString TfrmSetDir::kUsedText = QStringLiteral(u"使用領域：");
const QString TfrmSetDir::kFreeText = QStringLiteral(u"空き領域：");

namespace {

// The boxes show their whole entries (a caller's filter, a mount point): the
// dialog grows beyond its designed width when they need it.
void showWhole(QComboBox* c) { c->setMinimumWidth(c->sizeHint().width()); }

QLabel* valueLabel(QWidget* parent, const char* name)
{
    QLabel* l = namedLabel(parent, name, QString());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

TfrmSetDir::TfrmSetDir(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSetDir"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    DriveComboBox1 = named(new QComboBox(this), "DriveComboBox1");
    DirectoryListBox1 = named(new QListWidget(this), "DirectoryListBox1");
    FileListBox1 = named(new QListWidget(this), "FileListBox1");
    FilterComboBox1 = named(new QComboBox(this), "FilterComboBox1");
    // With this policy the size hint follows the current entries, which is what showWhole reads
    // after each refill.
    for (QComboBox* c : {DriveComboBox1, FilterComboBox1})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label7 = namedLabel(this, "Label7", kFileNameText);
    FNameEdit = named(new QLineEdit(this), "FNameEdit");
    Label8 = namedLabel(this, "Label8", QString());
    Label6 = namedLabel(this, "Label6", kCapacityText);
    Label1 = namedLabel(this, "Label1", kUsedText);
    Label2 = namedLabel(this, "Label2", kFreeText);
    Label3 = valueLabel(this, "Label3");
    Label4 = valueLabel(this, "Label4");
    Label5 = valueLabel(this, "Label5");
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    FNameEdit->setVisible(false);

    auto* lists = new QGridLayout;
    lists->addWidget(DirectoryListBox1, 0, 0);
    lists->addWidget(FileListBox1, 0, 1);
    lists->addWidget(DriveComboBox1, 1, 0);
    lists->addWidget(FilterComboBox1, 1, 1);

    auto* name = new QHBoxLayout;
    name->addWidget(Label7);
    name->addWidget(FNameEdit, 1);
    name->addWidget(Label8, 1);

    auto* space = new QGridLayout;
    space->setVerticalSpacing(1);
    const std::pair<QLabel*, QLabel*> rows[] = {{Label6, Label3}, {Label1, Label4}, {Label2, Label5}};
    int r = 0;
    for (const auto& [caption, value] : rows) {
        space->addWidget(caption, r, 0);
        space->addWidget(value, r, 1);
        space->addWidget(new QLabel(QStringLiteral("byte"), this), r, 2);
        ++r;
    }
    space->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(space, 1);
    bottom->addLayout(buttons);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->setSpacing(4);
    all->addLayout(lists, 1);
    all->addLayout(name);
    all->addLayout(bottom);
    fixDialogSize(*this, 280, 235);

    SetFilter(QStringLiteral("All file (*.*)|*.*"));
    fillDrives();
    dir_ = QDir::currentPath();

    // activated fires only for a choice by the user, so setCurrentIndex in selectDriveOf does not
    // send the lists to the volume's root.
    connect(DriveComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { DriveComboBox1Change(); });
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, &TfrmSetDir::DirectoryListBox1DblClick);
    connect(FileListBox1, &QListWidget::itemClicked, this, [this] { FileListBox1Click(); });
    connect(FilterComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { fillFiles(); });
    connect(OKBtn, &QPushButton::clicked, this, &TfrmSetDir::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmSetDir::CancelBtnClick);
}

void TfrmSetDir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Resets the dialog for a new choice. The drives are filled before the directory is set, because
// selectDriveOf can only select among entries already in the box.
void TfrmSetDir::FormShow()
{
    fillDrives();
    setDirectory(Rec.Dir);
    // The space of the volume shown, quietly: the message belongs to a
    // drive the user chooses.
    if (const std::optional<VolumeInfo> v = VolumeQuery::instance().volumeOf(dir_))
        showSpace(*v);
    Rec.FilePicked = 0;
    FNameEdit->clear();
    FNameEdit->setVisible(ShowFileName);
    Label8->setVisible(!ShowFileName);
}

// Rebuilds the box with its signals blocked: clear() and the first addItem change the current
// index and would list the files against a half-built box. fillFiles then runs once at the end.
void TfrmSetDir::SetFilter(const QString& filter)
{
    const QSignalBlocker block(FilterComboBox1);
    FilterComboBox1->clear();
    for (const FilterEntry& e : parseFilter(filter))
        FilterComboBox1->addItem(e.description, e.masks);
    if (FilterComboBox1->count() == 0)
        FilterComboBox1->addItem(QStringLiteral("All file (*.*)"), QStringList{QStringLiteral("*")});
    FilterComboBox1->setCurrentIndex(0);
    showWhole(FilterComboBox1);
    fillFiles();
}

// Takes dir when it is an existing directory. Otherwise dir_ stays, and if that has vanished too,
// the working directory replaces it. The lists are refilled in every case, so passing an unchanged
// path acts as a refresh.
void TfrmSetDir::setDirectory(const QString& dir)
{
    const QFileInfo fi(dir);
    if (!dir.isEmpty() && fi.isDir())
        dir_ = fi.absoluteFilePath();
    else if (dir_.isEmpty() || !QFileInfo(dir_).isDir())
        dir_ = QDir::currentPath();
    selectDriveOf(dir_);
    fillDirectories();
    fillFiles();
}

// Restores the selection by root path and not by index, since volumes may have come or gone
// between two calls.
void TfrmSetDir::fillDrives()
{
    const QSignalBlocker block(DriveComboBox1);
    const QString current = DriveComboBox1->currentData().toString();
    DriveComboBox1->clear();
    for (const VolumeInfo& v : VolumeQuery::instance().volumes()) {
        const QString text = v.name.isEmpty() || v.name == v.root ? v.root : v.root + "  [" + v.name + "]";
        DriveComboBox1->addItem(text, v.root);
    }
    const int i = DriveComboBox1->findData(current);
    if (i >= 0)
        DriveComboBox1->setCurrentIndex(i);
    showWhole(DriveComboBox1);
}

void TfrmSetDir::selectDriveOf(const QString& dir)
{
    // The volume whose mount point is the longest prefix of the directory.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        QString root = DriveComboBox1->itemData(i).toString();
        // The added slash makes the match end at a whole path component. For /media/usb/data the
        // roots / (1 character) and /media/usb/ (11) both match and the longer wins; for
        // /media/usb2 only / matches.
        if (!root.endsWith('/'))
            root += '/';
        if ((dir + '/').startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    const QSignalBlocker block(DriveComboBox1);
    if (best >= 0)
        DriveComboBox1->setCurrentIndex(best);
}

// Each row carries its full path in UserRole, because its text is only an indented name. For
// /home/lab the rows are /, home and lab, indented by 0, 2 and 4 spaces; the subdirectories follow
// with 6.
void TfrmSetDir::fillDirectories()
{
    DirectoryListBox1->clear();
    // The directory's ancestors from the root down, then its subdirectories.
    QStringList chain;
    QDir d(dir_);
    chain.prepend(d.absolutePath());
    while (d.cdUp())
        chain.prepend(d.absolutePath());
    int depth = 0;
    for (const QString& p : chain) {
        // The root has no last component, so fileName() would give an empty row.
        const QString name = depth == 0 ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + name, DirectoryListBox1);
        item->setData(Qt::UserRole, p);
        if (p == dir_)
            DirectoryListBox1->setCurrentItem(item);
        ++depth;
    }
    const QStringList subs = QDir(dir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + s, DirectoryListBox1);
        item->setData(Qt::UserRole, QDir(dir_).filePath(s));
    }
}

void TfrmSetDir::fillFiles()
{
    FileListBox1->clear();
    const QStringList masks = FilterComboBox1->currentData().toStringList();
    FileListBox1->addItems(QDir(dir_).entryList(masks, QDir::Files, QDir::Name));
}

// The path is copied out of the item before setDirectory runs, because fillDirectories deletes
// every row, this one included.
void TfrmSetDir::DirectoryListBox1DblClick(QListWidgetItem* item)
{
    if (item)
        setDirectory(item->data(Qt::UserRole).toString());
}

// Unlike FormShow, this reports a volume that cannot be read, through ShowDriveInfo. An empty box
// does nothing.
void TfrmSetDir::DriveComboBox1Change()
{
    const QString root = DriveComboBox1->currentData().toString();
    if (root.isEmpty())
        return;
    setDirectory(root);
    ShowDriveInfo(root);
}

void TfrmSetDir::FileListBox1Click()
{
    QListWidgetItem* item = FileListBox1->currentItem();
    if (!item)
        return;
    Rec.FilePicked = 1;
    if (ShowFileName)
        FNameEdit->setText(item->text());
    else
        Label8->setText(item->text());
}

void TfrmSetDir::OKBtnClick()
{
    Rec.Dir = dir_;
    // FilePicked alone is not enough: it stays 1 when the user changes directory after a pick,
    // although the picked row is gone.
    if (Rec.FilePicked && FileListBox1->currentItem())
        Rec.FileName = FileListBox1->currentItem()->text();
    // Rec is filled before hide(), because hiding can make the path dialog active again, which is
    // when it takes the result.
    Rec.Done = 1;
    SetDirResult = 1;
    hide();
}

void TfrmSetDir::CancelBtnClick()
{
    Rec.Done = 1;
    Rec.FilePicked = 0;
    SetDirResult = 0;
    hide();
}

std::optional<qint64> TfrmSetDir::ShowDriveInfo(const QString& path)
{
    const std::optional<VolumeInfo> v = VolumeQuery::instance().volumeOf(path);
    if (!v) {
        showPlain(QStringLiteral("Information on the drive cannot be acquired."));
        return std::nullopt;
    }
    // The beep does not stop the query: the figures are still shown and returned.
    if (v->optical && v->readOnly)
        messageBeep();
    showSpace(*v);
    return v->freeBytes;
}

void TfrmSetDir::showSpace(const VolumeInfo& v)
{
    Label3->setText(groupedNumber(v.totalBytes));
    Label4->setText(groupedNumber(v.totalBytes - v.freeBytes));
    Label5->setText(groupedNumber(v.freeBytes));
}

// The target may not exist yet, so the nearest existing path is queried. An exact fit is enough:
// 500 free bytes satisfy a request for 500. As a side effect the space labels change to this
// volume.
bool TfrmSetDir::HasFreeSpace(const QString& path, qint64 bytes)
{
    const std::optional<qint64> free = ShowDriveInfo(nearestExistingPath(path));
    if (!free)
        return true;
    return *free >= bytes;
}

} // namespace mca
