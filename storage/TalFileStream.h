#pragma once

#include "storage/TalStream.h"

#include <memory>
#include <string>

// A stream over an open file descriptor, open from construction to destruction.
// access: 0 read, 1 write, other read and write. share: accepted for callers
// that pass it; files are never locked. creation: 0 create or truncate,
// 1 create new only, 2 open or create without truncating, 3 open existing,
// other truncate existing. Only regular files are opened: a folder, a pipe or
// a device is refused, so a reader never blocks on one.
// A deleteOnClose stream removes its file when destroyed (a temporary cache).
class TalFileStream : public TalStream
{
  public:
    TalFileStream(const char* fileName, bool deleteOnClose, int access, int share, int creation);
    // An existing file opened for reading, as the describers and archive readers
    // open their input; null when it cannot be opened (their Open then says false).
    static std::unique_ptr<TalFileStream> OpenForReading(const char* fileName);
    // Throws when the temporary file cannot be deleted, unless the stream is
    // being destroyed while another exception unwinds the stack. Owners that
    // want to see the error delete the stream themselves: std::unique_ptr's
    // noexcept destructor would end the program instead.
    ~TalFileStream() noexcept(false) override;

    std::int64_t GetPosition() override;
    void SetPosition(std::int64_t position) override;
    std::int64_t GetSize() override;
    void SetSize(std::int64_t size) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int64_t Seek(int origin, std::int64_t offset) override;
    bool Eof() override;

  private:
    // The end of the file and the current position, which is kept.
    std::int64_t EndKeepingPosition(std::int64_t& current, const char* currentError,
                                    const char* endError, const char* restoreError);

    int _m_Handle = -1;
    bool _m_DeleteOnClose = false;
    std::string _m_FileName;
    int _m_UncaughtAtCreation = 0;
};
