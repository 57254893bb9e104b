#pragma once
// A main window on the offscreen platform in a temporary current directory
// (where its settings file goes) with the English language file, a manual
// clock, fresh simulated units and scripted prompts.

#include "core/comdata.h"
#include "core/radio_group.h"
#include "mainwindow/tmainform.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/sim/sim_control.h"
#include "tests/support/scripted_prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kespatest {

// Scripted prompts that can also look at the program while a box is up.
class ProbingPrompts : public testsupport::ScriptedPrompts {
public:
    std::function<void(const mca::MessageRequest&)> whileMessage;
    mca::MsgAnswer message(const mca::MessageRequest& r) override
    {
        if (whileMessage)
            whileMessage(r);
        return testsupport::ScriptedPrompts::message(r);
    }
};

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        QFile::copy(QStringLiteral(SOURCE_DIR "/lang/YOLTAUSA.LNG"), dir_.filePath(QStringLiteral("YOLTAUSA.LNG")));
        sim().reset();
        kespa::McaNoText = QStringLiteral("1");
        kespa::MainForm = new kespa::TMainForm;
        kespa::ComData = new kespa::TComData;
        form = kespa::MainForm;
        cd = kespa::ComData;
    }

    void TearDown() override
    {
        EXPECT_TRUE(prompts.done()) << "a scripted prompt was not asked for";
        delete kespa::MainForm;
        delete kespa::ComData;
        kespa::MainForm = nullptr;
        kespa::ComData = nullptr;
        sim().reset();
        QDir::setCurrent(oldDir_);
    }

    static vintrel::sim::Simulator& sim() { return vintrel::sim::simulator(); }

    // Makes the shipped language file `name` the only one in the data
    // directory; false when it could not be copied.
    static bool useOnlyLanguageFile(const char* name)
    {
        QFile::remove(QDir::current().filePath(QStringLiteral("YOLTAUSA.LNG")));
        return QFile::copy(QStringLiteral(SOURCE_DIR "/lang/") + QLatin1String(name),
                           QDir::current().filePath(QLatin1String(name)));
    }

    // Answers the module question of the start-up with `module`.
    void answerModule(int module = 0)
    {
        prompts.answerDialog([module](QDialog& d) {
            if (auto* g = testsupport::control<mca::RadioGroup>(d, "rgrpMCA"))
                g->setItemIndex(module);
            return int(QDialog::Accepted);
        });
    }

    // Runs the start-up sequence of the first show.
    void start(int module = 0)
    {
        answerModule(module);
        form->FormShow();
        ASSERT_TRUE(form->started());
    }

    // Writes KESPA01.INF with the defaults changed by `edit`, as a station
    // that ran before would have left it.
    static void writeSettings(const std::function<void(kespa::SpcStatus&)>& edit)
    {
        kespa::TComData* mine = kespa::ComData;
        kespa::TComData other;
        kespa::ComData = &other;
        other.DataDir = QDir::currentPath();
        other.SetDefaults();
        other.ReadInf(QStringLiteral("KESPA"), 1);
        edit(other.Template);
        other.WriteInf(QStringLiteral("KESPA"), 1);
        kespa::ComData = mine;
    }

    // The template of the settings file as a fresh station would read it.
    static kespa::SpcStatus readSettings()
    {
        kespa::TComData* mine = kespa::ComData;
        kespa::TComData other;
        kespa::ComData = &other;
        other.DataDir = QDir::currentPath();
        other.SetDefaults();
        other.ReadInf(QStringLiteral("KESPA"), 1);
        kespa::ComData = mine;
        return other.Template;
    }

    // Starts with a connected unit (the settings ask for the connection).
    void startConnected()
    {
        writeSettings([](kespa::SpcStatus& s) { s.ConnectFlag = '1'; });
        start();
        ASSERT_TRUE(cd->Connected);
        sim().clearCalls();
        clock.clearSleeps();
    }

    // Device calls logged since the last clearCalls, by name.
    static std::vector<std::string> calls() { return sim().callNames(1); }
    static std::vector<vintrel::sim::CallRecord> records(const std::string& name)
    {
        std::vector<vintrel::sim::CallRecord> out;
        for (const auto& c : sim().calls())
            if (c.function == name)
                out.push_back(c);
        return out;
    }
    // The calls among `names`, in their logged order.
    static std::vector<std::string> callsAmong(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const std::string& n : calls())
            if (std::find(names.begin(), names.end(), n) != names.end())
                out.push_back(n);
        return out;
    }

    QAction* action(const char* name) const
    {
        auto* a = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    QString fileInDir(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    mca::ManualClock clock;
    mca::ScopedClock scopedClock{&clock};
    ProbingPrompts prompts;
    kespa::TMainForm* form = nullptr;
    kespa::TComData* cd = nullptr;

private:
    QTemporaryDir dir_;
    QString oldDir_;
};

} // namespace kespatest
