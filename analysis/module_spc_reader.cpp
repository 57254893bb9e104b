/*
 * Turns the raw bytes of a spectrum file into a status record and a full array of counts. The
 * block is decoded first and its MCS mode checked, with a reset where needed; only then is the
 * channel count taken and tested against the file's length. The counts are written last, once no
 * refusal is left.
 */
#include "analysis/module_spc_reader.h"

#include "core/spc_status_block.h"
#include "core/spc_status_defaults.h"
#include "core/spc_file.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace kespa {

bool IsKnownMcsMode(int16_t mode) { return (mode >= 0 && mode <= 2) || mode == 48 || mode == 49; }

void ResetHeaderFromMcsMode(mca::SpcStatus& s)
{
    mca::SpcStatus d{};
    mca::defaults::applyTemplateDefaults(d);
    d.McsMode = 0;
    s.McsMode = d.McsMode;
    s.Lld = d.Lld;
    s.Uld = d.Uld;
    s.Zero = d.Zero;
    std::memcpy(s.PortCode, d.PortCode, sizeof s.PortCode);
    s.McsChannels = d.McsChannels;
    s.McsTimeUnit = d.McsTimeUnit;
    s.PresetSweeps = d.PresetSweeps;
    s.JobPathOpt = d.JobPathOpt;
    std::memcpy(s.Reserved898, d.Reserved898, sizeof s.Reserved898);
    s.LineMode = d.LineMode;
    s.CurRoi = d.CurRoi;
    std::memcpy(s.StateChars, d.StateChars, sizeof s.StateChars);
    s.DataReadTime = d.DataReadTime;
    s.RefreshInterval = d.RefreshInterval;
    s.AdcStep = d.AdcStep;
    std::copy(std::begin(d.ColorIndex), std::end(d.ColorIndex), std::begin(s.ColorIndex));
    s.RefreshBeep = d.RefreshBeep;
    s.RightButtonMode = d.RightButtonMode;
    s.ConfirmClear = d.ConfirmClear;
    s.LogDecades = d.LogDecades;
    s.LinkWait = d.LinkWait;
    s.ConnectFlag = d.ConnectFlag;
    s.ImageWrite = d.ImageWrite;
    std::memcpy(s.Reserved1011, d.Reserved1011, sizeof s.Reserved1011);
    s.Reserved1013 = d.Reserved1013;
    s.SweepFactor = d.SweepFactor;
    s.Thresh = d.Thresh;
    s.VertScroll = d.VertScroll;
}

ModuleSpcRead DecodeModuleSpcFile(QByteArrayView bytes, mca::SpcStatus& header,
                                  std::span<int32_t, mca::kChannels> counts)
{
    ModuleSpcRead r;
    // Too short for a block: header and counts stay untouched, and the status is still its initial
    // Short.
    if (std::size_t(bytes.size()) < mca::block::kSize)
        return r;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    header = mca::decodeStatusBlock(p);
    if (!IsKnownMcsMode(header.McsMode)) {
        ResetHeaderFromMcsMode(header);
        r.headerReset = true;
    }
    // Taken after the reset, which replaces McsChannels: in MCS mode a reset header is read with
    // the default count, not the one in the file.
    const int n = mca::spcChannelsOf(header);
    r.channels = n;
    if (!mca::isSpcChannelCount(n)) {
        r.status = ModuleSpcRead::Status::BadChannelCount;
        return r;
    }
    if (std::size_t(bytes.size()) < mca::spcfile::kCountsAt + std::size_t(n) * 4) {
        r.status = ModuleSpcRead::Status::Short;
        return r;
    }
    const uint8_t* c = p + mca::spcfile::kCountsAt;
    // Running over all kChannels entries clears what an earlier, longer spectrum left behind: with
    // N = 1024, the entries from 1024 on become 0.
    for (int i = 0; i < mca::kChannels; ++i)
        counts[std::size_t(i)] = i < n ? qFromLittleEndian<int32_t>(c + 4 * i) : 0;
    r.status = ModuleSpcRead::Status::Ok;
    return r;
}

} // namespace kespa
