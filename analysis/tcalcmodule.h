#pragma once
// TCalcModule: one calculation on copies of spectrum data. A Calc-menu front
// end creates it, copies the spectra and status fields the operation needs
// into it, calls one entry point, copies the results back when OKFlag is set
// and deletes it. The module never touches the data module; its boxes and
// dialogs go through the prompt seam, its message texts come from the caller
// (MsgText).
//
// The entry points are spread over files by operation:
//   tcalcmodule.cpp       data, the spectrum file reader, open by mode
//   tcalcmodule_roi.cpp   FWHM and peak channel of the current ROI
//   tcalcmodule_mem.cpp   smoothing and the MEM arithmetic
// The peak search and the automatic calibration add files of their own.

#include "analysis/peak_library.h"
#include "core/spc_status.h"
#include "platform/marnok/peak_find_record.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace kespa {

class PrintCanvas;

using CalcSpectrum = std::array<int32_t, mca::kChannels>;

class TCalcModule : public QObject {
    Q_OBJECT
public:
    explicit TCalcModule(QObject* owner = nullptr);

    // --- data, in the module's order; all zero at creation -----------------
    // page state of the printed peak report
    int32_t RepLine = 0;
    int32_t RepHeaderDone = 0;
    int32_t RepLineHeight = 0;
    int32_t RepLinesPerPage = 0;
    int32_t RepLeftMargin = 0;
    // start date (year, month, day, unused, hour, minute, second), live and real time
    int32_t RepDate[7] = {};
    int32_t RepLiveTime = 0;
    int32_t RepRealTime = 0;
    CalcSpectrum SpcA{}; // the working spectrum; results are left here
    CalcSpectrum SpcB{}; // the second operand: MCA#1 or a file
    mca::SpcStatus Header{};
    char OKFlag = 0;
    QString FileName;
    QString DataDir;
    char IsoPath[128] = {};
    char EngPath[128] = {};
    // [0] caption or warning text, [1] title of the file dialog, [2] text
    // shown when a file cannot be opened.
    QString MsgText[3];

    // --- FWHM and peak channel (tcalcmodule_roi.cpp) -----------------------
    // FWHM in channels of the current ROI, shown in a box; -1 when the ROI
    // has no low channel (MsgText[0] is shown).
    float CalcRoiFwhm();
    // Centroid of the current ROI with its listing in a box; 0 when the ROI
    // holds no counts, -1 when it has no low channel.
    float CalcRoiPeakCh();

    // --- smoothing and MEM arithmetic (tcalcmodule_mem.cpp) ---------------
    // CalcSmooth over the header's PHA channel count: -1 failure.
    int32_t Smooth(int32_t points);
    // A = A op constant; OKFlag tells whether it ran.
    void MemCalcConst();
    // A = A op (B x constant); OKFlag tells whether it ran.
    void MemCalcMca();
    // A spectrum file into B, then as MemCalcMca: 0 when the file was read
    // (OKFlag tells whether the operation ran), else ReadSpcFile's result.
    int32_t MemCalcFile();

    // --- files (tcalcmodule.cpp) -------------------------------------------
    // Asks for a spectrum file and reads it into Header and SpcB: 0 read,
    // 1 cancelled, -2 cannot be opened or read, -1 channel count not allowed.
    int32_t ReadSpcFile(const QString& title);
    // A file handle by mode letter ('R' reading), or -1.
    static int32_t OpenByMode(const QString& path, char mode);

    // --- peak search, automatic calibration, their reports, user energy table
    //     (tcalcmodule_peaks.cpp, tcalcmodule_peakreport.cpp, tcalcmodule_usereng.cpp)
    PeakLibrary Library = PeakLibrary::Marnok();
    // The record of the current peak search, what its reports read.
    marnok::PeakFindRecord PeakRecord{};
    // Runs one print job whose body draws on the job's canvas; false when the
    // printer cannot be opened. Unset: a job on a 600-dpi printer of its own.
    std::function<bool(const std::function<void(PrintCanvas&)>&)> PrintJob;
    // 0 done or cancelled in the parameter dialog (OKFlag tells which), -1
    // failed or cancelled in a file dialog.
    int32_t AutoEngCalib();
    int32_t PeakFind();
    // The peak search's steps around its dialog: the record filled from the
    // header and the report fields, and the calibration (calibSwitch 1),
    // search, report (1 printer, 2 clipboard) and results into the header.
    void FillPeakRecord(marnok::PeakFindRecord& rec);
    int32_t RunPeakFind(marnok::PeakFindRecord& rec, int32_t calibSwitch, int32_t reportChoice);
    void SetupPrintPage(PrintCanvas& canvas);
    void PrintPeakReport(PrintCanvas& canvas, int32_t calibSwitch);
    void CopyPeakReport(int32_t calibSwitch);
    // 0 saved or cancelled (OKFlag tells which), negative: the table could not
    // be loaded (FileEngRead's result) or saved (-1).
    int32_t EditUserEngTable();

private:
    // Runs the arithmetic dialog of MemCalcMca / MemCalcFile with B.
    void RunSpectrumOp(const QString& caption, const QString& label);
};

} // namespace kespa
