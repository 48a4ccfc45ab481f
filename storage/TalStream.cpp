#include "storage/TalStream.h"

#include "storage/TalException.h"

#include <algorithm>
#include <memory>
#include <new>

void TalStream::SaveToStream(TalStream* destination)
{
    if (destination == nullptr)
        throw TalException("[TalStream::SaveToStream] Destination stream is null!");

    SetPosition(0);
    std::int64_t remaining = GetSize();
    if (remaining <= 0)
        return;

    const std::int32_t chunk =
        static_cast<std::int32_t>(std::min<std::int64_t>(remaining, CopyChunkSize));
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[chunk]);
    if (!buffer)
        throw TalException("[TalStream::SaveToStream] Can't allocate buffer!");

    while (remaining > 0)
    {
        const std::int32_t wanted =
            static_cast<std::int32_t>(std::min<std::int64_t>(chunk, remaining));
        // Only what was really read is passed on: a source that ends early
        // (a file shrunk by someone else) must not spread stale buffer bytes.
        const std::int32_t got = Read(buffer.get(), wanted);
        if (got <= 0)
            break;
        destination->Write(buffer.get(), got);
        remaining -= got;
    }
}

void TalStream::Clear()
{
    SetSize(0);
}
