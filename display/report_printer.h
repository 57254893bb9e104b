#pragma once
// ReportPrinter: the line geometry of a printed text report and the three
// reports of the Print menu (spectrum counts, ROI data, MCA setup), drawn on
// a PrintCanvas. The window keeps one per document; the peak-search reports
// use the same geometry and spaced text.
//
// Geometry (SetPrinterFont): line height = the font's size in printer pixels
// (size x dpi / 72, rounded) x 1.4, truncated, at least 1; lines per page =
// page height / line height - 3; left margin 356 pixels. A line n is drawn at
// y = n x line height. PrintSpacedText puts character i at left + i x the
// width of "c", so columns line up in any font.
//
// Page breaks: the count report breaks before a row once the line counter
// has reached the lines per page, the ROI report once it has passed them; a
// page that the header alone fills still gets its header and one row, and a
// report never ends with an empty page.

#include "core/comdata.h"
#include "display/print_canvas.h"

#include <QString>
#include <functional>

namespace kespa {

class ReportPrinter {
public:
    explicit ReportPrinter(PrintCanvas& canvas) : canvas_(canvas) {}

    void SetPrinterFont();
    // The text at the left margin on the current line (the line is not advanced).
    void PrintText(const QString& text);
    // The text one character at a time, character i at left + i x width("c").
    void PrintSpacedText(const QString& text);
    void NewPage();
    PrintCanvas& canvas() { return canvas_; }

    int PrnLineHeight = 1;
    int PrnLinesPerPage = 1;
    int PrnLeft = 356;
    int PrnLine = 1;
    bool PrnHeaderDone = false;

private:
    PrintCanvas& canvas_;
};

// Header labels of a slot: "FDD", "Calc", "Mem", else "MCA#%2d" (count and ROI
// reports) or "#%2d" (MCA setup).
QString ReportSlotLabel(int slot);
QString SetupSlotLabel(int slot);
// (channel 1 - channel 0) x 100 / channel 1 of the slot, truncated, 0 when
// channel 1 is 0; computed in 64 bits.
int32_t ReportDeadTime(const TComData& d, int slot);
// The channel count of a slot, as the display counts it (SlotChannels of its record).
int SlotChannels(const TComData& d, int slot);

// The count report of channels first..last of a slot (the window has checked
// the range). `fileName` is the window's last read file.
void PrintCountReport(ReportPrinter& p, const TComData& d, int slot, int first, int last, const QString& fileName);

// The ROI report of ROIs first..last (1..99) of a slot; `area` gives the net
// area of a ROI and stores its gross area (TMainForm::CalcRoiArea).
using RoiAreaFn = std::function<float(int roi, float& gross)>;
void PrintRoiReport(ReportPrinter& p, const TComData& d, int slot, int first, int last, const RoiAreaFn& area);

// The MCA setup report of a slot (no page breaks).
void PrintMcaSetup(ReportPrinter& p, const TComData& d, int slot);

// Names of the setup report: the mode by MeasMode 1..3 ("PHA", "MCA",
// "ROIMCS"; "???" otherwise), the PHA time unit by PhaTimeUnit 0..3 ("1sec",
// "10sec", "100sec", "255sec") and the MCS time unit by the stored
// McsTimeUnit -1..7 ("1μs" .. "EXT"); a unit outside its table is "".
QString SetupModeName(int measMode);
QString PhaTimeUnitName(int phaTimeUnit);
QString McsTimeUnitName(int mcsTimeUnit);

} // namespace kespa
