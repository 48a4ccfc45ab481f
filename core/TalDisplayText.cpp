/*
 * Decodes catalog bytes for display. Pure ASCII goes straight through Latin-1, and other bytes are
 * tried as UTF-8, falling back to Latin-1 on any decoding error.
 */
#include "core/TalDisplayText.h"

#include <QStringDecoder>
#include <cstring>

namespace
{
bool IsAscii(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

QString Decode(const char* bytes, std::size_t size)
{
    const auto length = static_cast<qsizetype>(size);
    if (IsAscii(bytes, size))
        return QString::fromLatin1(bytes, length);
    // Stateless, so a sequence cut off at the end counts as an error instead of being held back
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes, length));
    if (utf8.hasError())
        return QString::fromLatin1(bytes, length);
    return text;
}
} // namespace

QString DisplayText(const std::string& bytes)
{
    return Decode(bytes.data(), bytes.size());
}

QString DisplayText(const char* bytes)
{
    return bytes != nullptr ? Decode(bytes, std::strlen(bytes)) : QString();
}

QString DisplayMemoText(const std::string& bytes)
{
    QString text = DisplayText(bytes);
    // CR LF is replaced before a lone CR so that it becomes one line feed, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
