// The main window's saves ask before replacing the file that is really
// written: the spectrum (".dat" appended to a name without a dot), the ROI
// file (".roi" appended) and the ASCII report (its extension made ".asc"),
// never about the name as typed.
#include "mainform_fixture.h"

#include "dialogs/tfrmoutpdlg.h"
#include "tests/support/test_files.h"

#include <QFileInfo>

#include <optional>

namespace {

using kespatest::MainFormTest;

// Prepares slot 1 with 1024 channels of non-zero counts as the spectrum to save, plus a directory
// whose name contains a dot. The single test then runs a table of saves over three routes,
// planting a file with known content before each save and checking both the question asked and the
// files left behind.
class MainFormSaveNamesTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start();
        cd->Status[1].MeasMode = 1;
        cd->Status[1].PhaChannels = 1024;
        for (int c = 0; c < 1024; ++c)
            cd->Slots[1][std::size_t(c)] = 100 + c % 7;
        cd->CurSlot = 1;
        form->RadioButton2->setChecked(true);
        // The dot belongs to the directory, so a search for a dot in the whole path would wrongly
        // take "runs.old/s4" as a name with an extension.
        ASSERT_TRUE(QDir(fileInDir("")).mkdir(QStringLiteral("runs.old")));
    }
};

enum class Route { Spectrum, Roi, Ascii };

// Each case uses a file name of its own, so files left by earlier cases cannot trigger a question
// in later ones. The four facts of a case belong together: what was typed, what existed, the
// answer and what is written.
TEST_F(MainFormSaveNamesTest, EachSaveAsksAboutTheNameItWrites)
{
    struct Case {
        const char* what;
        Route route;
        const char* chosen;
        const char* existing;                 // a file there before, holding "old"
        std::optional<mca::MsgAnswer> answer; // none: no question
        const char* written;                  // the file that then holds the save, or nullptr
    } cases[] = {
        {"spectrum: appended name exists, No", Route::Spectrum, "s1", "s1.dat", mca::MsgAnswer::No, nullptr},
        {"spectrum: appended name exists, Yes", Route::Spectrum, "s2", "s2.dat", mca::MsgAnswer::Yes, "s2.dat"},
        {"spectrum: only the typed name exists", Route::Spectrum, "s3", "s3", std::nullopt, "s3.dat"},
        {"spectrum: a dotted directory is no extension", Route::Spectrum, "runs.old/s4", "runs.old/s4.dat",
         mca::MsgAnswer::No, nullptr},
        {"spectrum: typed with its extension", Route::Spectrum, "s5.dat", "s5.dat", mca::MsgAnswer::Yes, "s5.dat"},
        {"ROI: only the typed name exists", Route::Roi, "r1", "r1", std::nullopt, "r1.roi"},
        {"ROI: appended name exists, asked once", Route::Roi, "r2", "r2.roi", mca::MsgAnswer::No, nullptr},
        {"ASCII: the .asc name exists, No", Route::Ascii, "a1.txt", "a1.asc", mca::MsgAnswer::No, nullptr},
        {"ASCII: only the typed name exists", Route::Ascii, "a2.txt", "a2.txt", std::nullopt, "a2.asc"},
        {"ASCII: the .asc name exists, Yes", Route::Ascii, "a3", "a3.asc", mca::MsgAnswer::Yes, "a3.asc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existing)
            ASSERT_TRUE(testsupport::writeFileBytes(fileInDir(c.existing), "old"));
        // The list of messages grows over the whole loop, so each case compares with the count
        // taken before its own save.
        const std::size_t asked = prompts.messages().size();
        QAction* save = nullptr;
        switch (c.route) {
        case Route::Spectrum:
            // Saving a spectrum opens a comment dialog besides the file dialog, and both answers
            // must be queued before the trigger.
            prompts.answerDialog([](QDialog&) { return int(QDialog::Accepted); }); // the comment
            prompts.answerFile(fileInDir(c.chosen));
            save = form->BinaryFileWrite1;
            break;
        case Route::Roi:
            prompts.answerFile(fileInDir(c.chosen));
            save = form->ROIWrite1;
            break;
        case Route::Ascii:
            prompts.answerFile(fileInDir(c.chosen));
            save = form->FileWriteASCI1;
            break;
        }
        // An answer is queued only where a question is expected. A left-over answer would make the
        // done() check below fail.
        if (c.answer)
            prompts.answerMessage(*c.answer);
        // The options dialog is expected only when a report is really written; after No the save
        // ends before it.
        if (c.route == Route::Ascii && c.written)
            prompts.answerDialog([](QDialog&) { return int(QDialog::Accepted); }); // the output options
        save->trigger();
        EXPECT_TRUE(prompts.done());
        EXPECT_FALSE(prompts.files().back().confirmOverwrite) << "the dialog would ask about the typed name";
        // The exact count also catches a second question about the same file.
        ASSERT_EQ(prompts.messages().size(), asked + (c.answer ? 1 : 0));
        if (c.answer && c.route == Route::Roi)
            EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The same ROI file exists. Do you overwrite?"));
        if (c.answer && c.route != Route::Roi) {
            const mca::MessageRequest& q = prompts.messages().back();
            // The question has to name the file that will be replaced, without its directory:
            // "a1.asc" for the typed "a1.txt", and "s4.dat" for "runs.old/s4".
            EXPECT_TRUE(q.text.startsWith(QFileInfo(fileInDir(c.existing)).fileName() +
                                          QStringLiteral(" already exists.")))
                << q.text.toStdString();
            EXPECT_EQ(q.buttons, mca::MsgButtons::YesNo);
        }
        const QString existing = QString::fromLatin1(c.existing);
        // The old file must be intact unless it is itself the target. In the "s3" case, "s3" keeps
        // its content while "s3.dat" is created beside it.
        if (!c.written || existing != QString::fromLatin1(c.written))
            EXPECT_EQ(testsupport::readFileBytes(fileInDir(c.existing)), QByteArray("old"));
        if (c.written) {
            const QByteArray bytes = testsupport::readFileBytes(fileInDir(c.written));
            EXPECT_NE(bytes, QByteArray("old"));
            // A spectrum takes 1024 bytes plus four per channel, 5120 here, and an ROI file takes
            // 600. The text report has no fixed size in this table.
            EXPECT_EQ(bytes.size(), c.route == Route::Spectrum ? 1024 + 4 * 1024
                                    : c.route == Route::Roi    ? 600
                                                               : bytes.size());
        }
    }
}

} // namespace
