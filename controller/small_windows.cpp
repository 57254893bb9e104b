#include "controller/small_windows.h"

namespace kespamon {

kespa::TFrmNaturalCh* FrmNaturalCh = nullptr;
kespa::TfrmOutPDlg* frmOutPDlg = nullptr;

kespa::TfrmOutPDlg::Options outputOptions()
{
    kespa::TfrmOutPDlg::Options o;
    o.oneRowTicked = false;
    o.okReadsChecks = false;
    return o;
}

} // namespace kespamon
