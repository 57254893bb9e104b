#pragma once
// A job table of 100 rows behind a plain grid, edited through JobRows with
// the command names the data module's defaults give.

#include "automation/job_file.h"
#include "automation/job_rows.h"
#include "core/comdata.h"

#include <gtest/gtest.h>

#include <cstring>

struct DefaultJobCommandNames {
    DefaultJobCommandNames()
    {
        kespa::TComData cd;
        cd.SetDefaults();
        std::memcpy(names, cd.JobCommandNames, sizeof names);
    }
    char names[22][12];
};

class JobRowsFixture : public ::testing::Test {
protected:
    DefaultJobCommandNames n;
    mca::JobEntry table[100];
    mca::MemoryJobGrid grid;
    mca::JobRows rows{grid, table, n.names};
};
