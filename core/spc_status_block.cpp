// Placeholder: replaced by its owner.
#include "core/spc_status_block.h"

namespace mca {
SpcStatusBytes encodeStatusBlock(const SpcStatus&) { return {}; }
SpcStatus decodeStatusBlock(const uint8_t*) { return {}; }
} // namespace mca
