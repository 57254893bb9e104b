// The peak search, the automatic energy calibration and the user energy
// table, as the Calc menu and the calibration pop-up start them: the current
// slot's data into a TCalcModule, one entry point, the results back into the
// slot's record (and for MCA#1 the settings template) only when the module's
// OK flag is set and the operation gave 0.

#include "mainwindow/tmainform.h"

#include "analysis/calc_slot.h"
#include "analysis/tcalcmodule.h"
#include "core/comdata.h"
#include "display/display_state.h"

#include <QAction>

#include <algorithm>
#include <memory>

namespace kespa {

namespace {

// What both operations take from the slot.
std::unique_ptr<TCalcModule> peakModule(const TComData& cd, int slot)
{
    // Each operation gets a fresh module, so nothing carries over from an earlier run. The callers
    // add what their own operation needs beyond this.
    auto m = std::make_unique<TCalcModule>();
    const SpcStatus& s = cd.Status[slot];
    m->DataDir = cd.DataDir;
    // Limited before it is narrowed: a count of -1 would otherwise turn into 65535 in the 16-bit
    // field.
    m->Header.PhaChannels = uint16_t(std::clamp(ChannelsByMode(s), 0, mca::kChannels));
    m->Header.PeakSensitivity = s.PeakSensitivity;
    std::copy(std::begin(s.PeakParams), std::end(s.PeakParams), m->Header.PeakParams);
    m->SpcA = cd.Slots[slot];
    return m;
}

// Takes over the sensitivity and entries 0, 1, 2, 3 and 6. Entry 4 is left out because it carries
// the number of regions found, which PeakFind1Click stores itself.
void copySearchParams(SpcStatus& to, const SpcStatus& from)
{
    to.PeakParams[1] = from.PeakParams[1];
    to.PeakParams[2] = from.PeakParams[2];
    to.PeakSensitivity = from.PeakSensitivity;
    to.PeakParams[0] = from.PeakParams[0];
    to.PeakParams[6] = from.PeakParams[6];
    to.PeakParams[3] = from.PeakParams[3];
}

// Used in both directions: from the slot into the module's header before a run, and from the
// header into the records afterwards.
void copyEnergyCoefs(SpcStatus& to, const SpcStatus& from)
{
    to.EngCoefA = from.EngCoefA;
    to.EngCoefB = from.EngCoefB;
    to.EngCoefC = from.EngCoefC;
}

} // namespace

void TMainForm::BindPeakCommands()
{
    connect(PeakFind1, &QAction::triggered, this, &TMainForm::PeakFind1Click);
    connect(AutoCalib1, &QAction::triggered, this, &TMainForm::AutoCalib1Click);
    connect(AutoCalibA1, &QAction::triggered, this, &TMainForm::AutoCalibA1Click);
    connect(UserEngTable1, &QAction::triggered, this, &TMainForm::UserEngTable1Click);
    for (QAction* a : {PeakFind1, AutoCalib1, AutoCalibA1, UserEngTable1})
        ReleasePendingItem(a);
}

void TMainForm::PeakFind1Click()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    SpcStatus& s = cd.Status[slot];
    auto m = peakModule(cd, slot);
    std::copy(std::begin(s.StartDate), std::end(s.StartDate), m->Header.StartDate);
    m->Header.LiveTime = s.LiveTime;
    m->Header.RealTime = s.RealTime;
    m->FileName = cd.SlotNames[slot];
    std::copy(std::begin(s.Comment), std::end(s.Comment), m->Header.Comment);
    copyEnergyCoefs(m->Header, s);
    // The report is printed without a dialog, so never over an earlier file.
    m->PrintJob = [this](const std::function<void(PrintCanvas&)>& body) {
        bool printed = false;
        PrintUnasked([&] { return printed = PrintDocuments(QStringLiteral("Peak Find Report"), body); });
        return printed;
    };
    if (m->PeakFind() != 0 || m->OKFlag != 1)
        return;

    const SpcStatus& h = m->Header;
    s.PeakParams[4] = h.PeakParams[4];
    const int n = std::clamp(int(h.PeakParams[4]), 0, mca::kRoiCount);
    for (int i = 0; i < n; ++i) {
        s.RoiLow[i] = h.RoiLow[i];
        s.RoiHigh[i] = h.RoiHigh[i];
        s.RoiColor[i] = h.RoiColor[i];
    }
    const auto results = [&h](SpcStatus& to) {
        copySearchParams(to, h);
        to.FwhmCoefA = h.FwhmCoefA;
        to.FwhmCoefB = h.FwhmCoefB;
        copyEnergyCoefs(to, h);
    };
    results(s);
    if (slot == 1)
        results(cd.Template);
    s.RoiDisplay = 1;
    SetRoiOnOffCheck(s.RoiDisplay);
    PlotSpectrum(slot);
    DrawRoi(slot);
    CopyImage();
    ShowRoiRange();
    cd.DisplayChanged = true;
}

// Shared by both calibration commands. It hands the module the present coefficients as a starting
// point, takes nothing back unless the run succeeded, and leaves the regions and the plot alone
// apart from marking the display as changed.
void TMainForm::AutoEngCalib()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    SpcStatus& s = cd.Status[slot];
    auto m = peakModule(cd, slot);
    copyEnergyCoefs(m->Header, s);
    if (m->AutoEngCalib() != 0 || m->OKFlag != 1)
        return;
    const SpcStatus& h = m->Header;
    copySearchParams(s, h);
    copyEnergyCoefs(s, h);
    if (slot == 1)
        copySearchParams(cd.Template, h);
    copyEnergyCoefs(cd.Template, h);
    cd.DisplayChanged = true;
}

void TMainForm::AutoCalib1Click() { AutoEngCalib(); }
void TMainForm::AutoCalibA1Click() { AutoEngCalib(); }

void TMainForm::UserEngTable1Click()
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    const SpcStatus& s = cd.Status[slot];
    // No spectrum is loaded, so peakModule is not used; the editor gets the data directory, the
    // coefficients and the start date.
    auto m = std::make_unique<TCalcModule>();
    m->DataDir = cd.DataDir;
    copyEnergyCoefs(m->Header, s);
    std::copy(std::begin(s.StartDate), std::end(s.StartDate), m->Header.StartDate);
    if (m->EditUserEngTable() != 0 || m->OKFlag != 1)
        return;
    // The editor changes no coefficient: MCA#1's go into the template with
    // its start date from the month on.
    if (slot == 1) {
        copyEnergyCoefs(cd.Template, s);
        // Starts at 1 because entry 0, the year, is to stay as the template has it.
        for (int i = 1; i < 7; ++i)
            cd.Template.StartDate[i] = s.StartDate[i];
    }
    cd.DisplayChanged = true;
}

} // namespace kespa
