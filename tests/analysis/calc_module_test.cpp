// TCalcModule: the FWHM and Peak Ch boxes, the MEM arithmetic through its
// dialogs, and its own spectrum file reader beside the main window's.
#include "analysis/tcalcmodule.h"
#include "analysis/tmemdialogs.h"

#include "core/spc_status_block.h"
#include "core/spc_status_defaults.h"
#include "core/spc_file.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using kespa::TCalcModule;
using testsupport::ScriptedPrompts;

// Exercises a TCalcModule on its own, without a main window. A test fills SpcA (first operand and
// result), SpcB (second operand), Header and MsgText, queues the prompt answers, calls one method
// and reads back OKFlag, the return code and the arrays. The file tests write real spectrum files
// into a temporary directory, and their contents must reach SpcB and Header. TearDown expects the
// script to be used up, so a prompt that never appears fails the test as well. The dialog test at
// the end needs none of this and builds the dialogs directly.
class CalcModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mca::setBeepSound([] {});
        mca::resetBeepCount();
        m = std::make_unique<TCalcModule>();
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.done());
        mca::setBeepSound({});
    }

    // Answers the arithmetic dialog with an operation and a constant text.
    void answerOp(int op, const QString& constant, bool accept = true)
    {
        // Captured by value, because the lambda runs only when the dialog opens, after answerOp
        // has returned.
        prompts.answerDialog([op, constant, accept](QDialog& d) {
            testsupport::control<QComboBox>(d, "ComboBox1")->setCurrentIndex(op);
            testsupport::control<QLineEdit>(d, "MaskEdit1")->setText(constant);
            // The fields are filled in even for a rejection, so a cancelled dialog still holds a
            // usable operation and constant that the module must not apply.
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        });
    }

    // The three arguments are set after the defaults so that they win over whatever the defaults
    // put there. Mode 1 makes pha the active channel count, mode 2 makes it mcs.
    static mca::SpcStatus record(int16_t mode, uint16_t pha, uint16_t mcs)
    {
        mca::SpcStatus s{};
        mca::defaults::applyTemplateDefaults(s);
        s.MeasMode = mode;
        s.PhaChannels = pha;
        s.McsChannels = mcs;
        return s;
    }

    QString writeSpc(const char* name, const mca::SpcStatus& s, const std::vector<int32_t>& counts)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns the path.
        EXPECT_TRUE(mca::saveSpcFile(path, mca::encodeSpcFile(s, counts)));
        return path;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Declared last and so destroyed first, while the prompts and the directory still exist.
    std::unique_ptr<TCalcModule> m;
};

TEST_F(CalcModuleTest, StartsZeroed)
{
    EXPECT_EQ(m->OKFlag, 0);
    EXPECT_EQ(m->RepLine, 0);
    EXPECT_TRUE(std::all_of(m->SpcA.begin(), m->SpcA.end(), [](int32_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(m->SpcB.begin(), m->SpcB.end(), [](int32_t v) { return v == 0; }));
    const mca::SpcStatusBytes zero{};
    // Compares the encoded block with zero bytes, which covers the stored header fields without
    // listing them or depending on padding in the struct.
    EXPECT_EQ(mca::encodeStatusBlock(m->Header), zero);
    EXPECT_EQ(m->IsoPath[0], 0);
}

TEST_F(CalcModuleTest, FwhmAndPeakChOfTheCurrentRoi)
{
    // A Gaussian of sigma 2.5 channels at 1323: FWHM 5.89.
    for (int i = 1300; i < 1350; ++i)
        m->SpcA[std::size_t(i)] = int32_t(std::lround(10000.0 * std::exp(-0.5 * std::pow((i - 1323) / 2.5, 2))));
    m->Header.CurRoi = 4;
    // The ROI reaches 13 channels to either side of 1323, a little over 5 sigma, so practically
    // the whole peak lies inside it.
    m->Header.RoiLow[4] = 1310;
    m->Header.RoiHigh[4] = 1336;
    prompts.answerMessage(mca::MsgAnswer::Yes);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    const float fwhm = m->CalcRoiFwhm();
    // 2.3548 is 2·√(2·ln 2), the ratio of full width at half maximum to sigma for a Gaussian.
    EXPECT_NEAR(fwhm, 2.3548 * 2.5, 0.05);
    const float peak = m->CalcRoiPeakCh();
    EXPECT_NEAR(peak, 1323.0, 0.01);

    ASSERT_EQ(prompts.messages().size(), 2u);
    const mca::MessageRequest& f = prompts.messages()[0];
    // Built from the returned value, so message and result must agree. %-8.2f pads on the right:
    // "5.89" is followed by four blanks, and they belong to the expected text.
    EXPECT_EQ(f.text, QString::asprintf("** FWHM **\n\nROI No.  = 4\nFWHM(ch) = %-8.2f", double(fwhm)));
    EXPECT_EQ(f.icon, mca::MsgIcon::Information);
    EXPECT_EQ(f.buttons, mca::MsgButtons::Yes);
    const QString& p = prompts.messages()[1].text;
    // Only the beginning and the end of this text are fixed; the lines between them may change
    // without failing the test.
    EXPECT_TRUE(p.startsWith(QStringLiteral("** Peak Ch **\n\nRoi No. = 4\r\r1310 [ch] ･･･\r1318 [ch] =")));
    EXPECT_TRUE(p.endsWith(QStringLiteral("Peak [ch] = 1323.00 [ch]")));
}

TEST_F(CalcModuleTest, RoiWithoutLowChannelShowsTheCallersWarning)
{
    // RoiLow[2] is still 0 in a new module, and that counts as an ROI that is not set.
    m->Header.CurRoi = 2;
    m->MsgText[0] = QStringLiteral("The current ROI is not set !");
    prompts.answerMessage(mca::MsgAnswer::Yes);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    // -1 is the "no result" value of both methods, and each of them shows its own warning, hence
    // the two answers.
    EXPECT_EQ(m->CalcRoiFwhm(), -1.0f);
    EXPECT_EQ(m->CalcRoiPeakCh(), -1.0f);
    for (const auto& r : prompts.messages()) {
        EXPECT_EQ(r.text, QStringLiteral("The current ROI is not set !"));
        EXPECT_EQ(r.icon, mca::MsgIcon::Warning);
        EXPECT_EQ(r.buttons, mca::MsgButtons::Yes);
    }
}

TEST_F(CalcModuleTest, ConstantOperationsAndTheirRefusals)
{
    struct Case {
        int op;
        const char* text;
        int32_t want; // for A = 100; 100 means unchanged
        char ok;
        int beeps;
    };
    // The operations are 0 add, 1 subtract, 2 multiply, 3 divide. The constant is cut to a whole
    // number: "3.9" acts as 3 and gives 300, and 100 / 7 gives 14. A divisor of 0 or below, or a
    // text without a digit, is refused with one beep, OKFlag 0 and the spectrum unchanged.
    const Case cases[] = {
        {0, "25", 125, 1, 0},     {1, "-25", 125, 1, 0}, {2, "3.9", 300, 1, 0}, {3, "7", 14, 1, 0},
        {3, "0", 100, 0, 1},      {3, "-4", 100, 0, 1},  {0, "", 100, 0, 1},    {0, "-", 100, 0, 1},
        {0, ".", 100, 0, 1},
    };
    for (const Case& c : cases) {
        // A new module for each case, so an OKFlag of 1 from the case before cannot carry over
        // into a refusal.
        m = std::make_unique<TCalcModule>();
        m->SpcA.fill(100);
        m->MsgText[0] = QStringLiteral("Addition Constant");
        mca::resetBeepCount();
        answerOp(c.op, QString::fromLatin1(c.text));
        m->MemCalcConst();
        EXPECT_EQ(m->OKFlag, c.ok) << c.op << " '" << c.text << "'";
        // The last channel, to show that the operation runs through the whole array.
        EXPECT_EQ(m->SpcA[8191], c.want) << c.op << " '" << c.text << "'";
        EXPECT_EQ(mca::beepCount(), c.beeps) << c.op << " '" << c.text << "'";
    }
    EXPECT_EQ(prompts.dialogs().back(), QStringLiteral("AddMEMDlg"));
}

TEST_F(CalcModuleTest, McaOperationDivisionByZeroConstantKeepsMem)
{
    m->SpcA.fill(40);
    m->SpcB.fill(3);
    m->MsgText[0] = QStringLiteral("Addition MCA");
    prompts.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Addition MCA"));
        EXPECT_EQ(testsupport::control<QLabel>(d, "Label2")->text(), QStringLiteral("× MCA ）"));
        // Division by 0 × 3. Here the dialog still counts as accepted and OKFlag becomes 1, while
        // SpcA keeps its 40; MemCalcConst refuses the same constant with a beep and OKFlag 0.
        testsupport::control<QComboBox>(d, "ComboBox1")->setCurrentIndex(3);
        testsupport::control<QLineEdit>(d, "MaskEdit1")->setText("0");
        return int(QDialog::Accepted);
    });
    m->MemCalcMca();
    EXPECT_EQ(m->OKFlag, 1);
    EXPECT_EQ(m->SpcA[0], 40);

    answerOp(1, "2");
    m->MemCalcMca();
    // 40 − 2 × 3 = 34.
    EXPECT_EQ(m->SpcA[0], 34);
    answerOp(0, "5", false);
    m->MemCalcMca();
    // A cancelled dialog puts OKFlag back to 0. Had the addition run, SpcA would hold 34 + 5 × 3 =
    // 49.
    EXPECT_EQ(m->OKFlag, 0);
    EXPECT_EQ(m->SpcA[0], 34);
}

TEST_F(CalcModuleTest, FileOperationReadsTheFileAndNamesIt)
{
    mca::SpcStatus s = record(1, 1024, 4096);
    std::vector<int32_t> counts(1024, 2);
    const QString path = writeSpc("other.dat", s, counts);
    m->SpcA.fill(10);
    m->MsgText[0] = QStringLiteral("Addition File");
    m->MsgText[1] = QStringLiteral("Open the spectrum file to add");
    // The file comes before the arithmetic dialog, because the dialog's title already carries the
    // file's name.
    prompts.answerFile(path);
    prompts.answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Addition File other.dat"));
        EXPECT_EQ(testsupport::control<QLabel>(d, "Label2")->text(), QStringLiteral("× FILE）"));
        testsupport::control<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
        testsupport::control<QLineEdit>(d, "MaskEdit1")->setText("3");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(m->MemCalcFile(), 0);
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Open the spectrum file to add"));
    EXPECT_EQ(m->FileName, QStringLiteral("other.dat"));
    EXPECT_EQ(m->OKFlag, 1);
    // 10 × (3 × 2) = 60 inside the file's 1024 channels; beyond them the factor is 3 × 0, which
    // clears the channel.
    EXPECT_EQ(m->SpcA[0], 60);
    EXPECT_EQ(m->SpcA[1024], 0); // B holds zeros beyond the file's channels
    EXPECT_EQ(m->Header.PhaChannels, 1024);

    prompts.answerFile(QString());
    // A cancelled file dialog returns 1, and no arithmetic dialog is expected after it.
    EXPECT_EQ(m->MemCalcFile(), 1);
}

TEST_F(CalcModuleTest, ReaderAgreesWithTheMainReaderOnCurrentLayoutFiles)
{
    // The pairs are measuring mode and MCS mode, all of which the reader must accept as the
    // current layout, including 48.
    for (auto [mode, mcsMode] : {std::pair<int16_t, int16_t>{1, 0}, {2, 1}, {2, 2}, {1, 48}}) {
        mca::SpcStatus s = record(mode, 2048, 512);
        s.McsMode = mcsMode;
        s.StartDate[0] = 2024;
        s.RoiLow[3] = 700;
        s.RoiHigh[3] = 760;
        s.EngCoefB = 0.37f;
        mca::setFieldText(s.Comment, QStringLiteral("Cs-137 check"));
        const int n = mode == 1 ? 2048 : 512;
        std::vector<int32_t> counts(static_cast<std::size_t>(n));
        // Each channel gets a different value, so a shift by one channel would show, and the first
        // ones are negative (−100 in channel 0), so the sign must survive as well.
        for (int i = 0; i < n; ++i)
            counts[std::size_t(i)] = i * 7 - 100;
        const QString path = writeSpc("agree.dat", s, counts);

        mca::SpcStatus mainRec{};
        // All kChannels entries are compared below, so the module's reader must also leave zeros
        // behind the last channel of the file.
        std::array<int32_t, mca::kChannels> mainCounts{};
        ASSERT_TRUE(mca::readSpcFile(path, s.Identifier, mainRec, mainCounts).ok());

        m = std::make_unique<TCalcModule>();
        prompts.answerFile(path);
        ASSERT_EQ(m->ReadSpcFile(QStringLiteral("t")), 0) << mode << " " << mcsMode;
        EXPECT_EQ(mca::encodeStatusBlock(m->Header), mca::encodeStatusBlock(mainRec)) << mode << " " << mcsMode;
        EXPECT_EQ(m->SpcB, mainCounts);
    }
    // None of these files may bring up the wrong-type note.
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(CalcModuleTest, ReaderResetsAForeignHeaderAndRefusesBadFiles)
{
    // An MCS-mode field of 7: the header from there on is reset, with a note.
    mca::SpcStatus s = record(1, 256, 512);
    s.McsMode = 7;
    // 333 and the Lld of 1 are deliberately unusual values, so the reset to 4096 and to the
    // default is visible afterwards.
    s.McsChannels = 333;
    s.Lld = 1;
    const QString odd = writeSpc("odd.dat", s, std::vector<int32_t>(256, 9));
    prompts.answerFile(odd);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    EXPECT_EQ(m->ReadSpcFile(QStringLiteral("t")), 0);
    EXPECT_EQ(prompts.messages().back().text,
              QStringLiteral("Open Type\n\nWrong file type !\nchange normal header."));
    EXPECT_EQ(m->Header.McsChannels, 4096);
    EXPECT_EQ(m->Header.McsMode, 0);
    EXPECT_EQ(m->Header.Lld, mca::defaults::Lld);
    // The PHA channel count and the counts themselves survive the reset; only the later header
    // fields return to their defaults.
    EXPECT_EQ(m->Header.PhaChannels, 256);
    EXPECT_EQ(m->SpcB[255], 9);

    // A channel count that is none of the memory sizes: silent -1, B unchanged.
    m = std::make_unique<TCalcModule>();
    QByteArray bad = mca::encodeSpcFile(record(1, 256, 512), std::vector<int32_t>(256, 1));
    // Overwrites the two bytes of the channel count in the encoded file, low byte first, which
    // makes it 100.
    bad[int(mca::block::PhaChannels)] = char(100);
    bad[int(mca::block::PhaChannels) + 1] = 0;
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("bad.dat"), bad));
    prompts.answerFile(dir.filePath("bad.dat"));
    EXPECT_EQ(m->ReadSpcFile(QStringLiteral("t")), -1);
    // The file holds ones, so a 0 here shows that none of its counts were taken over. No message
    // answer is queued, as this refusal shows none.
    EXPECT_EQ(m->SpcB[0], 0);

    // Shorter than its counts, and a missing file: the open error.
    m->MsgText[2] = QStringLiteral("The file cannot be opened !");
    QByteArray shortFile = mca::encodeSpcFile(record(1, 256, 512), std::vector<int32_t>(256, 1));
    // Four bytes are the size of one count, so the file ends just short of its data.
    shortFile.chop(4);
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("short.dat"), shortFile));
    for (const QString& path : {dir.filePath("short.dat"), dir.filePath("missing.dat")}) {
        prompts.answerFile(path);
        prompts.answerMessage(mca::MsgAnswer::Yes);
        EXPECT_EQ(m->ReadSpcFile(QStringLiteral("t")), -2);
        EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Open File\nThe file cannot be opened !"));
        EXPECT_EQ(prompts.messages().back().icon, mca::MsgIcon::Critical);
        // The short file does hold counts of 1 that could be read; a failed read must not leave
        // part of them in SpcB.
        EXPECT_EQ(m->SpcB[0], 0);
    }
}

TEST(MemDialogs, SizesNamesAndTheConstantReading)
{
    kespa::TAddMEMDlg add;
    kespa::TMemClcMcaDlg mca;
    EXPECT_EQ(add.objectName(), QStringLiteral("AddMEMDlg"));
    EXPECT_EQ(mca.objectName(), QStringLiteral("MemClcMcaDlg"));
    EXPECT_EQ(add.size(), QSize(233 - 8, 122 - 28));
    EXPECT_EQ(mca.size(), QSize(252 - 8, 130 - 28));
    EXPECT_EQ(add.ComboBox1->count(), 4);
    EXPECT_EQ(add.ComboBox1->itemText(3), QStringLiteral("÷"));
    EXPECT_EQ(add.MaskEdit1->maxLength(), 8);
    EXPECT_EQ(add.CancelBtn->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // Cut toward zero, not rounded down to −13.
    EXPECT_EQ(kespa::ParseMemConstant(QStringLiteral("-12.9")), -12);
    EXPECT_EQ(kespa::ParseMemConstant(QStringLiteral("5.")), 5);
    // A digit before the decimal point is required: "5." is accepted as 5, but "-.5" yields no
    // value and not 0.
    EXPECT_EQ(kespa::ParseMemConstant(QStringLiteral("-.5")), std::nullopt);
    EXPECT_EQ(kespa::ParseMemConstant(QStringLiteral("")), std::nullopt);
}

} // namespace
