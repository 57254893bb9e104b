#pragma once
// The calculation module's reader of the native spectrum file: the 1024-byte
// status block taken field by field as it stands (no identifier check, no
// older layouts, no year correction), then N counts, N the PHA channel count
// in PHA mode, else the MCS channel count.
//
// The MCS-mode field (offset 864) passes when it holds 0, 1 or 2 (what the
// station writes) or 48/49 (the characters '0'/'1' older stations wrote);
// any other value resets the header from the MCS mode on to the defaults and
// is reported (headerReset), so the caller can say so.

#include "core/spc_status.h"

#include <QByteArrayView>
#include <cstdint>
#include <span>

namespace kespa {

struct ModuleSpcRead {
    enum class Status {
        Ok,
        BadChannelCount, // N is not 64, 128, ..., 8192
        Short,           // fewer bytes than the header and its N counts
    };
    Status status = Status::Short;
    bool headerReset = false;
    int channels = 0;
    bool ok() const { return status == Status::Ok; }
};

// True for the MCS-mode values that pass the header check.
bool IsKnownMcsMode(int16_t mode);

// Puts the defaults into every field from McsMode to the end of the record.
void ResetHeaderFromMcsMode(mca::SpcStatus& s);

// Decodes `bytes` into header and counts. The header takes the file's block
// whenever the file holds one (also when the counts are then refused); the
// counts change only on success: 0..N-1 from the file, the rest 0.
ModuleSpcRead DecodeModuleSpcFile(QByteArrayView bytes, mca::SpcStatus& header,
                                  std::span<int32_t, mca::kChannels> counts);

} // namespace kespa
