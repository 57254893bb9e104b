// The peak search and the automatic calibration on any spectrum (a file's
// counts) with any parameters: refused with a negative result or searched,
// every result entry inside the window, no arithmetic beyond its range.
#include "fuzz/fuzz_support.h"

#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/little_endian.h"
#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/synthetic_spectra.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

namespace {

QByteArray tablePath()
{
    // The table file is written once, on the first call. The static array keeps the path's
    // characters alive for the callers that take constData(). Eight energies are given, and the
    // other twelve entries are zero.
    static const QByteArray p = [] {
        const QByteArray path = QFile::encodeName(fuzzsupport::workDir().filePath("std_mix.eng"));
        const std::array<float, 20> t = {122.06f, 136.47f, 165.86f, 661.66f, 898.04f, 1173.24f, 1332.5f, 1836.06f};
        FileEngWrite(path.constData(), t.data(), 20);
        return path;
    }();
    return p;
}

marnok::PeakFindParams searchParams(int channels)
{
    marnok::PeakFindParams p;
    p.channelCount = channels;
    p.startChannel = 20;
    // The window ends six channels below the count, so 8192 channels stop at 8186.
    p.stopChannel = channels - 6;
    p.sensitivity = 3.0f;
    p.estimatedFwhm = 6;
    p.filterWidth = 3;
    p.recognizedChannels = 2;
    p.maximumPeaks = 100;
    p.energyDifference = 2.0f;
    p.calibrationType = 1;
    return p;
}

} // namespace

// Input: the 80-byte parameter block, then the counts (little-endian int32).
// Seeds leave the reserved bytes 0, so they search at 0.25 keV per channel.
void fuzzsupport::writeSeeds(const QString& dir)
{
    // Counts are appended low byte first whatever the host's byte order: 0x01020304 becomes 04 03
    // 02 01.
    auto seed = [&dir](const char* name, const marnok::PeakFindParams& p, const std::vector<int32_t>& s) {
        QByteArray b(int(marnok::param::Size), '\0');
        marnok::encodePeakFindParams(p, reinterpret_cast<uint8_t*>(b.data()));
        for (int32_t v : s)
            for (int k = 0; k < 4; ++k)
                b.append(char(uint32_t(v) >> (8 * k)));
        writeSeed(dir, QString::fromLatin1(name), b);
    };
    seed("germanium.bin", searchParams(8192), synth::spectrum(synth::germanium(), synth::stdMix(), 1));
    marnok::PeakFindParams nai = searchParams(2048);
    nai.estimatedFwhm = 60;
    nai.energyDifference = 12.0f;
    auto s = synth::spectrum(synth::scintillation(), {{661.66, 20000}, {1173.24, 6000}, {1332.5, 6000}}, 1);
    // The count list must match the 2048 channels named in the parameters.
    s.resize(2048);
    seed("scintillation.bin", nai, s);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < marnok::param::Size)
        return 0;
    marnok::PeakFindParams p = marnok::decodePeakFindParams(data);
    // Keep each run short: the kernel grows with the FWHM and the passes.
    if (p.estimatedFwhm > 64)
        p.estimatedFwhm = 64;
    if (p.filterWidth > 5)
        p.filterWidth = 5;
    static std::vector<int32_t> spectrum(8192);
    std::fill(spectrum.begin(), spectrum.end(), 0);
    std::memcpy(spectrum.data(), data + marnok::param::Size, std::min<size_t>(size - marnok::param::Size, 8192 * 4));

    // The calibration in the record (A, B, C of E = A ch^2 + B ch + C) from
    // the block's reserved bytes 52..63; all three 0 give 0.25 keV per channel.
    // A scale that does not rise over the window is searched as none: the
    // strong lines' own maxima may then show one.
    marnok::PeakFindRecord r;
    r.params = p;
    r.coefA = marnok::getF32(data + marnok::param::Reserved);
    r.coefB = marnok::getF32(data + marnok::param::Reserved + 4);
    r.coefC = marnok::getF32(data + marnok::param::Reserved + 8);
    if (r.coefA == 0 && r.coefB == 0 && r.coefC == 0)
        r.coefB = 0.25f;
    marnok::setFieldText(r.isotopePath, "");
    marnok::PeakFindBytes bytes = marnok::encodePeakFindRecord(r);
    const int32_t n = CalcControlPeakFind(spectrum.data(), bytes.data());
    if (n >= 0) {
        const marnok::PeakFindRecord out = marnok::decodePeakFindRecord(bytes.data());
        if (n > 99 || out.peaksFound != n)
            std::abort();
        for (int i = 1; i <= n; ++i) {
            const auto e = std::size_t(i);
            if (out.leftChannel[e] < p.startChannel || out.rightChannel[e] > p.stopChannel ||
                out.leftChannel[e] > out.rightChannel[e] || out.attribute[e] < 0 || out.attribute[e] > 7)
                std::abort();
        }
    }
    uint8_t block[marnok::param::Size];
    marnok::encodePeakFindParams(p, block);
    float c[3] = {0, 0, 0};
    (void)CalcEngCalib(spectrum.data(), block, tablePath().constData(), c);
    return 0;
}
