/*
 * Checks a path's length before an edit receives it: QLineEdit cuts text beyond its maxLength
 * without a sign, so the check has to come first. A path of exactly the limit passes.
 */
#include "analysis/table_path.h"

#include "platform/seams/prompts.h"

#include <QLineEdit>

namespace kespa {

bool TablePathFits(const QString& path, int maxChars, const QString& what)
{
    if (path.size() <= maxChars)
        return true;
    mca::ask({QStringLiteral("Warning"),
              QStringLiteral("%1 is longer than %2 characters and is not used:\n%3").arg(what).arg(maxChars).arg(path),
              mca::MsgIcon::Warning, mca::MsgButtons::Yes});
    return false;
}

bool PutTablePath(QLineEdit& edit, const QString& path, const QString& what)
{
    if (!TablePathFits(path, edit.maxLength(), what))
        return false;
    edit.setText(path);
    edit.setToolTip(path);
    return true;
}

} // namespace kespa
