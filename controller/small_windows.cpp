/*
 * Holds the pointers to two shared windows and builds the option sets that give the shared window
 * classes this program's shape.
 */
#include "controller/small_windows.h"

namespace kespamon {

// Both stay null until the windows are made, so test them before use.
kespa::TFrmNaturalCh* FrmNaturalCh = nullptr;
kespa::TfrmOutPDlg* frmOutPDlg = nullptr;

kespa::TfrmOutPDlg::Options outputOptions()
{
    kespa::TfrmOutPDlg::Options o;
    o.oneRowTicked = false;
    o.okReadsChecks = false;
    return o;
}

kespa::TFrmNaturalCh::Options naturalChannelOptions()
{
    kespa::TFrmNaturalCh::Options o;
    o.overlapColumn = false;
    return o;
}

kespa::TChngVColDlg::Options viewColourOptions()
{
    kespa::TChngVColDlg::Options o;
    // The count, the names and the default colours go by the same index; change all three
    // together.
    o.items = 5;
    o.itemNames = {QStringLiteral("Spectrum"), QStringLiteral("Back"), QStringLiteral("Frame"),
                   QStringLiteral("Cursor"), QStringLiteral("Marker")};
    o.defaults = {0xFF00FF00, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF00FFFF};
    return o;
}

} // namespace kespamon
