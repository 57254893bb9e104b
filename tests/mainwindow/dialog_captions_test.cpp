// Every dialog and window the main window opens, with the captions of each
// shipped language file: no label, button, group title, list item or grid
// cell is cut by its control or the window's edge, runs under a control
// beside it, or breaks inside a word.

#include "tests/mainwindow/mainform_fixture.h"

#include "analysis/tfrmecalm.h"
#include "analysis/tfrmecals.h"
#include "automation/tfrmsetdir.h"
#include "tests/support/cut_texts.h"

using namespace kespatest;

namespace {

// Answers every box at once; looks at every dialog, then cancels it. A save
// question gets a name in the test's directory, so the dialog behind it opens.
class InspectingPrompts : public mca::Prompts {
public:
    std::vector<std::string> cut;
    std::vector<QString> seen;
    mca::MsgAnswer message(const mca::MessageRequest&) override { return mca::MsgAnswer::Cancel; }
    std::optional<QString> input(const mca::InputRequest&) override { return std::nullopt; }
    QString fileName(const mca::FileRequest& r) override
    {
        return r.save ? QDir::current().filePath(QStringLiteral("inspected.asc")) : QString();
    }
    int exec(QDialog& d) override
    {
        d.show(); // lets the dialog fill itself and lay out as it would for the user
        QCoreApplication::processEvents();
        inspect(d);
        d.hide();
        return QDialog::Rejected;
    }
    // A window shown without waiting.
    void inspect(QWidget& w)
    {
        QCoreApplication::processEvents();
        seen.push_back(w.objectName());
        for (std::string& c : testsupport::CutTexts(w))
            cut.push_back(std::move(c));
    }
};

class DialogCaptions : public MainFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DialogCaptions, EveryDialogShowsItsCaptionsWhole)
{
    // The language file under test is the only one in the data directory.
    ASSERT_TRUE(useOnlyLanguageFile(GetParam()));
    InspectingPrompts inspecting;
    mca::Prompts::install(&inspecting);
    form->FormShow();
    form->show();
    QCoreApplication::processEvents();
    form->IPAddress1Click();
    form->SetupMCA1Click();
    form->ColorSet1Click();
    form->RefInterval1Click();
    form->ChangeStatus1Click();
    {
        // An MCS spectrum's status shows the sweep and dwell captions.
        const kespa::SpcStatus before = cd->Status[cd->CurSlot];
        cd->Status[cd->CurSlot].MeasMode = 2;
        form->ChangeStatus1Click();
        cd->Status[cd->CurSlot] = before;
    }
    form->CursJumpDialog();
    form->ROIAttr1Click();
    form->ClearRoiDialog();
    form->Unit1Click();
    form->KEVMouseUp(Qt::RightButton);
    form->FileWriteASCI1Click();
    form->PeakFind1Click();
    form->Constant1Click();
    form->CopyTextData1Click();
    form->DataCounts1Click();
    form->RoiInfo1Click();
    form->CopyBitmapData1Click();
    form->About1Click();
    form->MCAClear1Click();
    form->AutoCalib1Click();
    // The calibration windows stay open beside the main window.
    form->TwoPointCalib();
    ASSERT_TRUE(kespa::frmEcalS);
    inspecting.inspect(*kespa::frmEcalS);
    kespa::frmEcalS->hide();
    form->ManyPointCalib();
    ASSERT_TRUE(kespa::frmEcalM);
    inspecting.inspect(*kespa::frmEcalM);
    kespa::frmEcalM->hide();
    // The directory chooser with the longest filter a caller gives it.
    {
        mca::TfrmSetDir chooser;
        chooser.SetFilter(QStringLiteral(
            "ROIMCS file (*.rmc)|*.rmc|Vexo format file (*.dat)|*.dat|Text file (*.asc)|*.asc|All(*.*)|*.*"));
        chooser.show();
        inspecting.inspect(chooser);
    }
    mca::Prompts::install(&prompts);

    for (const char* name : {"frmKev", "frmCopyTextData", "frmOutPDlg", "frmPeakFind", "AddMEMDlg", "AboutBox",
                             "frmEcalS", "frmEcalM", "frmSetDir"})
        EXPECT_NE(std::find(inspecting.seen.begin(), inspecting.seen.end(), QLatin1String(name)),
                  inspecting.seen.end())
            << name << " was not opened";
    EXPECT_TRUE(inspecting.cut.empty()) << "cut captions:" << testsupport::Lines(inspecting.cut);
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, DialogCaptions, ::testing::Values("YOLTAUSA.LNG", "YOLTAJPN.LNG"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Keeps the eight letters before ".LNG", because a dot is not allowed
                             // in a GoogleTest parameter name.
                             return std::string(info.param).substr(0, 8);
                         });

} // namespace
