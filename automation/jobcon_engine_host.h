#pragma once
// Connects Kespa's job window to the job interpreter: the window's labels,
// timers, grid and buttons serve as the interpreter's view, the data module
// and the main window as its unit actions. The host is a child of the window
// and lives as long as it does.

#include "automation/job_engine.h"
#include "automation/kespa_job_actions.h"

#include <QObject>
#include <memory>

namespace kespa {

class TJobconForm;

class JobconEngineHost : public QObject {
    Q_OBJECT
public:
    JobconEngineHost(TJobconForm& form, TComData& data);
    ~JobconEngineHost() override;

    mca::JobEngine& engine() { return *engine_; }
    KespaJobActions& actions() { return *actions_; }

private:
    class FormView;
    std::unique_ptr<FormView> view_;
    std::unique_ptr<KespaJobActions> actions_;
    std::unique_ptr<mca::JobEngine> engine_;
};

// Gives the window its interpreter (once, at program start).
JobconEngineHost* InstallJobEngine(TJobconForm& form, TComData& data);

} // namespace kespa
