#pragma once
// The part of the interpreter's view that Kespa's and Kespamon's job windows
// show alike: the timers, the measure-mode and loop labels, the status bar,
// the grid's first row and the editor's state. Each window's view derives
// from it and adds what it shows its own way.

#include "automation/job_engine.h"
#include "automation/job_rows.h"
#include "automation/job_window_controls.h"

namespace mca {

class JobWindowView : public JobView {
public:
    JobWindowView(JobWindowParts& parts, JobRows& rows) : w_(parts), rows_(rows) {}

    void setTimer(JobTimer timer, bool on) override;
    void setMeasModeLabel(const QString& text) override;
    void setLoopLabels(int32_t total, int32_t now) override;
    void setLoopColour(const QColor& colour) override;
    void setStatusText(const QString& text) override;
    // No row before the first END.
    bool firstRowIsEnd() const override;
    void setEditState(int16_t state) override { rows_.EditState = state; }

private:
    JobWindowParts& w_;
    JobRows& rows_;
};

} // namespace mca
