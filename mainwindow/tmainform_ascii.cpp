// The File menu's ASCII spectrum report: written from the displayed slot with
// the output options, read back into WK. The format is the data module's
// (WriteAsciiFile, ReadAsciiFile).

#include "mainwindow/tmainform.h"
#include "dialogs/save_name.h"

#include "core/comdata.h"
#include "core/file_extension.h"
#include "display/display_state.h"
#include "display/report_printer.h"
#include "dialogs/tfrmoutpdlg.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace kespa {

namespace {

const QString kAsciiFilter = QStringLiteral("ASCII dat (*.asc *.ASC)");

} // namespace

void TMainForm::FileWriteASCI1Click()
{
    TComData& cd = *ComData;
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("PHA data ASCII file save");
    req.directory = AsciiSaveDir;
    req.filter = kAsciiFilter;
    // The chosen name's extension becomes ".asc"; the question before
    // replacing a file is about that name.
    const QString path = AskSaveName(
        req, [](const QString& chosen) { return mca::ReplaceLastExtension(chosen, QStringLiteral(".asc")); });
    if (path.isEmpty())
        return;
    AsciiSaveDir = QFileInfo(path).absolutePath();

    TfrmOutPDlg dlg(this);
    dlg.ShowCompress = 0;
    if (mca::execDialog(dlg) != QDialog::Accepted || !dlg.OkFlag)
        return;
    const int slot = DisplayedSlot(cd);
    // The channels of the slot's own mode, so an MCS spectrum reads back whole.
    if (cd.WriteAsciiFile(path, slot, dlg.Header, dlg.OneRow, dlg.ChNumbers, 0, SlotChannels(cd, slot)) < 0)
        cd.ShowMsg(Msg(79), QStringLiteral("Open File error"), 'E');
}

void TMainForm::ASCIIFileReadClick()
{
    TComData& cd = *ComData;
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("PHA data ASCII file Load");
    req.directory = AsciiOpenDir;
    req.filter = kAsciiFilter;
    const QString path = mca::Prompts::instance().fileName(req);
    if (path.isEmpty())
        return;
    AsciiOpenDir = QFileInfo(path).absolutePath();
    // Any result but 0 ends here, before the ROIs, names and display range of slot 0 are reset
    // below.
    if (cd.ReadAsciiFile(path, 0) != 0)
        return;

    // Colours, beep and right button mode follow the settings template, so a loaded spectrum looks
    // and behaves like the current setup. The ROI limits are zeroed, which drops any left from the
    // slot's previous spectrum.
    SpcStatus& s = cd.Status[0];
    std::copy(std::begin(cd.Template.ColorIndex), std::end(cd.Template.ColorIndex), std::begin(s.ColorIndex));
    s.RefreshBeep = cd.Template.RefreshBeep;
    s.RightButtonMode = cd.Template.RightButtonMode;
    std::fill(std::begin(s.RoiLow), std::end(s.RoiLow), uint16_t(0));
    std::fill(std::begin(s.RoiHigh), std::end(s.RoiHigh), uint16_t(0));
    const QString comment = mca::fieldText(s.Comment);
    cd.SlotNames[0] = path;
    cd.SlotNames[7] = QStringLiteral(" , ") + comment;
    edtCmnt->setText(comment);
    edtCmnt->setCursorPosition(0);
    edtCmnt->setToolTip(comment);
    edtCmnt->setStatusTip(comment);

    // The channel count comes from the slot's status, so it has to be taken after the read. The
    // view then opens on the full range with the cursor in the middle: 4096 channels give start 0
    // and cursor 2048.
    const int n = SlotChannels(cd, 0);
    DispParams& d = cd.Disp[0];
    d.StartCh = 0;
    d.ChCount = n;
    d.CursorCh = n / 2;
    s.RoiDisplay = 0;
    // The cached plot belongs to the previous spectrum and has to go before PlotSpectrum draws
    // slot 0.
    ClearPlotCache(0);
    cd.DisplayChanged = true;
    cd.CurSlot = 0;
    CheckCursorRange();
    PlotSpectrum(0);
    CopyImage();
    RadioButton1->setFocus();
    RadioButton1->setChecked(true);
    SetSpcHint();
    ShowVScroll();
}

} // namespace kespa
