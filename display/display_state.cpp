/*
 * Turns stored slot numbers, scale settings and colour indexes into values ready for drawing,
 * clamping each one before it indexes a table. A colour lookup takes two steps: the slot's status
 * record gives a colour index, and that index picks an entry in the shared colour table. Nothing
 * here changes the data it reads.
 */
#include "display/display_state.h"

#include <algorithm>

namespace kespa {

bool IsDarkColor(const QColor& c)
{
    switch (c.rgb()) {
    case cl::Black: case cl::Maroon: case cl::Red: case cl::Green: case cl::Olive:
    case cl::Navy: case cl::Purple: case cl::Teal: case cl::Gray: case cl::Blue:
        return true;
    case cl::Lime: case cl::Yellow: case cl::Silver: case cl::Fuchsia: case cl::Aqua:
    case cl::White:
        return false;
    default:
        // This rule cannot replace the named cases: lime has a grey value of 255 x 16 / 32 = 127
        // and would turn dark, while gray has 128 and would turn light.
        return qGray(c.rgb()) < 128;
    }
}

std::optional<QColor> RoiEditFontColor(const QColor& roiColor)
{
    switch (roiColor.rgb()) {
    case cl::Maroon: case cl::Red: case cl::Green: case cl::Olive: case cl::Lime:
    case cl::Navy: case cl::Purple: case cl::Teal: case cl::Blue: case cl::Fuchsia:
        return QColor::fromRgb(cl::White);
    case cl::Yellow: case cl::Gray: case cl::Silver: case cl::Aqua: case cl::White:
        return QColor::fromRgb(cl::Black);
    default:
        return std::nullopt;
    }
}

QColor TableColor(const TComData& d, int index)
{
    return d.Colors[std::clamp(index, 0, 16)];
}

bool UsesMemColors(int slot) { return slot == 0 || slot == 5 || slot == 6; }

int DisplayedSlot(const TComData& d) { return std::clamp(int(d.CurSlot), 0, 7); }

int LinearIndex(const TComData& d) { return std::clamp(int(d.LinScaleIndex), 17, 34); }

double LinearTableValue(const TComData& d) { return d.ScaleTable[LinearIndex(d)]; }

int LogDecades(const TComData& d) { return std::clamp(int(d.Template.LogDecades), 1, 11); }

QColor DisplayColor(const TComData& d, DisplayRole role)
{
    const int slot = DisplayedSlot(d);
    // Cursor (3) on slot 5 reads entry 8.
    const int entry = int(role) + (UsesMemColors(slot) ? 5 : 0);
    return TableColor(d, d.Status[slot].ColorIndex[entry]);
}

QColor RoiColor(const TComData& d, int slot, int roi)
{
    slot = std::clamp(slot, 0, 7);
    roi = std::clamp(roi, 0, mca::kRoiCount - 1);
    return TableColor(d, d.Status[slot].RoiColor[roi]);
}

} // namespace kespa
