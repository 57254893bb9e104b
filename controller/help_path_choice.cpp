#include "controller/help_path_choice.h"

#include "platform/seams/prompts.h"

namespace kespamon {

bool chooseUnitPath(QWidget* /*parent*/, const QString& /*filter*/, QString& path)
{
    // Until the shared path dialog carries Kespamon's form, the path is typed.
    const std::optional<QString> answer =
        mca::Prompts::instance().input({QStringLiteral("Setup Path"), QStringLiteral("Path Name :"), path});
    if (!answer)
        return false;
    path = answer->left(255);
    return true;
}

} // namespace kespamon
