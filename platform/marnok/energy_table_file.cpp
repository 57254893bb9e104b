// Energy-table files: the text codec and FileEngRead / FileEngWrite.

#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/file_closer.h"
#include "platform/marnok/marnok.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marnok {

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The next line of text without its "\n" (and "\r"); false at the end.
bool nextLine(std::string_view& text, std::string_view& line)
{
    // A file that ends in "\n" yields no extra blank line, because the text left after that "\n"
    // is already empty.
    if (text.empty())
        return false;
    const std::size_t end = text.find('\n');
    line = text.substr(0, end);
    // Without a "\n" the rest of the text is the last line, and emptying text makes the next call
    // return false.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

// The whole of s must be one number; out is written only on success.
bool parseValue(std::string_view s, float& out)
{
    // std::from_chars takes a leading minus but not a plus, so the plus is dropped first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The ptr test refuses trailing characters: "12.5x" stops at the x and fails.
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty())
        return false;
    // from_chars also reads "inf" and "nan". The bound lies below the largest float, about 3.4e38,
    // so the narrowing below stays finite.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    out = float(v);
    return true;
}

} // namespace

// Values gather in a local array, so energies keeps its old contents on failure.
int32_t parseEnergyTable(std::string_view text, std::array<float, kEnergyTableSize>& energies)
{
    std::string_view line;
    if (!nextLine(text, line) || trimmed(line) != kEnergyTableHeader)
        return -12;
    std::array<float, kEnergyTableSize> values{};
    int n = 0;
    bool ended = false; // a blank line was seen: only blank lines may follow
    while (nextLine(text, line)) {
        const std::string_view v = trimmed(line);
        if (v.empty()) {
            ended = true;
            continue;
        }
        float f = 0;
        if (!parseValue(v, f))
            return -12;
        // Tested after parsing, so a 21st line gives -13 when it is a number but -12 when it is
        // not. A number after a blank line also gives -13.
        if (ended || n == kEnergyTableSize)
            return -13;
        values[std::size_t(n++)] = f;
    }
    if (n != kEnergyTableSize)
        return -13;
    energies = values;
    return 0;
}

std::string formatEnergyTable(const std::array<float, kEnergyTableSize>& energies)
{
    std::string out(kEnergyTableHeader);
    out += '\n';
    for (float e : energies) {
        // An empty string can signal failure because a successful result holds at least the
        // header.
        if (!std::isfinite(e))
            return {};
        // The longest float needs 39 digits, a sign, a point and 3 decimals, 44 characters in all.
        char buf[64];
        const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, double(e), std::chars_format::fixed, 3);
        if (ec != std::errc())
            return {};
        out.append(buf, ptr);
        out += '\n';
    }
    return out;
}

} // namespace marnok

int32_t FileEngRead(const char* path, float* energies, int32_t count)
{
    if (count != marnok::kEnergyTableSize)
        return -13;
    if (!path || !*path || !energies)
        return -11;
    marnok::FilePtr f(std::fopen(path, "rb"));
    if (!f)
        return -11;
    // The extra byte reveals a file over the limit: 65536 bytes pass, while reading 65537 returns
    // -12.
    std::string text(marnok::kEnergyTableMaxBytes + 1, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), f.get());
    if (got > marnok::kEnergyTableMaxBytes)
        return -12;
    text.resize(got);
    std::array<float, marnok::kEnergyTableSize> values{};
    const int32_t r = marnok::parseEnergyTable(text, values);
    if (r != 0)
        return r;
    std::memcpy(energies, values.data(), sizeof values);
    return 0;
}

int32_t FileEngWrite(const char* path, const float* energies, int32_t count)
{
    if (count != marnok::kEnergyTableSize)
        return -13;
    if (!path || !*path || !energies)
        return -11;
    std::array<float, marnok::kEnergyTableSize> values{};
    std::memcpy(values.data(), energies, sizeof values);
    // Formatted before any file is created, so a non-finite energy leaves an existing table as it
    // was.
    const std::string text = marnok::formatEnergyTable(values);
    if (text.empty())
        return -12;

    // A temporary file beside the target, renamed over it when complete.
    std::string tmp = std::string(path) + ".XXXXXX";
    // mkstemp fills in the X's within tmp itself, so the rename and unlink below use the real
    // name.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return -11;
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(path, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so the second call puts it back. With a mask of
        // 022 a new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    (void)::fchmod(fd, mode); // as the old file had it; a file system without modes keeps its own
    bool ok = true;
    std::size_t done = 0;
    // write may accept only part of the text, so each pass continues from done.
    while (ok && done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w <= 0)
            ok = false;
        else
            done += std::size_t(w);
    }
    // close comes first in the expression so that it runs even after a failed write; its own
    // failure also keeps the old file in place.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(tmp.c_str(), path) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return -11;
    }
    return 0;
}
