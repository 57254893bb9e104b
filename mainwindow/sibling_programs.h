// The sibling programs Kespa hands the displayed spectrum to: their file
// names, the menu item each enables, the temporary spectrum file written
// before the start, the arguments and the text shown when the start fails.
// The plot programs get two arguments, "<path of prttemp.dat>(prttemp.dat)"
// and "L=…,V=0,…,C=…,…,R=…[,S=…]", so a directory with blanks stays one
// argument.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace kespa {

struct SiblingProgram {
    const char* item;      // objectName of the menu item
    const char* file;      // in ExtProgDir
    const char* tempFile;  // written first into ExtProgDir, or nullptr
    const char* argument;  // the one argument, or nullptr for none (the plot programs build theirs)
    const char* failure;
};

constexpr std::array<SiblingProgram, 8> kSiblingPrograms = {{
    {"ANAExec1", "FELDRA.EXE", "AnaTemp.dat", "Memory(AnaTemp.dat)", "Can't start FELDRA!"},
    {"Gantro1", "GANTRO.EXE", nullptr, nullptr, "Can't start GANTRO!"},
    {"Ivrane1", "IVRANE.EXE", nullptr, nullptr, "Can't start IVRANE!"},
    {"GFncExec1", "HOLVEK.EXE", "GFncTemp.dat", "GFncTemp.dat", "Can't start HOLVEK!"},
    {"NaIExec1", "JOSTRA.EXE", "NaiTemp.dat", "NaiTemp.dat", "Can't start JOSTRA!"},
    {"STRPExec1", "KELVIO.EXE", "StrpTemp.dat", "StrpTemp.dat", "Can't start KELVIO!"},
    {"PlotData21", "LUMDRA02.EXE", "prttemp.dat", nullptr, "Can't start Plot Data2!"},
    {"PlotData1", "LUMDRA.EXE", "prttemp.dat", nullptr, "Can't start Plot Data!"},
}};

// The entry of a menu item's program (nullptr for another item).
const SiblingProgram* SiblingOf(const QString& item);

// Whether a file can be started: an executable regular file.
bool IsStartableProgram(const QString& path);

struct PlotView {
    bool linear = true;
    int vertical = 0;   // the linear full scale, or the logarithmic decades
    int firstCh = 0, lastCh = 0;
    int roiDisplay = 0;
    int lineMode = -1;  // S=, for Plot Data only; -1 leaves it out
};
// The plot programs' two arguments for the file at `path`.
QStringList PlotArguments(const QString& path, const PlotView& view);

} // namespace kespa
