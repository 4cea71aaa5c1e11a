#include "xbase/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace xbase {

namespace {

constexpr int kSignificant = 15;  // digits of a double that count as "the written value"
constexpr uint64_t kMantissaLow = 100000000000000ULL;    // 10^14
constexpr uint64_t kMantissaHigh = 1000000000000000ULL;  // 10^15

constexpr uint64_t kPow10Int[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
};

// Powers of ten that are exact in a double.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A positive value as mantissa * 10^(exponent - 14), the mantissa holding exactly 15 digits.
struct Decimal15 {
    uint64_t mantissa;
    int exponent;
};

// 15 significant digits by arithmetic: the product with an exact power of ten is off by at most
// half an ulp, and fma recovers the sign of that error when the product lands exactly on .5.
bool decimal15Fast(double a, Decimal15& d) {
    if (!(a >= 1e-8 && a < 1e15)) return false;
    int e = 14;
    while (e > 0 && a < kPow10[e]) --e;
    if (e == 0 && a < 1.0) {
        e = -1;
        while (e > -8 && a * kPow10[-e] < 1.0) --e;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        int k = kSignificant - 1 - e;
        if (k < 0 || k > 22) return false;
        double p = kPow10[k];
        double m = a * p;
        double whole = std::floor(m);
        double frac = m - whole;
        auto mant = static_cast<uint64_t>(whole);
        if (frac > 0.5 || (frac == 0.5 && std::fma(a, p, -m) >= 0.0)) ++mant;
        if (mant == kMantissaHigh) {
            d = {kMantissaLow, e + 1};
            return true;
        }
        if (mant > kMantissaHigh) {
            ++e;
        } else if (mant < kMantissaLow) {
            --e;
        } else {
            d = {mant, e};
            return true;
        }
    }
    return false;
}

// Any finite positive value through printf's correctly rounded digits (on the stack).
Decimal15 decimal15Slow(double a) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, a);  // d.dddddddddddddde+XX
    uint64_t mant = 0;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mant = mant * 10 + static_cast<uint64_t>(*p - '0');
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), buf + std::strlen(buf), exponent);
    return {mant, exponent};
}

int digitCount(uint64_t v) {
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

void fill(char* out, int width, char c) { std::memset(out, c, static_cast<size_t>(width)); }

}  // namespace

void formatStrInto(double value, int width, int decimals, char* out) {
    if (width <= 0) width = 10;
    if (decimals < 0 || width == 1) decimals = 0;
    if (decimals > width) decimals = width;  // cannot fit either way; keeps the arithmetic small
    if (!std::isfinite(value)) return fill(out, width, '*');

    // The rounded magnitude times 10^decimals, as `digits` followed by `zeros` zeros.
    uint64_t digits = 0;
    int zeros = 0;
    double a = std::fabs(value);
    if (a < 1e15 && a == std::floor(a)) {
        digits = static_cast<uint64_t>(a);
        zeros = digits == 0 ? 0 : decimals;
    } else {
        Decimal15 d;
        if (!decimal15Fast(a, d)) d = decimal15Slow(a);
        int drop = kSignificant - 1 - d.exponent - decimals;  // mantissa digits past the last decimal
        if (drop <= 0) {
            digits = d.mantissa;
            zeros = -drop;
        } else if (drop <= kSignificant) {
            uint64_t unit = kPow10Int[drop];
            digits = d.mantissa / unit;
            if ((d.mantissa % unit) * 2 >= unit) ++digits;
        }  // else rounds to zero
    }

    const bool negative = value < 0 && digits != 0;
    const int numberDigits = digits == 0 ? 1 : digitCount(digits) + zeros;
    const int shownDigits = numberDigits > decimals ? numberDigits : decimals + 1;
    const int length = shownDigits + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    if (length > width) return fill(out, width, '*');

    // Fill from the right: trailing zeros, then the digits, then leading zeros up to the point.
    char* p = out + width;
    for (int i = 0; i < shownDigits; ++i) {
        if (decimals > 0 && i == decimals) *--p = '.';
        char c = '0';
        if (i >= zeros && digits != 0) {
            c = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        *--p = c;
    }
    if (negative) *--p = '-';
    fill(out, static_cast<int>(p - out), ' ');
}

std::string formatStr(double value, int width, int decimals) {
    std::string s(static_cast<size_t>(width <= 0 ? 10 : width), ' ');
    formatStrInto(value, width, decimals, s.data());
    return s;
}

double parseNumber(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    // Integer and fraction digits accumulate into one integer, exact up to 19 digits.
    const char* start = p;
    uint64_t acc = 0;
    int digitsSeen = 0;
    int fractionDigits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        acc = acc * 10 + static_cast<uint64_t>(*p++ - '0');
        ++digitsSeen;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') {
            acc = acc * 10 + static_cast<uint64_t>(*p++ - '0');
            ++digitsSeen;
            ++fractionDigits;
        }
    }
    if (digitsSeen == 0) return 0.0;

    double v;
    if (digitsSeen <= 19) {
        v = static_cast<double>(acc);
        if (fractionDigits > 0) v /= kPow10[fractionDigits];
    } else {
        v = 0.0;
        std::from_chars(start, p, v);  // no locale: the point is always '.'
    }
    return negative ? -v : v;
}

}  // namespace xbase
