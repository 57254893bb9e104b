#pragma once
// The controller window with its status panel and one-unit viewer over a data
// module with its defaults; online() marks a unit connected in a mode.

#include "controller/comdata.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmstatuspanel.h"
#include "controller/tfrmworkmain.h"
#include "controller/tmainform.h"
#include "tests/controller/controller_fixture.h"

namespace kmtest {

class ViewsWindowTest : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        kespamon::ComData = d.get();
        kespamon::frmMain = new kespamon::TfrmMain;
        kespamon::frmMain->control().setData(d.get());
        kespamon::frmStatusPanel = new kespamon::TfrmStatusPanel(kespamon::frmMain);
        kespamon::MainForm = new kespamon::TMainForm(kespamon::frmMain);
    }
    void TearDown() override
    {
        delete kespamon::frmMain; // owns the others
        kespamon::frmMain = nullptr;
        kespamon::frmStatusPanel = nullptr;
        kespamon::frmWorkMain = nullptr;
        kespamon::MainForm = nullptr;
        kespamon::ComData = nullptr;
    }
    // The multi display's click: the unit becomes the one shown and the
    // viewer binds it.
    void showUnit(int u)
    {
        d->SelUnit = u;
        kespamon::MainForm->SetDispUnit(u);
    }
    void online(int u, int mode, int channels)
    {
        mca::SpcStatus& s = d->UnitRec[u];
        s.ConnectFlag = '1';
        s.MeasMode = int16_t(mode);
        (mode == 1 ? s.PhaChannels : s.McsChannels) = uint16_t(channels);
        d->PathRec[u].OnlineMark = '1';
        s.PortCode[0] = char('0' + u % 10);
    }
};

} // namespace kmtest
