/*
 * Turns describe requests and results into flat byte strings and parses them back, so the program
 * and its helper processes can exchange them over a byte stream. Every integer is four bytes,
 * least significant first, and every text is its four-byte length followed by its bytes. Each
 * Encode function and its Decode function go through the same fields in the same order, so a
 * change to one must be mirrored in the other. Frame puts a payload's length in front of it, and
 * PeekLength reads that length back, so a reader knows how many bytes to wait for before decoding.
 */
#include "describers/TalDescribeWire.h"

namespace TalDescribeWire
{

namespace
{
// The low byte goes first: 0x01020304 appends the bytes 04 03 02 01.
void PutU32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// The length goes first so that a reader can check it against the bytes that remain before
// copying. The text may hold any bytes, including zeros.
void PutText(std::string& out, const std::string& text)
{
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads fields in order from a payload that the caller keeps alive, since only a reference is
// held. Each read checks the remaining size first and leaves the position unchanged when it fails.
class Reader
{
  public:
    explicit Reader(const std::string& data) : _m_Data(data) {}

    bool U32(std::uint32_t& value)
    {
        // The check compares against the bytes remaining, which is well defined because _m_At
        // never passes the end.
        if (_m_Data.size() - _m_At < 4)
            return false;
        value = 0;
        // Works from the highest-addressed byte down, which undoes PutU32's order.
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(_m_Data[_m_At + i]);
        _m_At += 4;
        return true;
    }

    bool I32(std::int32_t& value)
    {
        std::uint32_t raw = 0;
        if (!U32(raw))
            return false;
        // A negative value such as ThumbnailFormat -1 travels as 0xFFFFFFFF and comes back as -1
        // through this conversion.
        value = static_cast<std::int32_t>(raw);
        return true;
    }

    bool Text(std::string& text)
    {
        std::uint32_t size = 0;
        // A declared length larger than what remains fails here, before any bytes are copied.
        if (!U32(size) || _m_Data.size() - _m_At < size)
            return false;
        text.assign(_m_Data, _m_At, size);
        _m_At += size;
        return true;
    }

    // Both decoders require this, so any trailing bytes make a message malformed.
    bool AtEnd() const { return _m_At == _m_Data.size(); }

  private:
    const std::string& _m_Data;
    std::size_t _m_At = 0;
};
} // namespace

// The field order is kind, thumbnail size, frame count, then file name, which is the order
// DecodeRequest reads.
std::string EncodeRequest(const TalDescribeRequest& request)
{
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(request.RequestKind));
    PutU32(out, static_cast<std::uint32_t>(request.ThumbnailPixelSize));
    PutU32(out, static_cast<std::uint32_t>(request.FrameCount));
    PutText(out, request.FileName);
    return out;
}

// The kind is not checked against the listed enum values. What an unknown kind gets is left to
// whoever handles the request.
std::optional<TalDescribeRequest> DecodeRequest(const std::string& payload)
{
    Reader reader(payload);
    TalDescribeRequest request;
    std::uint32_t kind = 0;
    if (!reader.U32(kind) || !reader.I32(request.ThumbnailPixelSize) ||
        !reader.I32(request.FrameCount) || !reader.Text(request.FileName) || !reader.AtEnd())
        return std::nullopt;
    request.RequestKind = static_cast<TalDescribeRequest::Kind>(kind);
    return request;
}

std::string EncodeResult(const TalDescribeResult& result)
{
    std::string out;
    // Two flags share one word: bit 0 is Described and bit 1 is Partial. For example, a described
    // partial listing is sent as 3.
    PutU32(out, (result.Described ? 1 : 0) | (result.Partial ? 2 : 0));
    PutText(out, result.Text);
    PutU32(out, static_cast<std::uint32_t>(result.ThumbnailFormat));
    PutText(out, result.Thumbnail);
    PutU32(out, static_cast<std::uint32_t>(result.Frames.size()));
    for (const std::string& frame : result.Frames)
        PutText(out, frame);
    PutText(out, result.Listing);
    return out;
}

std::optional<TalDescribeResult> DecodeResult(const std::string& payload)
{
    Reader reader(payload);
    TalDescribeResult result;
    std::uint32_t described = 0;
    std::uint32_t frames = 0;
    if (!reader.U32(described) || !reader.Text(result.Text) ||
        !reader.I32(result.ThumbnailFormat) || !reader.Text(result.Thumbnail) ||
        !reader.U32(frames))
        return std::nullopt;
    // Each frame takes at least its four length bytes: a count beyond that is a lie.
    if (frames > payload.size() / 4)
        return std::nullopt;
    // The bound is set before this allocation, so a forged count cannot demand a huge vector. For
    // example, a 100-byte payload allows at most 25 frames.
    result.Frames.resize(frames);
    for (std::string& frame : result.Frames)
        if (!reader.Text(frame))
            return std::nullopt;
    if (!reader.Text(result.Listing) || !reader.AtEnd())
        return std::nullopt;
    // The flags are applied only after every field has been read and the end has been reached.
    result.Described = (described & 1) != 0;
    result.Partial = (described & 2) != 0;
    return result;
}

// The result is four bytes longer than the payload: a 10-byte payload gives 0A 00 00 00 followed
// by the payload.
std::string Frame(const std::string& payload)
{
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    return out + payload;
}

// The caller must already hold at least four bytes. Only those four are read, in the same
// low-byte-first order that PutU32 writes.
std::uint32_t PeekLength(const std::string& buffer)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(buffer[i]);
    return value;
}

} // namespace TalDescribeWire
