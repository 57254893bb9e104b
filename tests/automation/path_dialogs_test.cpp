// The path dialog with its chooser, Kespamon's form of it, and the chooser's
// volume information and free-space question.

#include "automation/file_filter.h"
#include "automation/tfrmhelppath.h"
#include "automation/tfrmsetdir.h"
#include "automation/volume_query.h"
#include "platform/seams/beep.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using mca::HelpPathOptions;
using mca::TfrmHelpPath;
using mca::TfrmSetDir;
using testsupport::control;

// Answers volume questions with one settable volume for whatever path is asked, and notes that
// path. An empty volume stands for one that cannot be read. It is installed for just as long as it
// lives, so its scope in a test decides which questions it gets.
class FakeVolumes : public mca::VolumeQuery {
public:
    FakeVolumes() { install(this); }
    ~FakeVolumes() override { install(nullptr); }
    std::optional<mca::VolumeInfo> volume;
    QString asked;
    QList<mca::VolumeInfo> volumes() override { return volume ? QList<mca::VolumeInfo>{*volume} : QList<mca::VolumeInfo>{}; }
    std::optional<mca::VolumeInfo> volumeOf(const QString& path) override
    {
        asked = path;
        return volume;
    }
};

// Gives each test a temporary tree with data/run1.dat, data/notes.txt and an empty data/sub,
// scripted answers for the dialogs, and one chooser that the path dialogs of a test share.
class PathDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("data/sub");
        ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("data/run1.dat"), "x"));
        ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("data/notes.txt"), "x"));
        // An empty function keeps the tests silent, while the beeps are still counted.
        mca::setBeepSound([] {});
        mca::resetBeepCount();
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.done());
        // The beep sound is global, so the one set in SetUp is taken back.
        mca::setBeepSound({});
    }
    // The options carry a pointer to the fixture's chooser. Dialogs made one after the other
    // therefore see what the chooser was last left with, which the tests of a later question
    // depend on.
    HelpPathOptions withChooser()
    {
        HelpPathOptions o = HelpPathOptions::kespa();
        o.chooser = &chooser;
        return o;
    }

    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    TfrmSetDir chooser;
};

TEST_F(PathDialogTest, BrowsePickAndTakeOver)
{
    const QString data = dir.filePath("data");
    const QString before = QDir::currentPath();
    TfrmHelpPath dlg(nullptr, withChooser());
    dlg.Rec.Dir = data;
    dlg.Rec.FileMode = 1;
    dlg.Rec.Filter = "Vexo format (*.dat)|*.dat|All (*.*)|*.*";
    // The script stands in for the user while execDialog runs, and calls FormShow and FormActivate
    // by hand at the points where the window would get them.
    prompts.answerDialog([&](QDialog& d) {
        auto& h = static_cast<TfrmHelpPath&>(d);
        h.FormShow();
        h.FormActivate();
        EXPECT_EQ(h.Edit1->text(), data);
        control<QPushButton>(d, "Button1")->click();
        EXPECT_EQ(QDir::currentPath(), before) << "browsing leaves the current directory alone";
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(chooser.windowTitle(), TfrmSetDir::kCaption);
        EXPECT_TRUE(chooser.FNameEdit->isVisibleTo(&chooser));
        EXPECT_EQ(chooser.directory(), QFileInfo(data).absoluteFilePath());
        // Only the .dat file passes the filter.
        EXPECT_EQ(chooser.FileListBox1->count(), 1);
        chooser.FileListBox1->setCurrentRow(0);
        // Selecting a row by code is not a click, so the handler that copies the name into the
        // edit is called directly.
        chooser.FileListBox1Click();
        EXPECT_EQ(chooser.FNameEdit->text(), "run1.dat");
        chooser.FNameEdit->setText("run2.dat"); // the user may type over it
        chooser.OKBtn->click();
        EXPECT_FALSE(chooser.isVisible());
        // Being activated again after the chooser has closed is what makes the dialog take over
        // the directory and the file name.
        h.FormActivate();
        control<QPushButton>(d, "OKBtn")->click();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(mca::execDialog(dlg), QDialog::Accepted);
    EXPECT_EQ(dlg.Rec.Ok, 1);
    EXPECT_EQ(dlg.Rec.Dir, QFileInfo(data).absoluteFilePath());
    EXPECT_EQ(dlg.Rec.FileName, "run2.dat");
    // The chooser's record keeps the name picked from the list, while the dialog got the one typed
    // over it.
    EXPECT_EQ(chooser.Rec.FileName, "run1.dat");
    // Done reads 0 after the takeover, so the next activation finds no new directory to fetch.
    EXPECT_EQ(chooser.Rec.Done, 0);

    // A later question takes the last file name at its first activation but
    // keeps its own directory, since the chooser was not used again.
    TfrmHelpPath next(nullptr, withChooser());
    next.Rec.Dir = "typed";
    next.Rec.FileMode = 1;
    next.FormShow();
    next.FormActivate();
    EXPECT_EQ(next.Edit1->text(), "typed");
    // The chooser's last directory is offered in the tooltip only; the edit is left as typed.
    EXPECT_EQ(next.Edit1->toolTip(), QFileInfo(data).absoluteFilePath());
    EXPECT_EQ(next.Rec.FileName, "run2.dat");
    next.OKBtnClick();
    EXPECT_EQ(next.Rec.Dir, "typed");

    // Without file mode no file name is taken.
    TfrmHelpPath dirOnly(nullptr, withChooser());
    // FileMode stays at its default here, and run2.dat in the shared chooser is passed over.
    dirOnly.FormShow();
    dirOnly.FormActivate();
    EXPECT_EQ(dirOnly.Rec.FileName, "");
}

TEST_F(PathDialogTest, CancelInTheChooserAndInTheDialog)
{
    TfrmHelpPath dlg(nullptr, withChooser());
    dlg.Rec.Dir = "/no/such/directory";
    // The fallback only serves as the chooser's starting point. The edit goes on showing the
    // missing directory.
    dlg.Rec.FallbackDir = dir.filePath("data/sub");
    // A text given here replaces the default caption TfrmSetDir::kCaption.
    dlg.Rec.BrowserTexts[0] = "Where to";
    prompts.answerDialog([&](QDialog& d) {
        auto& h = static_cast<TfrmHelpPath&>(d);
        h.FormShow();
        h.FormActivate();
        h.Button1Click();
        EXPECT_EQ(chooser.Rec.Dir, dir.filePath("data/sub")) << "a missing directory starts in the fallback";
        EXPECT_EQ(chooser.windowTitle(), "Where to");
        EXPECT_EQ(chooser.Label6->text(), TfrmSetDir::kCapacityText);
        // isVisibleTo asks whether the field would show with its window, so the answer doesn't
        // depend on the window being on screen. Without file mode the name field is hidden.
        EXPECT_FALSE(chooser.FNameEdit->isVisibleTo(&chooser));
        // Moves the chooser elsewhere first; otherwise Cancel would have nothing to discard and
        // the check of the edit would prove little.
        chooser.setDirectory(dir.path());
        chooser.CancelBtn->click();
        h.FormActivate();
        EXPECT_EQ(h.Edit1->text(), "/no/such/directory") << "Cancel in the chooser keeps the edit";
        control<QPushButton>(d, "CancelBtn")->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(mca::execDialog(dlg), QDialog::Rejected);
    EXPECT_EQ(dlg.Rec.Ok, 0);
    EXPECT_EQ(chooser.SetDirResult, 0);
    EXPECT_EQ(chooser.Rec.Done, 0);
}

// In this form Button3 opens a plain file dialog and Button1 accepts, whereas in the other form
// Button1 opens the chooser.
TEST_F(PathDialogTest, KespamonFormTakesTheDirectoryOfAnExistingFile)
{
    TfrmHelpPath dlg(nullptr, HelpPathOptions::kespamon());
    EXPECT_EQ(dlg.windowTitle(), "Setup Path");
    EXPECT_EQ(control<QPushButton>(dlg, "Button3")->text(), "Ref. ...");
    EXPECT_EQ(control<QPushButton>(dlg, "Button2")->property("Tag").toInt(), 1);
    dlg.Rec.Dir = dir.path();
    dlg.Rec.Filter = "Vexo Format(*.DAT)|*.dat|All(*.*)|*.*";
    dlg.Rec.DefaultName = "no write";
    dlg.FormShow();
    // Picking a file is only a way to name its directory: run1.dat leads to data in the edit,
    // without the file name.
    prompts.answerFile(dir.filePath("data/run1.dat"));
    control<QPushButton>(dlg, "Button3")->click();
    EXPECT_EQ(dlg.Edit1->text(), QFileInfo(dir.filePath("data")).absoluteFilePath());

    // Cancelled file dialog: nothing changes.
    prompts.answerFile(QString());
    control<QPushButton>(dlg, "Button3")->click();
    EXPECT_EQ(dlg.Edit1->text(), QFileInfo(dir.filePath("data")).absoluteFilePath());

    // 301 characters with the slash. Accepting still succeeds, and the stored path is cut to 255.
    dlg.Edit1->setText("/" + QString(300, 'p'));
    control<QPushButton>(dlg, "Button1")->click();
    EXPECT_EQ(dlg.Rec.Ok, 1);
    EXPECT_EQ(dlg.Rec.Dir.size(), 255);
}

TEST_F(PathDialogTest, HasFreeSpaceAsksTheVolumeOfTheNearestExistingDirectory)
{
    // Neither new nor deeper exists, so the question has to climb up to data, the nearest
    // directory that does.
    const QString target = dir.filePath("data/new/deeper/RUN.DAT");
    EXPECT_TRUE(chooser.HasFreeSpace(target, 1));
    // 2 to the power of 62 bytes is more than a real disk holds. Up to here the machine's own
    // volume is asked, so the labels are checked only for their form.
    EXPECT_FALSE(chooser.HasFreeSpace(target, qint64(1) << 62));
    EXPECT_FALSE(chooser.Label3->text().isEmpty());
    // Either the number is grouped with commas or it has at most three digits and needs none.
    EXPECT_TRUE(chooser.Label5->text().contains(',') || chooser.Label5->text().size() <= 3);

    // From here on the fake answers in place of the real volume.
    FakeVolumes fake;
    fake.volume = mca::VolumeInfo{"/media/cd", "DISC", 700000000, 0, true, true};
    EXPECT_FALSE(chooser.HasFreeSpace(target, 1));
    EXPECT_EQ(fake.asked, QFileInfo(dir.filePath("data")).absoluteFilePath());
    // The three labels are total, used and free space: 700,000,000 in all less 0 free gives
    // 700,000,000 used.
    EXPECT_EQ(chooser.Label3->text(), "700,000,000");
    EXPECT_EQ(chooser.Label4->text(), "700,000,000");
    EXPECT_EQ(chooser.Label5->text(), "0");
    EXPECT_EQ(mca::beepCount(), 1) << "a read-only optical volume beeps";

    // No volume information at all is a different case from no space: the user gets a message, but
    // the answer is yes.
    fake.volume.reset();
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_TRUE(chooser.HasFreeSpace(target, 1)) << "unreadable volume: the write is tried";
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Information on the drive cannot be acquired.");
    EXPECT_EQ(chooser.Label3->text(), "700,000,000") << "the labels keep their values";
}

TEST(FileFilterTest, ClassLibrarySyntaxToQt)
{
    // Label and masks come in pairs split by bars. Each mask is doubled in the other letter case,
    // so RUN.DAT is found where names are case-sensitive. "*.*" turns into "*", because as a plain
    // pattern it would miss names without a dot.
    EXPECT_EQ(mca::qtFileFilter("Vexo format (*.dat)|*.dat|All (*.*)|*.*"),
              "Vexo format (*.dat) (*.dat *.DAT);;All (*.*) (*)");
    EXPECT_EQ(mca::qtFileFilter("Jobcon Form(*.job)|*.job|All(*.*)|*.*"), "Jobcon Form(*.job) (*.job *.JOB);;All(*.*) (*)");
    // "dangling" has no masks to go with it and is dropped, which leaves one entry. Each mask
    // keeps its own spelling first and its other case second, so "*.B" comes before "*.b".
    const auto entries = mca::parseFilter("A|*.a;*.B|dangling");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].masks, (QStringList{"*.a", "*.A", "*.B", "*.b"}));
    EXPECT_EQ(mca::groupedNumber(0), "0");
    // 999 and 1000 are the two sides of the first comma; the last number needs more than 32 bits.
    EXPECT_EQ(mca::groupedNumber(999), "999");
    EXPECT_EQ(mca::groupedNumber(1000), "1,000");
    EXPECT_EQ(mca::groupedNumber(1234567890123LL), "1,234,567,890,123");
}

} // namespace

namespace {

// Two volumes: the temporary directory's "data" and "other" folders.
class TwoVolumes : public mca::VolumeQuery {
public:
    // The roots are ordinary folders, so two drives with known sizes can be tested on a machine
    // with a single disk.
    explicit TwoVolumes(const QString& base)
    {
        list = {mca::VolumeInfo{QDir(base).filePath("data"), "DATA", 1000000, 250000, false, false},
                mca::VolumeInfo{QDir(base).filePath("other"), "OTHER", 2000000, 1500000, false, false}};
        install(this);
    }
    ~TwoVolumes() override { install(nullptr); }
    QList<mca::VolumeInfo> list;
    // When false, volumeOf fails but volumes() still lists both, so a drive can be picked whose
    // information can't be had.
    bool readable = true;
    QList<mca::VolumeInfo> volumes() override { return list; }
    std::optional<mca::VolumeInfo> volumeOf(const QString& path) override
    {
        // The slash added to both sides makes the root match itself and keeps a sibling such as
        // data2 from matching data.
        if (readable)
            for (const mca::VolumeInfo& v : list)
                if ((path + '/').startsWith(v.root + '/'))
                    return v;
        return std::nullopt;
    }
};

} // namespace

TEST_F(PathDialogTest, ChoosingAnotherDriveShowsItsFoldersAndItsSpace)
{
    // A folder found only on the second volume, which shows that the folder list really changed.
    QDir(dir.path()).mkpath("other/run7");
    // Installed before the chooser is shown, so that the chooser meets these two drives and not
    // the real ones.
    TwoVolumes volumes(dir.path());
    chooser.Rec.Dir = dir.filePath("data");
    chooser.show();
    EXPECT_EQ(chooser.Label3->text(), "1,000,000");
    // The user picks the second drive from the list with the keyboard.
    chooser.DriveComboBox1->setFocus();
    // The key goes through the combo box's own handling, so the change arrives as a user's would,
    // which setting the index by code might not show.
    QTest::keyClick(chooser.DriveComboBox1, Qt::Key_Down);
    EXPECT_EQ(chooser.DriveComboBox1->currentIndex(), 1);
    EXPECT_EQ(chooser.Label3->text(), "2,000,000");
    // Used space again: 2,000,000 less 1,500,000 free.
    EXPECT_EQ(chooser.Label4->text(), "500,000");
    EXPECT_EQ(chooser.Label5->text(), "1,500,000");
    EXPECT_FALSE(chooser.DirectoryListBox1->findItems("run7", Qt::MatchContains).isEmpty())
        << "the folder list follows the drive";
    chooser.OKBtn->click();
    // Both sides are brought to the same form first, so a different spelling of the same directory
    // doesn't count as a difference.
    EXPECT_EQ(QDir(chooser.Rec.Dir).absolutePath(), QDir(dir.filePath("other")).absolutePath());

    // A drive whose information cannot be read says so and keeps the labels.
    chooser.show();
    volumes.readable = false;
    // Queued before the key press, since the message comes up while the key is being handled.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    chooser.DriveComboBox1->setFocus();
    QTest::keyClick(chooser.DriveComboBox1, Qt::Key_Up);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Information on the drive cannot be acquired.");
    // Still the total of the second drive, although the user has gone back to the first.
    EXPECT_EQ(chooser.Label3->text(), "2,000,000");
    chooser.CancelBtn->click();
}
