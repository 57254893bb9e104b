/*
 * Converts a path record to and from its 512-byte image, field by field at the pathrec offsets.
 * Both directions copy the same five fields, so a field added to one must be added to the other.
 */
#include "controller/unit_path_record.h"

#include <cstring>

namespace kespamon {

// A resized field that leaves a gap or overlap stops the build: 128 + 16 = 144 for BaseName, 209 +
// 303 = 512 at the end.
static_assert(pathrec::UnitDir + sizeof(UnitPathRecord::UnitDir) == pathrec::BaseName);
static_assert(pathrec::BaseName + sizeof(UnitPathRecord::BaseName) == pathrec::UnitComment);
static_assert(pathrec::UnitComment + sizeof(UnitPathRecord::UnitComment) == pathrec::OnlineMark);
static_assert(pathrec::Reserved + sizeof(UnitPathRecord::Reserved) == pathrec::kSize);

UnitPathBytes encodePathRecord(const UnitPathRecord& r)
{
    UnitPathBytes b{};
    std::memcpy(b.data() + pathrec::UnitDir, r.UnitDir, sizeof r.UnitDir);
    std::memcpy(b.data() + pathrec::BaseName, r.BaseName, sizeof r.BaseName);
    std::memcpy(b.data() + pathrec::UnitComment, r.UnitComment, sizeof r.UnitComment);
    b[pathrec::OnlineMark] = uint8_t(r.OnlineMark);
    std::memcpy(b.data() + pathrec::Reserved, r.Reserved, sizeof r.Reserved);
    return b;
}

// The length is not checked here: bytes must point at 512 readable bytes.
UnitPathRecord decodePathRecord(const uint8_t* bytes)
{
    UnitPathRecord r{};
    std::memcpy(r.UnitDir, bytes + pathrec::UnitDir, sizeof r.UnitDir);
    std::memcpy(r.BaseName, bytes + pathrec::BaseName, sizeof r.BaseName);
    std::memcpy(r.UnitComment, bytes + pathrec::UnitComment, sizeof r.UnitComment);
    r.OnlineMark = char(bytes[pathrec::OnlineMark]);
    std::memcpy(r.Reserved, bytes + pathrec::Reserved, sizeof r.Reserved);
    return r;
}

} // namespace kespamon
