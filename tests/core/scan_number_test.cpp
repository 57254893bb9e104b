// The "%d" and "%f" readers: the number at the start of the text, after
// blanks; the two integer forms differ only beyond the 32-bit range.
#include "core/scan_number.h"
#include "core/scan_real.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ScanNumber, IntegerAtTheStartOfTheText)
{
    // Each text carries two expectations because overflow is where the readers part: scanInt stops
    // at the nearest int limit, scanIntInRange gives nothing.
    struct Case {
        const char* text;
        std::optional<int> clamped;     // scanInt
        std::optional<int32_t> inRange; // scanIntInRange
    };
    // Reading stops at the first character that cannot continue the number, so "-12.9" gives -12.
    // At least one digit must follow the optional sign directly: "-.5" and "- 5" have none there
    // and give no value, which is distinct from a zero.
    const Case cases[] = {
        {"  42", 42, 42},
        {"+7", 7, 7},
        {"-12.9", -12, -12},
        {"5.", 5, 5},
        {"12abc", 12, 12},
        {"\t-0", 0, 0},
        {"", std::nullopt, std::nullopt},
        {"-.5", std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt},
        {"- 5", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"2147483647", INT_MAX, INT32_MAX},
        {"-2147483648", INT_MIN, INT32_MIN},
        {"2147483648", INT_MAX, std::nullopt},
        {"-99999999999999999999", INT_MIN, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mca::scanInt(QString::fromLatin1(c.text)), c.clamped) << c.text;
        EXPECT_EQ(mca::scanIntInRange(QString::fromLatin1(c.text)), c.inRange) << c.text;
    }
}

TEST(ScanNumber, RealAtTheStartOfTheTextFromDigitsOnly)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // An exponent without digits is left unread, so "1e" is 1.0, and "0x10" ends at the x with
    // 0.0. A value beyond the range of double, such as "1e999", gives nothing rather than
    // infinity.
    const Case cases[] = {
        {" 661.66keV", 661.66}, {"+1e3", 1000.0}, {"-.5", -0.5}, {"3.", 3.0}, {"1e", 1.0},
        {"", std::nullopt},     {".", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"0x10", 0.0},          {"1e999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kespa::scanReal(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
