#pragma once
// Small bounded accessors of the display state shared by the plot, the labels
// and the bars: the displayed slot, counts, the linear scale index, the class
// library's named colours with their exact values, the display's colour
// groups and the dark/light rules for texts drawn on a colour. Every index
// that comes from a record or a file is bounded here before it indexes a
// table or a spectrum.

#include "core/comdata.h"

#include <QColor>
#include <cstddef>
#include <optional>

namespace kespa {

namespace cl {
constexpr QRgb Black = 0xFF000000, Maroon = 0xFF800000, Green = 0xFF008000, Olive = 0xFF808000,
               Navy = 0xFF000080, Purple = 0xFF800080, Teal = 0xFF008080, Gray = 0xFF808080,
               Silver = 0xFFC0C0C0, Red = 0xFFFF0000, Lime = 0xFF00FF00, Yellow = 0xFFFFFF00,
               Blue = 0xFF0000FF, Fuchsia = 0xFFFF00FF, Aqua = 0xFF00FFFF, White = 0xFFFFFFFF;
}

// Roles within a slot's ColorIndex: entries 0-4 (MCA group) or 5-9 (MEM group).
enum class DisplayRole { Spectrum = 0, Background = 1, Frame = 2, Cursor = 3, Overlap = 4 };

// True for black, maroon, red, green, olive, navy, purple, teal, gray and
// blue; false for lime, yellow, silver, fuchsia, aqua and white. Any other
// colour counts as dark when its luminance is below the middle grey.
bool IsDarkColor(const QColor& c);

// Font colour of the ROI channel edits on a ROI colour: white on maroon, red,
// green, olive, lime, navy, purple, teal, blue and fuchsia; black on yellow,
// gray, silver, aqua and white; nullopt (keep the font) for any other colour.
std::optional<QColor> RoiEditFontColor(const QColor& roiColor);

// Entry of the 17-colour table; an index outside 0..16 is bounded into it.
QColor TableColor(const TComData& d, int index);

// Slots 0 (WK), 5 (Calc) and 6 (MEM) use the MEM colour entries 5-9.
bool UsesMemColors(int slot);

// The displayed slot's colour for a role, by its colour group.
QColor DisplayColor(const TComData& d, DisplayRole role);

// The colour of ROI r of a slot (ROI number and colour index bounded).
QColor RoiColor(const TComData& d, int slot, int roi);

// The displayed slot, bounded to 0..7.
int DisplayedSlot(const TComData& d);

// Count of slot 0-7 at a channel; 0 for any other slot or a channel outside
// 0..8191.
inline int32_t SlotCount(const TComData& d, int slot, int channel)
{
    if (unsigned(slot) > 7u || unsigned(channel) >= unsigned(mca::kChannels))
        return 0;
    return d.Slots[slot][std::size_t(channel)];
}

// The linear full-scale index bounded to its range 17..34, and its table value.
int LinearIndex(const TComData& d);
double LinearTableValue(const TComData& d);

// Decades of the logarithmic axis, the template's LogDecades bounded to 1..11.
int LogDecades(const TComData& d);

} // namespace kespa
