#pragma once
// What every fuzz target shares: a prompt handler that answers every box at
// once, the offscreen platform, one application object, a manual clock (no
// run waits for real time), silent beeps, one work directory, and the seed
// corpus.
//
// A target defines two functions:
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//   void fuzzsupport::writeSeeds(const QString& dir);   // its seed corpus
// fuzz_support.cpp holds LLVMFuzzerInitialize: it sets everything up and,
// when KESPA_FUZZ_SEEDS names a directory, calls writeSeeds for it and exits.
// Seeds are made by the project's own writers, so they are always files the
// program itself would write.

#include "platform/seams/clock.h"
#include "platform/seams/prompts.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Answers without showing anything: OK, No, Cancel, an empty file name, and
// Rejected for our own dialogs. Counts what it was asked.
class SilentPrompts : public mca::Prompts {
public:
    mca::MsgAnswer message(const mca::MessageRequest& request) override;
    std::optional<QString> input(const mca::InputRequest& request) override;
    QString fileName(const mca::FileRequest& request) override;
    int exec(QDialog& dialog) override;
    long asked = 0;
};

SilentPrompts& prompts();
mca::ManualClock& clock();

// The bytes of one run as a QByteArray (copied: the input buffer is const).
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes one seed file into dir (name is the file name inside it).
void writeSeed(const QString& dir, const QString& name, const QByteArray& content);
// The source tree (for the shipped data files a target may use as seeds).
QString sourceDir();

// One temporary directory for the whole run, removed when the run ends.
QTemporaryDir& workDir();

// Writes one run's bytes to the file at path, replacing what it held; false
// when the file cannot be opened.
bool writeInput(const QString& path, const uint8_t* data, size_t size);

// A finding unless ok: prints "<where>: <what>" and aborts the run.
void check(bool ok, const char* where, const char* what);

// Defined by the target.
void writeSeeds(const QString& dir);

} // namespace fuzzsupport
