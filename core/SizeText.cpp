/*
 * Formats byte counts as locale text. Format 1 gives a grouped integer, and formats 2 to 5 give
 * kilobytes or megabytes rounded to two decimals, grouped only for odd formats. Trailing zeros
 * after the decimal separator are then removed.
 */
#include "core/SizeText.h"

#include <QLocale>
#include <cmath>

std::string SizeToText(int sizeFormat, std::int64_t size)
{
    return SizeToText(sizeFormat, size, QLocale());
}

std::string SizeToText(int sizeFormat, std::int64_t size, const QLocale& locale)
{
    // Works on a copy, so the caller's locale keeps its own number options.
    QLocale numbers = locale;
    if (sizeFormat == 1)
    {
        numbers.setNumberOptions(QLocale::DefaultNumberOptions);
        return numbers.toString(static_cast<qlonglong>(size)).toStdString();
    }
    long double scaled = 0;
    if (sizeFormat == 2 || sizeFormat == 3)
        scaled = static_cast<long double>(size) / 1024.0L;
    else if (sizeFormat == 4 || sizeFormat == 5)
        scaled = static_cast<long double>(size) / 1048576.0L;
    else
        return {};
    const bool separators = sizeFormat == 3 || sizeFormat == 5;
    numbers.setNumberOptions(separators ? QLocale::DefaultNumberOptions
                                        : QLocale::OmitGroupSeparator);
    // A negative size that rounds to zero shows as 0, not -0.
    if (std::fabs(static_cast<double>(scaled)) < 0.005)
        scaled = 0;
    QString text = numbers.toString(static_cast<double>(scaled), 'f', 2);
    // Drop ".00" or a last "0" after the decimal separator: 2.00 -> 2, 1.50 -> 1.5.
    const qsizetype n = text.size();
    // Example: for "1.50", n is 4 and the character at n-3 is ".", so the single trailing zero is
    // chopped to give "1.5". For "1,234.56" the last two characters are not zeros, so it stays
    // unchanged.
    if (n > 2)
    {
        const QString point = locale.decimalPoint();
        const QString atSeparator = text.mid(n - 3, 1);
        if (atSeparator == "." || atSeparator == "," || atSeparator == point)
        {
            const QString zero = locale.zeroDigit();
            if (text.endsWith(zero + zero))
                text.chop(3);
            else if (text.endsWith(zero))
                text.chop(1);
        }
    }
    return text.toStdString();
}

std::string PlainSizeText(std::int64_t size)
{
    return std::to_string(size);
}
