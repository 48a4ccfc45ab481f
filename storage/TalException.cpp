/*
 * Copies the message into the fixed buffer, cut at MaxLength characters and always ended by a zero
 * byte; a null message leaves the buffer empty.
 */
#include "storage/TalException.h"

#include <cstring>

TalException::TalException(const char* message) noexcept
{
    _m_Message[0] = '\0';
    if (message == nullptr)
        return;
    std::size_t length = std::strlen(message);
    if (length > MaxLength)
        length = MaxLength;
    std::memcpy(_m_Message, message, length);
    _m_Message[length] = '\0';
}

TalException::TalException(const std::string& message) noexcept : TalException(message.c_str()) {}
