#pragma once
// Kespamon's long-lived small windows made at start from the main window's
// shared classes: the natural-channel window and the ASCII output options
// (Kespamon's shape), both used by the one-unit viewer.

#include "dialogs/tchngvcoldlg.h"
#include "dialogs/tfrmnaturalch.h"
#include "dialogs/tfrmoutpdlg.h"

namespace kespamon {

extern kespa::TFrmNaturalCh* FrmNaturalCh;
extern kespa::TfrmOutPDlg* frmOutPDlg;

// Kespamon's output options: "one Row list" not ticked, OK sets only the flag.
kespa::TfrmOutPDlg::Options outputOptions();
// Kespamon's natural-channel window: channel and data, no overlap column.
kespa::TFrmNaturalCh::Options naturalChannelOptions();
// Kespamon's view colours: one column of five items (the fifth "Marker") for
// colour indices 0 to 4 of the global record.
kespa::TChngVColDlg::Options viewColourOptions();

} // namespace kespamon
