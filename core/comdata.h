#pragma once
// TComData: Kespa's data module. One instance, reached through ComData, owns
// the spectrum slots, the settings template and the per-slot status records,
// the name, scale and colour tables, the job table, the device state, and
// every wrapper around the device library. Its methods are spread over
// comdata_*.cpp by concern (defaults, settings file, link, polling, files and
// time, messages, ASCII report).

#include "core/disp_params.h"
#include "core/job_entry.h"
#include "core/spc_status.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace kespa {

using mca::DispParams;
using mca::JobEntry;
using mca::SpcStatus;

using SpcSlot = std::array<int32_t, mca::kChannels>;

// The unit number as typed at start ("1" unless the user typed another).
extern QString McaNoText;

class TComData : public QObject {
    Q_OBJECT
public:
    explicit TComData(QObject* owner = nullptr);
    ~TComData() override;

    // --- members, in the module's order -----------------------------------
    int32_t BlockNo = 0;
    QString TimeUnitNames[10];
    QString DeviceLibVerText;
    QString CalcLibVerText;
    double Ln10 = 0;
    // display working values of the plot
    int32_t LinScaleIndex = 0;
    double VertFullScale = 0;
    int32_t CurCursor = 0;
    double ScaleTable[35] = {};
    char ScaleLabels[18][6] = {};
    bool Connected = false;
    bool ClearPending = false;
    int32_t CurSlot = 0;
    QColor Colors[17];
    SpcSlot Slots[10] = {};
    int32_t BlockBuf[256] = {};
    QString SlotNames[8];
    bool DeviceOpen = false;
    QString DataDir;
    QString ProgramDir;
    QString WorkDir;
    // job sequencer state
    uint8_t JobRunning = 0;
    int32_t PrintRequest = 0;
    int32_t PrintRoi = 0;
    int32_t JobWaitSeconds = 0; // seconds left of a job WAIT, or -1 (kept from one job to the next)
    char JobCommandNames[22][12] = {};
    JobEntry JobTable[mca::kJobRows];
    SpcStatus Template{};
    SpcStatus Status[8]{};
    DispParams Disp[8];
    int16_t NormalCursor = 0;
    int16_t UnitNo = 1;
    int32_t DeadPercent = 0;
    bool DisplayChanged = false;
    int32_t ErrorCount = 0;
    bool ErrorBeep = false;
    int32_t MsgStyle = 0;

    // Where the processor's vendor and clock are read (tests point it elsewhere).
    QString CpuInfoPath = QStringLiteral("/proc/cpuinfo");

    // --- defaults and small tables (comdata_defaults.cpp) ---------------------
    void SetDefaults();
    static int16_t MemSizeIndex(int16_t v);
    static int16_t SmallSizeIndex(int16_t v);
    static int16_t RoundChannels(int16_t n);
    static long double LogScale(int32_t a, double b, double c, double d);
    static int32_t HexDigitValue(char c);
    bool SetQuickClear(char current);

    // --- settings file (comdata_settings.cpp) --------------------------------
    QString InfPath(const QString& name, int32_t unit) const;
    int32_t ReadInf(const QString& name, int32_t unit);
    int32_t WriteInf(const QString& name, int32_t unit);
    static int32_t NetTrafficIndex(int32_t v);
    int32_t CpuLinkWait() const;
    static int32_t WaitOfCpuMhz(int32_t mhz);
    // Puts values that would index, size or divide outside their range back to
    // their defaults (applied after reading a settings file).
    static void SanitizeSettings(SpcStatus& s);

    // --- device link and run control (comdata_link.cpp) ----------------------
    void InitLink();
    void EndLink();
    int32_t Connect();
    int32_t Disconnect();
    void LinkWait();
    void SetMeasMode();
    void SetAdc(int32_t which);
    void SetClearMode(int32_t mode);
    void StartAcq(int32_t preset);
    void StopAcq();
    void ClearBuffer(int32_t slot);
    void HandleDeviceError();

    // --- spectrum reading and status polling (comdata_polling.cpp) -----------
    int32_t ReadBlock();
    void ReadAll();
    int32_t ReadStatus(int32_t full);

    // --- time, file and process helpers (comdata_helpers.cpp) ----------------
    void NowText(QString& text, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour,
                 uint16_t& minute, uint16_t& second, uint16_t& msec) const;
    void StampStartTime(int16_t slot);
    static double NowTicks();
    static void WaitTicks(float span);
    static int32_t OpenFile(const QString& name, char mode);
    static int32_t OpenRead(const QString& name);
    static int32_t OpenWrite(const QString& name, int32_t create);
    int32_t ShellOpen(const QString& directory, const QString& file, const QString& parameters,
                      const QString& failureMessage);
    int32_t RunProgram(const QString& file, int16_t wait, int16_t run);

    // --- message boxes and OS detection (comdata_messages.cpp) ---------------
    int32_t DetectOS();
    int32_t AskYesNoCancel(const QString& text, const QString& caption, char kind);
    bool AskYesNo(const QString& text, const QString& caption, char kind);
    void ShowMsg(const QString& text, const QString& caption, char kind);

    // --- ASCII spectrum report (comdata_ascii.cpp) ----------------------------
    // Both return 0 when done and -1 when the file was not written or read.
    int32_t WriteAsciiFile(const QString& name, int32_t slot, int32_t header, int32_t oneColumn,
                           int32_t channelNumbers, int32_t start, int32_t end);
    int32_t ReadAsciiFile(const QString& name, int32_t slot);

    // Channels of slot 1's cycle: PHA always 4096, MCS its McsChannels.
    int32_t CycleChannels() const;

    // Faults in a row after which the recovery stops reconnecting and leaves
    // the unit disconnected; a good polling step ends the row.
    static constexpr int kFaultsInARow = 3;

private:
    int reconnectDepth_ = 0; // guards the reconnection against nesting
    int faultRun_ = 0;       // faults since the last good polling step
    bool recovering_ = false; // the reconnection of HandleDeviceError is running
};

extern TComData* ComData;

} // namespace kespa
