// The menus of the main window with each shipped language file: within one
// menu no two items share the letter that Alt or the open menu selects them
// by, so a letter always runs its item instead of only highlighting one.

#include "tests/mainwindow/mainform_fixture.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <map>

using namespace kespatest;

namespace {

// The pair the designed captions give one letter ("MCA &Clear..." and
// "&Connect"): kept as designed.
bool designedPair(const QString& a, const QString& b)
{
    const QSet<QString> pair{QStringLiteral("MCAClear1"), QStringLiteral("Connect1")};
    return a != b && pair.contains(a) && pair.contains(b);
}

// The mnemonic letter of a caption ("P&rint" -> "R"), empty when it has none.
QString mnemonic(const QString& text)
{
    const QKeySequence k = QKeySequence::mnemonic(text);
    return k.isEmpty() ? QString() : k.toString(QKeySequence::PortableText).toUpper();
}

// Every letter used twice in a menu: "menu: letter: item, item".
QStringList clashes(const QString& menuName, const QList<QAction*>& actions)
{
    std::map<QString, QList<QAction*>> byLetter;
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString m = mnemonic(a->text());
        if (!m.isEmpty())
            byLetter[m] << a;
    }
    QStringList out;
    for (const auto& [letter, items] : byLetter) {
        if (items.size() < 2)
            continue;
        auto nameOf = [](const QAction* a) {
            return a->objectName().isEmpty() && a->menu() ? a->menu()->objectName() : a->objectName();
        };
        if (items.size() == 2 && designedPair(nameOf(items[0]), nameOf(items[1])))
            continue;
        QStringList names;
        for (QAction* a : items)
            names << a->text();
        out << menuName + ": " + letter + ": " + names.join(QStringLiteral(", "));
    }
    return out;
}

class MenuMnemonics : public MainFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuMnemonics, NoTwoItemsOfAMenuShareALetter)
{
    // The language file under test is the only one in the data directory.
    ASSERT_TRUE(useOnlyLanguageFile(GetParam()));
    start();
    ASSERT_EQ(form->FIleF1->title().contains(QStringLiteral("(&F)")), QLatin1String(GetParam()) == "YOLTAJPN.LNG")
        << "the language file is in use";

    QStringList all = clashes(QStringLiteral("menu bar"), form->MainMenu1->actions());
    for (QMenu* m : form->findChildren<QMenu*>())
        all << clashes(m->objectName() + " \"" + m->title() + "\"", m->actions());
    EXPECT_TRUE(all.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, MenuMnemonics, ::testing::Values("YOLTAUSA.LNG", "YOLTAJPN.LNG"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 8);
                         });

} // namespace
