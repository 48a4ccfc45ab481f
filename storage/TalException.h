#pragma once

#include <exception>
#include <string>

// The one error type of our own classes. The text is kept in a fixed buffer
// and cut at 1023 characters, so copying an exception never allocates.
// Messages read "[Class::Operation] text".
class TalException : public std::exception
{
  public:
    static constexpr std::size_t MaxLength = 1023;

    explicit TalException(const char* message) noexcept;
    explicit TalException(const std::string& message) noexcept;

    const char* what() const noexcept override { return _m_Message; }
    const char* GetMessage() const noexcept { return _m_Message; }

  private:
    char _m_Message[MaxLength + 1];
};
