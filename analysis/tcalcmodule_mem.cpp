/*
 * Runs the arithmetic dialogs on SpcA, with a constant or with SpcB as second operand, and leaves
 * the result in SpcA. OKFlag starts as the dialog's answer and drops to 0 when no constant can be
 * had.
 */
#include "analysis/tcalcmodule.h"

#include "analysis/mem_arithmetic.h"
#include "analysis/tmemdialogs.h"
#include "platform/marnok/marnok.h"
#include "platform/seams/beep.h"
#include "platform/seams/prompts.h"

#include <QFileInfo>
#include <QLabel>

namespace kespa {

int32_t TCalcModule::Smooth(int32_t points) { return CalcSmooth(SpcA.data(), points, Header.PhaChannels); }

void TCalcModule::MemCalcConst()
{
    TAddMEMDlg dlg;
    dlg.setWindowTitle(MsgText[0]);
    mca::execDialog(dlg);
    OKFlag = char(dlg.OkFlag);
    const std::optional<int32_t> k = dlg.Constant();
    if (OKFlag != 1 || !k) {
        OKFlag = 0;
        return;
    }
    // A refused operation beeps and withdraws OK, so the caller does not copy SpcA back.
    if (!MemOpConstant(SpcA, MemOp(dlg.Operation()), *k)) {
        mca::messageBeep(0);
        OKFlag = 0;
    }
}

void TCalcModule::RunSpectrumOp(const QString& caption, const QString& label)
{
    TMemClcMcaDlg dlg;
    dlg.setWindowTitle(caption);
    dlg.Label2->setText(label);
    mca::execDialog(dlg);
    OKFlag = char(dlg.OkFlag);
    const std::optional<int32_t> k = dlg.Constant();
    if (OKFlag != 1 || !k) {
        OKFlag = 0;
        return;
    }
    // "÷" with a constant below 1 leaves A as it is (OK still set).
    MemOpSpectrum(SpcA, SpcB, MemOp(dlg.Operation()), *k);
}

void TCalcModule::MemCalcMca() { RunSpectrumOp(MsgText[0], QStringLiteral("× MCA ）")); }

int32_t TCalcModule::MemCalcFile()
{
    const int32_t rc = ReadSpcFile(MsgText[1]);
    // Returns before any dialog opens; OKFlag is not touched on this path.
    if (rc != 0)
        return rc;
    // Shortened after the read, which needed the full path; the caption shows the base name.
    FileName = QFileInfo(FileName).fileName();
    RunSpectrumOp(MsgText[0] + QStringLiteral(" ") + FileName, QStringLiteral("× FILE）"));
    return 0;
}

} // namespace kespa
