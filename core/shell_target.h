#pragma once
// What a shell "open" of a file means on this system: an executable file is
// started as a program with the parameter text split into arguments; any other
// existing file is a document handed to the desktop's viewer for its type.

#include <QString>
#include <QStringList>

namespace mca {

struct ShellTarget {
    bool found = false;     // the file exists (or the bare name is a program on PATH)
    bool program = false;   // start it as a process; otherwise open it as a document
    QString path;           // absolute path of the file
    QString directory;      // working directory of a started program ("" = ours)
    QStringList arguments;  // program arguments
};

// file is taken in directory when it is relative and directory is not empty.
// A parameters text of exactly "0" stands for no parameters, as does "".
ShellTarget resolveShellTarget(const QString& directory, const QString& file, const QString& parameters);

} // namespace mca
