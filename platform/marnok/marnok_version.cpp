/*
 * Copies a fixed version text, terminating NUL included, into the caller's buffer, and does
 * nothing when the pointer is null.
 */
#include "platform/marnok/marnok.h"

#include <cstring>

void Marnok_Ver(char* buf)
{
    static const char kVersion[] = "MARNOK Ver 1.00 (station build)";
    static_assert(sizeof kVersion <= 128, "the version text must fit the caller's 128-byte buffer");
    if (buf)
        std::memcpy(buf, kVersion, sizeof kVersion);
}
