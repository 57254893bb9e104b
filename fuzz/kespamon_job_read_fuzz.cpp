// Kespamon's job READ step on any file: outside and inside a LOOP it either
// takes the file into the job's own target (a record with a channel count of
// 64 to 8192 and that many counts from the file) or leaves the target as it
// was; no unit's record or spectrum changes.
#include "fuzz/fuzz_kespamon.h"
#include "fuzz/fuzz_support.h"

#include "controller/comdata.h"
#include "controller/kespamon_job_actions.h"
#include "controller/unit_control.h"
#include "controller/unit_spc_file.h"
#include "core/spc_file.h"
#include "core/spc_status_block.h"

#include <QDir>
#include <cstdlib>
#include <cstring>
#include <memory>

void fuzzsupport::writeSeeds(const QString& dir)
{
    // Files as Kespamon's WRITE and Save Files write them.
    auto d = fuzzsupport::kespamonDataModule(dir);
    kespamon::SpcStatus& s = d->UnitRec[1];
    for (int i = 0; i < mca::kChannels; ++i)
        d->DispBank[1][std::size_t(i)] = (i * 37) % 4099;
    for (int n : {64, 1024, 8192}) {
        s.MeasMode = 1;
        s.PhaChannels = uint16_t(n);
        writeSeed(dir, QStringLiteral("pha_%1.#01").arg(n), kespamon::EncodeUnitSpcFile(*d, 1));
    }
    s.MeasMode = 2;
    s.McsChannels = 512;
    d->UnitFiller[1] = {1, 2, 3, 4, 5};
    writeSeed(dir, QStringLiteral("mcs_512.#01"), kespamon::EncodeUnitSpcFile(*d, 1));
    s.MeasMode = 1;
    s.PhaChannels = 100;
    writeSeed(dir, QStringLiteral("pha_100.#01"), kespamon::EncodeUnitSpcFile(*d, 1));
    s.PhaChannels = 2048;
    writeSeed(dir, QStringLiteral("pha_2048_short.#01"), kespamon::EncodeUnitSpcFile(*d, 1).left(3000));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QString dir = fuzzsupport::workDir().path();
    const QString path = QDir(dir).filePath(QStringLiteral("r0001.dat"));
    if (!fuzzsupport::writeInput(path, bytes, size))
        return 0;
    // One data module for the whole run: READ must leave it alone.
    static const std::unique_ptr<kespamon::TComData> d = fuzzsupport::kespamonDataModule(dir);
    static kespamon::UnitControl control(d.get());
    kespamon::KespamonJobActions actions(*d, control);
    const mca::SpcStatusBytes unit17 = mca::encodeStatusBlock(d->UnitRec[17]);
    const auto bank0 = d->DispBank[0];

    for (const bool loop : {false, true}) {
        actions.ReadRec = {};
        actions.ReadCounts.fill(-7);
        mca::JobLoopNumbers loops;
        loops.loopActive = loop;
        const QString param = loop ? QDir(dir).filePath(QStringLiteral("r.dat")) : path;
        const mca::JobRowResult r = actions.read(param, loops);
        const int n = actions.ReadRec.MeasMode == 2 ? actions.ReadRec.McsChannels : actions.ReadRec.PhaChannels;
        const bool taken = mca::isSpcChannelCount(n);
        if (taken) {
            // The counts are the file's, the channels after them untouched.
            if (size < mca::spcfile::kCountsAt + 4 * std::size_t(n))
                std::abort();
            for (int i = 0; i < n; ++i) {
                int32_t c;
                std::memcpy(&c, bytes + mca::spcfile::kCountsAt + 4 * std::size_t(i), 4);
                if (actions.ReadCounts[std::size_t(i)] != c)
                    std::abort();
            }
            if (n < mca::kChannels && actions.ReadCounts[std::size_t(n)] != -7)
                std::abort();
            if (!r.advance)
                std::abort();
        } else {
            // Refused: the target keeps what it held; a LOOP tries the next number.
            if (actions.ReadCounts[0] != -7 || actions.ReadRec.PhaChannels != 0)
                std::abort();
            if (loop && size >= mca::spcfile::kHeaderSize && r.advance)
                std::abort();
        }
    }
    // READ has a target of its own.
    if (mca::encodeStatusBlock(d->UnitRec[17]) != unit17 || d->DispBank[0] != bank0)
        std::abort();
    return 0;
}
