#pragma once
// TComData: Kespamon's data module. One instance, reached through ComData,
// owns one status record, one path record and two spectra per unit (units 0
// to 18; 0 is the global record), the name, scale and colour tables, the two
// settings files and the read-stop flag. It never talks to the device.
// Methods by concern: comdata_defaults.cpp, comdata_settings.cpp,
// comdata_files.cpp (stop flag, ASCII report, helpers).

#include "controller/kespamon_inf.h"
#include "controller/unit_path_record.h"
#include "core/job_entry.h"
#include "core/spc_status.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace kespamon {

using mca::SpcStatus;
using SpcSlot = std::array<int32_t, mca::kChannels>;

class TComData : public QObject {
    Q_OBJECT
public:
    explicit TComData(QObject* owner = nullptr);
    ~TComData() override;

    // --- members, in the module's order -----------------------------------
    QString ModeNames[3];
    // 0..7 MCS time units, 8..11 PHA time units (PhaTimeUnit + 8).
    QString TimeUnitNames[12];
    QString DeviceLibVerText;
    int32_t VertStep = 0;
    double VertDivisor = 0;
    double Ln10 = 0;
    double ScaleTable[35] = {};
    char ScaleLabels[18][6] = {};
    int32_t SelUnit = 0;
    QColor Colors[17];
    bool MultiDispShown = false;
    int32_t MultiDispFirst = 0;
    SpcSlot DispBank[kUnits] = {};
    SpcSlot AcqBank[kUnits] = {};
    int32_t StageBlock[kUnits][256] = {};
    char AnyOnline = 0;
    QString ProgramDir;
    // job sequencer working state
    int32_t WaitCount = 0;
    int32_t PrintRequest = 0;
    int32_t PrintRoi = 0;
    int32_t DispChannels[kUnits] = {};
    int32_t LinearMode = 0;
    char JobCommandNames[22][12] = {};
    mca::JobEntry JobTable[mca::kJobRows];
    SpcStatus UnitRec[kUnits]{};
    // The five bytes after each record's SweepFactor, carried as read.
    Filler UnitFiller[kUnits]{};
    UnitPathRecord PathRec[kUnits]{};
    char ViewerOpen = 0;
    QString ModePrefixes[4];
    QString StopModeNames[2];
    QString McsModeNames[2];

    // --- defaults and tables (comdata_defaults.cpp) --------------------------
    // Fills unit u's records with Kespamon's defaults, the shared tables, and
    // every display spectrum with the test ramp (channel i of unit v: i + v).
    void SetDefaults(int32_t u);
    // '1'..'9' give 1..9, 'A'..'F' 10..15, everything else ('0', '.', small
    // letters too) 0.
    static int32_t HexDigitValue(char c);
    static long double LogScale(int32_t a, double b, double c, double d);
    // The record Kespamon's defaults give a unit, and the range checks applied
    // to what a settings file holds.
    static SpcStatus DefaultRecord();
    static void SanitizeUnitRecord(SpcStatus& s);
    static bool IsUnit(int32_t u) { return u >= 0 && u < kUnits; }

    // --- settings files (comdata_settings.cpp) -------------------------------
    QString InfPath(const QString& name, int32_t unit) const;
    // "KESPAMON" with 0: the global record and every path record (created with
    // the defaults when missing); "KESPA" with a unit: Kespa's file of that
    // unit, when it exists.
    int32_t ReadInf(const QString& name, int32_t unit);
    // Only KESPAMON.INF is ever written (unit 0); other units return 0.
    int32_t WriteInf(const QString& name, int32_t unit);

    // --- files, time and the read-stop flag (comdata_files.cpp) --------------
    QString StopReadPath() const;
    void SetStopRead();
    void ClearStopRead();
    void StampStartTime(int32_t u);
    void NowText(QString& text, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour,
                 uint16_t& minute, uint16_t& second, uint16_t& msec) const;
    static int32_t OpenFile(const QString& name, char mode);
    static int32_t OpenWrite(const QString& name, int32_t create);
    int32_t RunProgram(const QString& file, int16_t wait, int16_t run);
    // Unit u as an ASCII report: the header from its record, the counts from
    // its display spectrum, the dead time from its live and real time.
    int32_t WriteAsciiFile(int32_t u, const QString& path, int32_t header, int32_t oneColumn,
                           int32_t channelNumbers, int32_t start, int32_t end);

    // Texts of a path record's fields (a field without NUL ends at its end).
    QString UnitDirText(int32_t u) const;
    QString UnitCommentText(int32_t u) const;
    void SetUnitDir(int32_t u, const QString& text);      // at most 127 bytes
    void SetUnitComment(int32_t u, const QString& text);  // at most 63 bytes

    // A warning box (caption, text) through the prompt seam.
    static void ShowWarning(const QString& text, const QString& caption);
};

extern TComData* ComData;

} // namespace kespamon
