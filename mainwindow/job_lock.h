#pragma once
// The job lock applied at the start of every full redraw: while the unit is
// connected and a job sequence runs, the window disables the spectrum choice
// (GroupBox1), the run buttons (GroupBox2) and the menus "Setup(&p)",
// "Run(&n)", "File &Read", "File &Write", "Display ME&M" and "Disp SPC &to MEM",
// and serves the job's pending print request; while no job runs it enables
// them again. TMainForm::CheckJobLock applies the returned action.

#include "core/comdata.h"

namespace kespa {

struct JobLockAction {
    bool apply = false;   // connected: the controls follow `locked`
    bool locked = false;  // a job runs: disable them
    int print = 0;        // 1 JobHardCopy, 2 PrintRoiJob(printRoi), 0 none
    int32_t printRoi = 0;
};

// Decides the lock and takes a pending print request (PrintRequest is
// cleared to 0 when one is served).
JobLockAction TakeJobLockAction(TComData& d);

} // namespace kespa
