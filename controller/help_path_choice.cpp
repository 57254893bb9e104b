/*
 * Runs the path dialog on the caller's path: Rec is filled before FormShow, and path changes only
 * when Rec.Ok is 1 afterwards; otherwise it stays untouched.
 */
#include "controller/help_path_choice.h"

#include "automation/tfrmhelppath.h"
#include "platform/seams/prompts.h"

namespace kespamon {

bool chooseUnitPath(QWidget* parent, const QString& filter, QString& path)
{
    mca::TfrmHelpPath dlg(parent, mca::HelpPathOptions::kespamon());
    dlg.Rec.Dir = path;
    dlg.Rec.Filter = filter;
    dlg.Rec.DefaultName = QStringLiteral("no write");
    dlg.FormShow();
    mca::execDialog(dlg);
    if (dlg.Rec.Ok != 1)
        return false;
    path = dlg.Rec.Dir;
    return true;
}

} // namespace kespamon
