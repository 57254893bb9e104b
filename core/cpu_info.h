#pragma once
// The first processor's vendor, model and clock rate, read from a file in
// /proc/cpuinfo form: "key<tabs>: value" lines, one block per processor,
// blocks separated by an empty line.

#include <QString>

#include <cstdint>

namespace mca {

struct CpuInfo {
    QString vendor;     // vendor_id
    QString identifier; // model name
    bool hasMhz = false;
    int32_t mhz = 0;    // cpu MHz, truncated
};

// Empty fields when the file cannot be read or lacks them.
CpuInfo readCpuInfo(const QString& path);

} // namespace mca
