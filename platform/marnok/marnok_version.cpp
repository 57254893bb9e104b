#include "platform/marnok/marnok.h"

#include <cstring>

int16_t Marnok_Ver(char* buf, int32_t size)
{
    static const char kVersion[] = "MARNOK Ver 1.00 (station build)";
    if (!buf || size <= 0)
        return -1;
    std::size_t n = std::strlen(kVersion);
    if (n > std::size_t(size - 1))
        n = std::size_t(size - 1);
    std::memcpy(buf, kVersion, n);
    buf[n] = '\0';
    return 0;
}
