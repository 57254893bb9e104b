#pragma once
// StationWindow: what the job and trend windows need from the station's main
// window, so they reach it without knowing its class. Kespa's TMainForm
// implements it and registers itself in `MainStation` while it exists.
//
//   DrawSpectrum      redraws the whole display
//   DispInfoItem      refreshes one info item (9: the run state labels)
//   SaveImageFile     writes the display's bitmap to a file; false on failure
//   SetReadNote       what a read of a slot's file left to say (a file cut
//                     short), shown on the status bar while that slot is shown;
//                     empty: nothing
//   EnableControls    enables or disables a group of controls (1: run control)
//   SetControlState   puts the run controls in a state (4: not connected)
//   HoldTimers        stops the polling and display timers and says which ran
//   ReleaseTimers     starts again the timers it is given

class QString;

namespace kespa {

// The two timers of the main window: DataTimer polls the unit, DispTimer
// redraws the display.
struct HeldTimers {
    bool polling = false;
    bool display = false;
};

class StationWindow {
public:
    virtual ~StationWindow() = default;

    virtual void DrawSpectrum() = 0;
    virtual void DispInfoItem(int item) = 0;
    virtual bool SaveImageFile(const QString& path) = 0;
    virtual void SetReadNote(int slot, const QString& note) = 0;
    virtual void EnableControls(bool enable, int which) = 0;
    virtual void SetControlState(int state) = 0;
    virtual HeldTimers HoldTimers() = 0;
    virtual void ReleaseTimers(HeldTimers timers) = 0;
};

// The station's main window while it exists, null before and after.
extern StationWindow* MainStation;

} // namespace kespa
