// Tests of the text helpers: numbers formatted as printf does in the C locale, '@' undoubling.
#include "text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace sylvot {
namespace {

TEST(FormatNumber, MatchesPrintfInTheCLocale) {
    const double values[] = {0.0,      -0.0,  0.008,  0.0081,  0.0005,    0.0015,  0.05,
                             0.123456, 1.0,   -0.005, 2.5,     12345.678, 1e-5,    1e9,
                             0.125,    0.375, 99.995, -1234.5, 1e300,     4.9e-324};
    for (double v : values) {
        for (int precision : {2, 3, 5}) {
            // The longest text is 1e300 with five decimals: 301 digits, the point, 5 decimals and
            // the final zero byte make 308 characters.
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", precision, v);
            EXPECT_EQ(formatNumber(v, true, precision), expected) << v << " %." << precision << "f";
            std::snprintf(expected, sizeof expected, "%.*g", precision, v);
            EXPECT_EQ(formatNumber(v, false, precision), expected)
                << v << " %." << precision << "g";
        }
    }
}

TEST(FormatNumber, KeepsThePointUnderACommaLocale) {
    // Copied into a string, because the pointer from setlocale may be invalid after the next call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string fixed = formatNumber(0.5, true, 5);
    const std::string general = formatNumber(0.05, false, 2);
    // The locale belongs to the whole process, so it is put back before the checks; the test above
    // takes its expected texts from snprintf in the C locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(fixed, "0.50000");
    EXPECT_EQ(general, "0.05");
}

TEST(UndoubleAt, DoubledAtBecomesOneSingleStays) {
    EXPECT_EQ(undoubleAt("a@@b"), "a@b");
    EXPECT_EQ(undoubleAt("@@@@"), "@@");
    EXPECT_EQ(undoubleAt("a@b"), "a@b");
    // Pairs are taken from the left: the first two become one and the third has no partner, so two
    // remain.
    EXPECT_EQ(undoubleAt("@@@"), "@@");
    EXPECT_EQ(undoubleAt(""), "");
}

} // namespace
} // namespace sylvot
