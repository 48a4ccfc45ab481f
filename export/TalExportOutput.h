#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TalStream;

// A buffer in front of an output stream, so that the many small pieces of a
// row do not each cost a system call. A failing write raises the stream's
// TalException once; the output then drops everything after it, so the
// caller's final Flush does not report the same failure again.
class TalExportOutput
{
  public:
    static constexpr std::size_t BufferSize = 64 * 1024;

    explicit TalExportOutput(TalStream* stream) : _m_Stream(stream) {}
    TalExportOutput(const TalExportOutput&) = delete;
    TalExportOutput& operator=(const TalExportOutput&) = delete;

    void Write(std::string_view text)
    {
        _m_Buffer.append(text);
        if (_m_Buffer.size() >= BufferSize)
            Flush();
    }
    TalExportOutput& operator<<(std::string_view text)
    {
        Write(text);
        return *this;
    }
    void Flush();
    // After a failure that has been shown: what was written before it stays in
    // the file, and a second failure says nothing new.
    void FlushAfterFailure() noexcept;

  private:
    TalStream* _m_Stream;
    std::string _m_Buffer;
    bool _m_Failed = false;
};
