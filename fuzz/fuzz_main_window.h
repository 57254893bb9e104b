#pragma once
// The main window of the targets that drive it: made and shown once per run,
// as at program start, in the run's work directory, with the simulated unit
// reset and unit number 1.

#include "fuzz/fuzz_support.h"

#include "core/comdata.h"
#include "mainwindow/tmainform.h"
#include "platform/vintrel/sim/sim_control.h"

#include <QDir>

namespace fuzzsupport {

inline kespa::TMainForm& shownMainWindow()
{
    static kespa::TMainForm* form = [] {
        QDir::setCurrent(workDir().path());
        vintrel::sim::simulator().reset();
        kespa::McaNoText = QStringLiteral("1");
        kespa::MainForm = new kespa::TMainForm;
        kespa::ComData = new kespa::TComData;
        kespa::MainForm->FormShow();
        return kespa::MainForm;
    }();
    return *form;
}

} // namespace fuzzsupport
