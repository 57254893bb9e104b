/*
 * Copies four constant tables into arrays that the caller owns. Each fill function takes its array
 * by reference with the length in the type, so an array of another length doesn't compile and the
 * literal loop bounds can't run past it. The functions share no changing state and may run in any
 * order or repeatedly.
 */
#include "core/comdata_tables.h"

#include <algorithm>
#include <cstring>

namespace mca::defaults {

namespace {

const double kScaleTable[35] = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                0.1,    0.2,    0.5,    1,     2,     5,     10,   20,   50,
                                100,    200,    500,    1e3,   2e3,   5e3,   1e4,  2e4,  5e4,
                                1e5,    2e5,    5e5,    1e6,   2e6,   5e6,   1e7,  2e7};

// Label i names kScaleTable[i + 17]: label 0 is 50 and label 17 is 2e7. The smaller scales have no
// label here, so a change to either table must keep this offset of 17.
const char* const kScaleLabels[18] = {"50",   "100",  "200",  "500", "1K", "2K", "5K",  "10K", "20K",
                                      "50K",  "100K", "200K", "500K", "1M", "2M", "5M", "10M", "20M"};

const char* const kJobCommandNames[22] = {
    "ACQUIRE", "STOP",     "WAIT",        "WRITE",      "READ",        "PROGRAM",    "LOOP",  "CLEAR",
    "NEXT",    "HCOPY",    "PRINTROI",    "WAKEUP",     "LOOP2",       "NEXT2",      "INBIT", "OUTBIT",
    "RESETBIT", "MEM,RLT Clr", "MEM no Clr", "R,LT no Clr", "MEM,RLT no", "END"};

// Blue, red, fuchsia, lime, aqua, yellow, white, black, navy, maroon, purple,
// green, teal, olive, gray, silver, gray.
const QRgb kColors[17] = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
                          0xFFFFFF, 0x000000, 0x000080, 0x800000, 0x800080, 0x008000,
                          0x008080, 0x808000, 0x808080, 0xC0C0C0, 0x808080};

// A name in a fixed slot, cut to fit and padded with NULs.
template <std::size_t N> void putName(char (&slot)[N], const char* name)
{
    // Clearing the whole slot first leaves a terminating NUL after the copy, which takes at most N
    // - 1 bytes. A 6-byte slot thus holds 5 characters.
    std::memset(slot, 0, N);
    std::memcpy(slot, name, std::min(std::strlen(name), N - 1));
}

} // namespace

void fillJobCommandNames(char (&names)[22][12])
{
    for (int i = 0; i < 22; ++i)
        putName(names[i], kJobCommandNames[i]);
}

void fillScaleTable(double (&table)[35])
{
    for (int i = 0; i < 35; ++i)
        table[i] = kScaleTable[i];
}

void fillScaleLabels(char (&labels)[18][6])
{
    for (int i = 0; i < 18; ++i)
        putName(labels[i], kScaleLabels[i]);
}

void fillColors(QColor (&colors)[17])
{
    // fromRgb ignores the alpha byte, so the entries give opaque colours although their top byte
    // is zero.
    for (int i = 0; i < 17; ++i)
        colors[i] = QColor::fromRgb(kColors[i]);
}

} // namespace mca::defaults
