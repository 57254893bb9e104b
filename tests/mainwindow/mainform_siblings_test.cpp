// The sibling programs found in the data directory and started with their
// temporary files and arguments, the manual and the About box.
#include "mainform_fixture.h"

#include "mainwindow/sibling_programs.h"
#include "dialogs/taboutbox.h"
#include "tests/support/test_files.h"

namespace {

// One recorded launch request: the program, its argument list and its working directory.
struct Start {
    QString program;
    QStringList arguments;
    QString directory;
};

// Replaces the form's two hooks for starting programs and opening documents, so no process is run
// and each request is only recorded. Tests put fake program files into the data directory with
// install(), call FindExtPrograms() to have them noticed, trigger a menu item and then inspect
// starts or opened. The search has to be repeated after files are added or removed.
class MainFormSiblingsTest : public kespatest::MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start();
        form->StartProgram = [this](const QString& p, const QStringList& a, const QString& d) {
            starts.push_back({p, a, d});
            // Read at the time of the launch, so a test can set startResult to false halfway and
            // see the failure message.
            return startResult;
        };
        form->OpenDocument = [this](const QString& path) {
            opened << path;
            return true;
        };
        cd->CurSlot = 1;
        cd->Status[1].MeasMode = 1;
        cd->Status[1].PhaChannels = 4096;
    }

    // A program file in the data directory, executable or not.
    void install(const char* name, bool executable = true)
    {
        const QString path = QDir(cd->DataDir).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(testsupport::writeFileBytes(path, "#!/bin/sh\n"));
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        // setPermissions() replaces the whole set, so with executable false the file has no
        // execute right, whatever it was created with.
        QFile::setPermissions(path, p);
    }
    QString inData(const char* name) const
    {
        // Builds the absolute path whether or not the file exists, so it also serves for files a
        // command is still expected to create.
        return QFileInfo(QDir(cd->DataDir).filePath(QString::fromLatin1(name))).absoluteFilePath();
    }

    std::vector<Start> starts;
    bool startResult = true;
    QStringList opened;
};

TEST_F(MainFormSiblingsTest, OnlyTheProgramsFoundAreEnabled)
{
    // Nothing is installed yet, so each sibling's item must start disabled.
    for (const kespa::SiblingProgram& p : kespa::kSiblingPrograms)
        EXPECT_FALSE(action(p.item)->isEnabled()) << p.item;
    install("LUMDRA.EXE");
    install("FELDRA.EXE", false); // not executable: not a program
    form->FindExtPrograms();
    EXPECT_EQ(form->ExtProgDir, cd->DataDir);
    // One expectation for all items: enabled exactly when the item is PlotData1. QLatin1String
    // compares the texts, where comparing the char pointers would compare addresses.
    for (const kespa::SiblingProgram& p : kespa::kSiblingPrograms)
        EXPECT_EQ(action(p.item)->isEnabled(), QLatin1String(p.item) == QLatin1String("PlotData1")) << p.item;
    // The parent menus stay enabled even when the programs below them are not found.
    EXPECT_TRUE(form->ANA1->menuAction()->isEnabled());
    EXPECT_TRUE(form->NaI1->menuAction()->isEnabled());
    EXPECT_TRUE(form->Hard1->isEnabled());

    // A program that goes away disables its item at the next search.
    QFile::remove(inData("LUMDRA.EXE"));
    form->FindExtPrograms();
    EXPECT_FALSE(form->PlotData1->isEnabled());
}

TEST_F(MainFormSiblingsTest, PlotGetsTheFileAndTheViewAsTwoArguments)
{
    install("LUMDRA.EXE");
    install("LUMDRA02.EXE");
    form->FindExtPrograms();
    kespa::DispParams& d = cd->Disp[1];
    d.Linear = 1;
    d.StartCh = 0;
    d.ChCount = 4096;
    cd->LinScaleIndex = 22; // 2000
    cd->Status[1].RoiDisplay = 1;
    cd->Template.LineMode = 1;
    // The full scale is worked out while drawing. The flag and the DrawSpectrum() call make index
    // 22 take effect before the command reads the scale for its V argument.
    cd->DisplayChanged = true;
    form->DrawSpectrum();
    ASSERT_EQ(cd->VertFullScale, 2000);

    form->PlotData1->trigger();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, inData("LUMDRA.EXE"));
    // L=1 is the linear display and V its range 0 to 2000. C names first and last channel, so 4096
    // channels from 0 give 0,4095. R follows the slot's RoiDisplay.
    EXPECT_EQ(starts[0].arguments,
              (QStringList{inData("prttemp.dat") + "(prttemp.dat)", "L=1,V=0,2000,C=0,4095,R=1,S=1"}));
    // 1024 bytes plus four for each of the 4096 channels, 17408 in all.
    EXPECT_EQ(QFileInfo(inData("prttemp.dat")).size(), 1024 + 4 * 4096);

    // Plot Data2 has no S; a logarithmic display passes its decades.
    d.Linear = 0;
    // The last channel is 100 + 200 - 1 = 299. V now ends at the 5 of LogDecades, although
    // VertFullScale was 2000 at the last drawing.
    d.StartCh = 100;
    d.ChCount = 200;
    cd->Template.LogDecades = 5;
    cd->Status[1].RoiDisplay = 0;
    form->PlotData21->trigger();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].program, inData("LUMDRA02.EXE"));
    EXPECT_EQ(starts[1].arguments, (QStringList{inData("prttemp.dat") + "(prttemp.dat)", "L=0,V=0,5,C=100,299,R=0"}));

    // A start that fails says so.
    startResult = false;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->PlotData1->trigger();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Can't start Plot Data!"));
}

TEST_F(MainFormSiblingsTest, PlotWithoutItsFileDoesNotStart)
{
    install("LUMDRA.EXE");
    form->FindExtPrograms();
    // A directory that already has the temporary file's name makes writing it fail. The program
    // must then not be started at all, as it would have no data to plot.
    ASSERT_TRUE(QDir(cd->DataDir).mkdir(QStringLiteral("prttemp.dat"))); // cannot be written
    form->PlotData1->trigger();
    EXPECT_TRUE(starts.empty());
}

TEST_F(MainFormSiblingsTest, DataDirectoryWithBlanksStaysOneArgument)
{
    const QString spaced = QDir(cd->DataDir).filePath(QStringLiteral("station one"));
    ASSERT_TRUE(QDir().mkpath(spaced));
    // Changed before install() and the search, since both work on cd->DataDir.
    cd->DataDir = spaced;
    install("LUMDRA.EXE");
    form->FindExtPrograms();
    form->PlotData1->trigger();
    ASSERT_EQ(starts.size(), 1u);
    // Arguments travel as a list, so the blank in "station one" neither splits the path nor calls
    // for quotes.
    ASSERT_EQ(starts[0].arguments.size(), 2);
    EXPECT_EQ(starts[0].arguments[0], spaced + "/prttemp.dat(prttemp.dat)");
    EXPECT_EQ(starts[0].directory, spaced);
}

TEST_F(MainFormSiblingsTest, AnalysisProgramsGetTheirTemporaryFiles)
{
    // A null temp marks programs that are started without data and without arguments. The others
    // get a bare file name, which they can find only because the data directory is their working
    // directory.
    struct Case {
        const char* item;
        const char* program;
        const char* temp;
        QStringList arguments;
    } cases[] = {
        {"ANAExec1", "FELDRA.EXE", "AnaTemp.dat", {"Memory(AnaTemp.dat)"}},
        {"GFncExec1", "HOLVEK.EXE", "GFncTemp.dat", {"GFncTemp.dat"}},
        {"NaIExec1", "JOSTRA.EXE", "NaiTemp.dat", {"NaiTemp.dat"}},
        {"STRPExec1", "KELVIO.EXE", "StrpTemp.dat", {"StrpTemp.dat"}},
        {"Gantro1", "GANTRO.EXE", nullptr, {}},
        {"Ivrane1", "IVRANE.EXE", nullptr, {}},
    };
    for (const Case& c : cases)
        install(c.program);
    form->FindExtPrograms();
    // Moving to the root directory first shows that the command itself changes the current
    // directory to the data directory.
    QDir::setCurrent(QDir::rootPath());
    for (const Case& c : cases) {
        // Emptied for each item, so starts[0] belongs to the case being checked.
        starts.clear();
        action(c.item)->trigger();
        ASSERT_EQ(starts.size(), 1u) << c.item;
        EXPECT_EQ(starts[0].program, inData(c.program));
        EXPECT_EQ(starts[0].arguments, c.arguments) << c.item;
        EXPECT_EQ(starts[0].directory, QFileInfo(cd->DataDir).absoluteFilePath());
        if (c.temp) {
            EXPECT_TRUE(QFileInfo::exists(inData(c.temp))) << c.temp;
            EXPECT_EQ(QDir::currentPath(), QFileInfo(cd->DataDir).absoluteFilePath());
        }
    }
    startResult = false;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->ANAExec1->trigger();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Can't start FELDRA!"));
}

TEST_F(MainFormSiblingsTest, HelpOpensTheManualInThePdfDirectory)
{
    // The item is enabled even without a manual. Its absence is noticed only on use, with a
    // message and without calling OpenDocument.
    EXPECT_TRUE(form->Help2->isEnabled());
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->Help2->trigger();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Can't start Help!"));
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(QDir(cd->DataDir).mkdir(QStringLiteral("PDF")));
    ASSERT_TRUE(testsupport::writeFileBytes(inData("PDF/KESPA.PDF"), "%PDF-1.4\n"));
    form->Help2->trigger();
    EXPECT_EQ(opened, QStringList{inData("PDF/KESPA.PDF")});
}

TEST_F(MainFormSiblingsTest, AboutShowsItsTexts)
{
    // Both version texts are set before the trigger, because the box is checked while About1 still
    // has it open.
    cd->CalcLibVerText = QStringLiteral("Marnok 2.0");
    cd->DeviceLibVerText = QStringLiteral("Vintrel 3.1");
    prompts.answerDialog([this](QDialog& d) {
        // prompts hands over a plain QDialog. The cast is valid because About1 opens a TAboutBox,
        // and it gives access to the labels.
        auto& box = static_cast<kespa::TAboutBox&>(d);
        EXPECT_EQ(box.windowTitle(), form->Msg(121));
        EXPECT_EQ(box.Label3->text(), form->Msg(122));
        EXPECT_EQ(box.lblCalcLibVer->text(), QStringLiteral("Marnok 2.0"));
        EXPECT_EQ(box.lblDevLibVer->text(), QStringLiteral("Vintrel 3.1"));
        EXPECT_EQ(box.ProductName->text(), QStringLiteral("KESPA.EXE"));
        EXPECT_EQ(box.Version->text(), QStringLiteral("1.1.0.3"));
        EXPECT_EQ(box.lblDate->text(), QStringLiteral("25/Oct/2005"));
        EXPECT_EQ(box.lblWinVers->text(), QStringLiteral("for Windows 2000/XP"));
        return int(QDialog::Accepted);
    });
    form->About1->trigger();
}

// Needs no form, so it is a plain TEST. STATION_DIR is a string literal from the build, joined to
// the path at compile time; only the first four bytes of the file are checked.
TEST(StationManual, TheBuildShipsAPdf)
{
    const QByteArray pdf = testsupport::readFileBytes(QStringLiteral(STATION_DIR "/PDF/KESPA.PDF"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}

} // namespace
