/*
 * Decides from the connection and job state whether the controls lock, handing a print request
 * over once by clearing it when taken.
 */
#include "mainwindow/job_lock.h"

namespace kespa {

JobLockAction TakeJobLockAction(TComData& d)
{
    JobLockAction a;
    if (!d.Connected)
        return a;
    a.apply = true;
    a.locked = d.JobRunning != 0;
    if (a.locked && (d.PrintRequest == 1 || d.PrintRequest == 2)) {
        a.print = d.PrintRequest;
        a.printRoi = d.PrintRoi;
        d.PrintRequest = 0;
    }
    return a;
}

} // namespace kespa
