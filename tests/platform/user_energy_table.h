#pragma once
// The energy table a user would take for a source on a given detector, and
// its file, for the tests that run the automatic energy calibration on the
// realistic spectra (tests/platform/gamma_spectra.h).

#include "platform/marnok/marnok.h"
#include "tests/platform/gamma_spectra.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace gammasim {

// The source's lines inside the window (channel 20 or more, six before the
// end), above the discriminator, and none that a neighbour within one FWHM
// pulls (as one merged peak) by more than half the calibration's tolerance
// (0.3 keV germanium, 0.5 % scintillation); for a scintillator the source's
// own choice where it has one (Ba-133: 81 and 356 keV; std_mix without the
// lines below 300 keV, where the light output is not linear and 122/136 keV
// are one peak).
inline std::vector<double> userTable(const Source& src, const Detector& d)
{
    std::vector<double> lines;
    const bool scint = d.kind == Kind::Scintillation && !src.scintTable.empty();
    for (double e : scint ? src.scintTable : src.table) {
        const double ch = d.channelOf(e);
        double own = 0;
        for (const Line& l : src.lines)
            if (l.energy == e)
                own += l.counts;
        double pull = 0, weight = own;
        for (const Line& l : src.lines)
            if (l.energy != e && std::fabs(l.energy - e) < d.fwhmKeV(e)) {
                pull += l.counts * (l.energy - e);
                weight += l.counts;
            }
        const double shift = std::fabs(pull / weight);
        const double tolerance = d.kind == Kind::Germanium ? 0.3 : 0.005 * e;
        if (ch > std::max(20.0, d.discriminator + 2 * d.fwhmChannels(e)) && ch < d.channels - 6 &&
            (scint || shift <= tolerance / 2))
            lines.push_back(e);
    }
    return lines;
}

// The table written as an energy-table file in dir; its path.
inline std::string writeEnergyTable(const QTemporaryDir& dir, const std::vector<double>& lines)
{
    std::array<float, 20> e{};
    for (std::size_t i = 0; i < lines.size() && i < 20; ++i)
        e[i] = float(lines[i]);
    const std::string path = QFile::encodeName(dir.filePath("table.eng")).toStdString();
    EXPECT_EQ(FileEngWrite(path.c_str(), e.data(), 20), 0);
    return path;
}

} // namespace gammasim
