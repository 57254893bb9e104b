#pragma once
// Closes a std::FILE held by a std::unique_ptr; the library's file readers share it.

#include <cstdio>
#include <memory>

namespace marnok {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace marnok
