#include "Analysis/Dataflow/numberToText.h"

#include "Analysis/Dataflow/frmException.h"

#include <cmath>

namespace {

// x / place truncated; clamped so that rounding noise never yields a
// non-digit character.
int nextDigit(double x, double place)
{
    const double d = std::trunc(x / place);
    if (!(d > 0))
        return 0;
    return d > 9 ? 9 : static_cast<int>(d);
}

} // namespace

std::string numberToText(double x, int digits, bool allowExponent)
{
    const bool negative = !(x >= 0);
    if (negative)
        x = -x;
    if (x == 0 || std::isnan(x))
        return "0.0";
    if (std::isinf(x))
        return negative ? "-INF" : "INF";

    // As many digits as needed stops after 17 significant ones: a double holds
    // no more, and rounding noise would otherwise run on for thousands.
    const bool unlimited = digits == -1;
    if (unlimited) {
        digits = 32000;
    } else {
        double term = 0.5;
        for (int i = 0; i < digits; ++i)
            term *= 0.1;
        x += term;
    }

    double place = 1;
    int exponent = 0;
    if (allowExponent && x < 0.001) {
        while (x < 1) {
            x *= 10;
            --exponent;
        }
    } else if (allowExponent && x >= 1000) {
        while (x >= 10) {
            x *= 0.1;
            ++exponent;
        }
    } else {
        while (x / place >= 10)
            place *= 10;
    }

    std::string text;
    int significant = 0;
    // Writes the digit of the current place and moves to the next place.
    auto writeDigit = [&] {
        const int d = nextDigit(x, place);
        if (d != 0 || significant != 0)
            ++significant;
        text += static_cast<char>('0' + d);
        x -= place * d;
        place *= 0.1;
    };
    do {
        writeDigit();
    } while (place >= 1 && x > 1e-14);

    if (place >= 1) {
        for (; place >= 1; place *= 0.1)
            text += '0';
        if (digits > 0)
            text += ".0";
    } else if (digits != 0) {
        text += '.';
        int written = 0;
        do {
            writeDigit();
            ++written;
        } while (x > 1e-14 && written < digits && !(unlimited && significant >= 17));
    }

    if (exponent != 0)
        text += "E" + intToText(exponent, 10);
    if (negative)
        text.insert(text.begin(), '-');
    return text;
}
