/*
 * Builds a text description of a media file by querying the MediaInfo library, which the
 * constructor loads with dlopen and whose narrow functions it binds by name, and hands out evenly
 * spaced video frames read through TalVideoFrameReader. Open closes any earlier file, keeps the
 * file name and asks the library to open the file. GetDescription then writes the general lines
 * and one section per stream kind into _m_Description, using the tables below. OpenAviFrames works
 * from the file name Open kept and fixes a step from the video stream's start and length;
 * GetAviFrame reads frame k at (k + 1) steps into a reused buffer.
 */
#include "describers/TalMediaInfo.h"

#include "describers/TalVideoFrameReader.h"
#include "storage/TalException.h"
#include "storage/TalMemoryStream.h"

#include <dlfcn.h>

namespace TALMEDIAINFO
{

namespace
{
// General is the stream kind used for whole-file parameters, always with stream 0; InfoText and
// SearchByName fill the last two arguments of every Get call.
constexpr int General = 0;
constexpr int InfoText = 1;
constexpr int SearchByName = 0;

// Fixed lines are written even when the library returns nothing, so the description always shows
// them; Field lines are dropped when their value is empty.
enum class Line
{
    Fixed,
    Field
};

struct LineSpec
{
    Line line;
    const char* label;
    const char* parameter;
};

// One section of the description. kind is passed to Get as the stream kind, countParameter is read
// from the general stream to learn how many such streams exist, and lines lists what is written
// for each stream.
struct StreamKind
{
    int kind;
    const char* heading;
    const char* countParameter;
    const char* idParameter;
    const LineSpec* lines;
    std::size_t lineCount;
};

const LineSpec GeneralLines[] = {
    {Line::Fixed, "Format: ", "Format"},
    {Line::Field, "Format info: ", "Format/Info"},
    {Line::Fixed, "File size: ", "FileSize/String4"},
    {Line::Field, "Duration: ", "Duration/String1"},
    {Line::Field, "Overall bit rate mode: ", "OverallBitRate_Mode/String"},
    {Line::Field, "Overall bit rate: ", "OverallBitRate/String"},
    {Line::Field, "Video streams: ", "VideoCount"},
    {Line::Field, "Audio streams: ", "AudioCount"},
    {Line::Field, "Text streams: ", "TextCount"},
    {Line::Field, "Chapters streams: ", "ChaptersCount"},
    {Line::Field, "Image streams: ", "ImageCount"},
    {Line::Field, "Menu streams: ", "MenuCount"},
    {Line::Field, "Title: ", "Title"},
    {Line::Field, "Movie: ", "Movie"},
    {Line::Field, "Album: ", "Album"},
    {Line::Field, "Part: ", "Part"},
    {Line::Field, "Track: ", "Track"},
    {Line::Field, "Performer: ", "Performer"},
    {Line::Field, "Accompaniment: ", "Accompaniment"},
    {Line::Field, "Composer: ", "Composer"},
    {Line::Field, "Genre: ", "Genre"},
    {Line::Field, "Released date: ", "Released_Date"},
    {Line::Field, "Recorded date: ", "Recorded_Date"},
    {Line::Field, "Encoded date: ", "Encoded_Date"},
    {Line::Field, "Comment: ", "Comment"},
};

const LineSpec VideoLines[] = {
    {Line::Field, "Menu ID: ", "MenuID/String"},
    {Line::Fixed, "Format: ", "Format"},
    {Line::Field, "Format info: ", "Format/Info"},
    {Line::Field, "Format version: ", "Format_Version"},
    {Line::Field, "Format settings: ", "Format_Settings"},
    {Line::Field, "Codec: ", "CodecID"},
    {Line::Field, "Codec info: ", "CodecID/Info"},
    {Line::Field, "Duration: ", "Duration/String1"},
    {Line::Field, "Bit rate mode: ", "BitRate_Mode/String"},
    {Line::Field, "Bit rate: ", "BitRate/String"},
    {Line::Field, "Width: ", "Width/String"},
    {Line::Field, "Height: ", "Height/String"},
    {Line::Field, "Pixel aspect ratio: ", "PixelAspectRatio/String"},
    {Line::Field, "Display aspect ratio: ", "DisplayAspectRatio/String"},
    {Line::Field, "Frame rate mode: ", "FrameRate_Mode"},
    {Line::Field, "Frame rate: ", "FrameRate/String"},
    {Line::Field, "Frame count: ", "FrameCount"},
    {Line::Field, "Standard: ", "Standard"},
    {Line::Field, "Resolution: ", "Resolution/String"},
    {Line::Field, "Bits/(Pixel*Frame): ", "Bits-(Pixel*Frame)"},
    {Line::Field, "Delay: ", "Delay/String1"},
    {Line::Field, "Stream size: ", "StreamSize/String4"},
    {Line::Field, "Alignment: ", "Alignment/String"},
    {Line::Field, "Title: ", "Title"},
    {Line::Field, "Encoded application: ", "Encoded_Application"},
    {Line::Field, "Encoded library: ", "Encoded_Library/String"},
    {Line::Field, "Language: ", "Language/String"},
};

const LineSpec AudioLines[] = {
    {Line::Field, "Menu ID: ", "MenuID/String"},
    {Line::Field, "Format: ", "Format"},
    {Line::Field, "Format info: ", "Format/Info"},
    {Line::Field, "Format version: ", "Format_Version"},
    {Line::Field, "Format settings: ", "Format_Settings"},
    {Line::Field, "Codec: ", "CodecID"},
    {Line::Field, "Codec info: ", "CodecID/Info"},
    {Line::Field, "Duration: ", "Duration/String1"},
    {Line::Field, "Bit rate mode: ", "BitRate_Mode/String"},
    {Line::Field, "Bit rate: ", "BitRate/String"},
    {Line::Field, "Channel(s): ", "Channel(s)/String"},
    {Line::Field, "Sampling rate: ", "SamplingRate/String"},
    {Line::Field, "Resolution: ", "Resolution/String"},
    {Line::Field, "Delay: ", "Delay/String1"},
    {Line::Field, "Video delay: ", "Video_Delay/String1"},
    {Line::Field, "Stream size: ", "StreamSize/String4"},
    {Line::Field, "Alignment: ", "Alignment/String"},
    {Line::Field, "Interleave video frames: ", "Interleave_VideoFrames"},
    {Line::Field, "Interleave duration: ", "Interleave_Duration/String"},
    {Line::Field, "Interleave preload: ", "Interleave_Preload/String"},
    {Line::Field, "Title: ", "Title"},
    {Line::Field, "Encoded library: ", "Encoded_Library/String"},
    {Line::Field, "Language: ", "Language/String"},
};

const LineSpec TextLines[] = {
    {Line::Field, "Menu ID: ", "MenuID/String"},
    {Line::Field, "Format: ", "Format"},
    {Line::Field, "Format info: ", "Format/Info"},
    {Line::Field, "Codec: ", "CodecID"},
    {Line::Field, "Codec info: ", "CodecID/Info"},
    {Line::Field, "Duration: ", "Duration/String1"},
    {Line::Field, "Bit rate mode: ", "BitRate_Mode/String"},
    {Line::Field, "Bit rate: ", "BitRate/String"},
    {Line::Field, "Width: ", "Width/String"},
    {Line::Field, "Height: ", "Height/String"},
    {Line::Field, "Resolution: ", "Resolution/String"},
    {Line::Field, "Delay: ", "Delay/String1"},
    {Line::Field, "Video delay: ", "Video_Delay/String1"},
    {Line::Field, "Stream size: ", "StreamSize/String4"},
    {Line::Field, "Title: ", "Title"},
    {Line::Field, "Encoded library: ", "Encoded_Library/String"},
    {Line::Field, "Language: ", "Language/String"},
};

const LineSpec ChaptersLines[] = {
    {Line::Field, "Format: ", "Format"},
    {Line::Field, "Format info: ", "Format/Info"},
    {Line::Field, "Total chapters count: ", "Total"},
    {Line::Field, "Title: ", "Title"},
    {Line::Field, "Language: ", "Language/String"},
};

const LineSpec ImageLines[] = {
    {Line::Field, "Format: ", "Format"},
    {Line::Field, "Format info: ", "Format/Info"},
    {Line::Field, "Codec: ", "CodecID"},
    {Line::Field, "Codec info: ", "CodecID/Info"},
    {Line::Field, "Width: ", "Width/String"},
    {Line::Field, "Height: ", "Height/String"},
    {Line::Field, "Resolution: ", "Resolution/String"},
    {Line::Field, "Stream size: ", "StreamSize/String4"},
    {Line::Field, "Title: ", "Title"},
    {Line::Field, "Encoded library: ", "Encoded_Library/String"},
    {Line::Field, "Language: ", "Language/String"},
};

const LineSpec MenuLines[] = {
    {Line::Field, "Menu ID: ", "MenuID/String"},
    {Line::Field, "Format: ", "Format"},
    {Line::Field, "Format info: ", "Format/Info"},
    {Line::Field, "List: ", "List/String"},
    {Line::Field, "Title: ", "Title"},
    {Line::Field, "Encoded library: ", "Encoded_Library/String"},
    {Line::Field, "Language: ", "Language/String"},
};

// Gives the element count of a LineSpec array at compile time, so each StreamKinds row stays in
// step with its table.
template <std::size_t N> constexpr std::size_t Count(const LineSpec (&)[N])
{
    return N;
}

// Sections are written in this order.
const StreamKind StreamKinds[] = {
    {1, "Video", "VideoCount", "ID/String", VideoLines, Count(VideoLines)},
    {2, "Audio", "AudioCount", "ID/String", AudioLines, Count(AudioLines)},
    {3, "Text", "TextCount", "ID/String", TextLines, Count(TextLines)},
    {4, "Chapters", "ChaptersCount", "ID/String", ChaptersLines, Count(ChaptersLines)},
    {5, "Image", "ImageCount", "ID", ImageLines, Count(ImageLines)},
    {6, "Menu", "MenuCount", "ID/String", MenuLines, Count(MenuLines)},
};

// An optional "-" and the leading digits; anything else ends the number.
std::int32_t LeadingNumber(const std::string& text)
{
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++at;
    // Digits build up in unsigned arithmetic and the sign is applied as 0u - value, so a very long
    // number wraps modulo 2^32 instead of overflowing a signed value. For example, "12 streams"
    // gives 12, "-3" gives -3, and "" or "n/a" give 0.
    std::uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// Writes label, value and a line break, then prefix, which indents the line that comes next; after
// the last line of a section the prefix is therefore already written. With prefix "    " this
// gives "Format: AVC\n    ".
void AddLine(std::string& text, Line line, const char* label, const std::string& value,
             const char* prefix)
{
    if (line == Line::Field && value.empty())
        return;
    text += label;
    text += value;
    text += "\n";
    text += prefix;
}

// Tries one symbol and records a miss without stopping, so the constructor can try every name and
// give up once. The cast assumes the symbol has the signature of Function.
template <typename Function>
void LookUp(void* library, const char* name, Function& function, bool& missing)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr)
        missing = true;
}
} // namespace

// RTLD_NOW resolves all of the library's symbols at load time, so a library with unresolved
// dependencies fails here instead of at a later call.
TalMediaInfo::TalMediaInfo(const char* libraryFileName)
{
    const std::string library = libraryFileName != nullptr ? libraryFileName : DefaultLibrary;
    _m_Library = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (_m_Library == nullptr)
        throw TalException("[TalMediaInfo::TalMediaInfo] " + library + " not found");
    bool missing = false;
    LookUp(_m_Library, "MediaInfoA_New", _m_New, missing);
    LookUp(_m_Library, "MediaInfoA_Delete", _m_Delete, missing);
    LookUp(_m_Library, "MediaInfoA_Open", _m_Open, missing);
    LookUp(_m_Library, "MediaInfoA_Option", _m_Option, missing);
    LookUp(_m_Library, "MediaInfoA_Inform", _m_Inform, missing);
    LookUp(_m_Library, "MediaInfoA_Get", _m_Get, missing);
    LookUp(_m_Library, "MediaInfoA_Count_Get", _m_CountGet, missing);
    LookUp(_m_Library, "MediaInfoA_Close", _m_Close, missing);
    // A constructor that throws runs no destructor, so each failure path closes the library itself
    // before raising.
    if (missing)
    {
        dlclose(_m_Library);
        throw TalException("[TalMediaInfo::TalMediaInfo] Could't load library functions");
    }
    _m_MediaHandle = _m_New();
    if (_m_MediaHandle == nullptr)
    {
        dlclose(_m_Library);
        throw TalException("[TalMediaInfo::TalMediaInfo] Failed to init library");
    }
    _m_Option(_m_MediaHandle, "Internet", "No");
}

// The order matters: Close uses the handle and the library's functions, the handle is deleted
// through the library, and dlclose comes last because every function pointer points into the
// library.
TalMediaInfo::~TalMediaInfo()
{
    Close();
    _m_Delete(_m_MediaHandle);
    dlclose(_m_Library);
}

std::string TalMediaInfo::Get(int kind, std::size_t stream, const char* parameter)
{
    // Copied at once: the library reuses one buffer for every answer.
    const char* value = _m_Get(_m_MediaHandle, kind, stream, parameter, InfoText, SearchByName);
    // A null answer becomes an empty string, which AddLine treats as a missing Field and
    // LeadingNumber reads as 0.
    return value != nullptr ? std::string(value) : std::string();
}

// Counts come from the general stream, for example "VideoCount"; a missing or non-numeric answer
// gives 0.
std::int32_t TalMediaInfo::GetCount(const char* parameter)
{
    return LeadingNumber(Get(General, 0, parameter));
}

// Close runs first, so even a failed Open leaves no earlier file, description or frames behind.
// The name is stored before the open is tried and stays stored even when false is returned.
bool TalMediaInfo::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalMediaInfo::Open] File name is null!");
    Close();
    _m_FileName = fileName;
    _m_MediaOpened = _m_Open(_m_MediaHandle, fileName);
    if (_m_MediaOpened == 0)
        return false;
    // A file the library opens but finds no video or audio in gives false, yet it stays open until
    // Close.
    return GetCount("VideoCount") >= 1 || GetCount("AudioCount") >= 1;
}

void TalMediaInfo::Close()
{
    // The library's close is called only after a successful open; _m_MediaOpened holds what the
    // open returned.
    if (_m_MediaOpened != 0)
    {
        _m_Close(_m_MediaHandle);
        _m_MediaOpened = 0;
    }
    _m_FileName.clear();
    _m_Description.clear();
    CloseAviFrames();
}

// index selects a row of StreamKinds, and a kind with no streams adds nothing. Each stream gets a
// "Stream ID" line, filled with "0" when the library has none, followed by its table's lines. With
// two or more streams, each stream begins with a "Stream n" line and its lines are indented by
// eight spaces instead of four.
void TalMediaInfo::AddStreams(int index)
{
    const StreamKind& kind = StreamKinds[index];
    const std::int32_t count = GetCount(kind.countParameter);
    if (count < 1)
        return;
    const char* prefix = count >= 2 ? "        " : "    ";
    _m_Description += "\n";
    _m_Description += kind.heading;
    _m_Description += "\n    ";
    for (std::int32_t s = 0; s < count; ++s)
    {
        const auto stream = static_cast<std::size_t>(s);
        if (count >= 2)
            _m_Description += "Stream " + std::to_string(s) + "\n        ";
        std::string id = Get(kind.kind, stream, kind.idParameter);
        AddLine(_m_Description, Line::Fixed, "Stream ID: ", id.empty() ? "0" : id, prefix);
        for (std::size_t i = 0; i < kind.lineCount; ++i)
        {
            const LineSpec& line = kind.lines[i];
            AddLine(_m_Description, line.line, line.label, Get(kind.kind, stream, line.parameter),
                    prefix);
        }
    }
}

// Rebuilt on every call: the general lines without indentation, then each StreamKinds section in
// table order.
const char* TalMediaInfo::GetDescription()
{
    _m_Description.clear();
    for (const LineSpec& line : GeneralLines)
        AddLine(_m_Description, line.line, line.label, Get(General, 0, line.parameter), "");
    for (int kind = 0; kind < static_cast<int>(std::size(StreamKinds)); ++kind)
        AddStreams(kind);
    return _m_Description.c_str();
}

bool TalMediaInfo::OpenAviFrames(std::int32_t frameCount)
{
    // Starts from a clean state, and every false return below also leaves no reader, buffer or
    // step behind.
    CloseAviFrames();
    // No frames asked for, or a count whose step would divide by zero.
    if (frameCount < 1 || _m_FileName.empty())
        return false;
    _m_FrameReader = std::make_unique<TalVideoFrameReader>();
    if (!_m_FrameReader->Open(_m_FileName.c_str()))
    {
        CloseAviFrames();
        return false;
    }
    _m_StreamStart = _m_FrameReader->GetStreamStart();
    _m_StreamLength = _m_FrameReader->GetStreamLength();
    if (_m_StreamStart < 0 || _m_StreamLength < 0)
    {
        CloseAviFrames();
        return false;
    }
    // The span from stream start to stream length is split into frameCount + 1 equal steps, so no
    // frame falls on the start. For example, start 0, length 1000 and frameCount 4 give step 200,
    // with frames 0 to 3 at 200, 400, 600 and 800. The 64-bit arithmetic keeps length - start and
    // frameCount + 1 from overflowing.
    _m_FrameStep = static_cast<std::int32_t>((std::int64_t{_m_StreamLength} - _m_StreamStart) /
                                             (std::int64_t{frameCount} + 1));
    return true;
}

// size is cleared first so that every null return comes with size 0.
const unsigned char* TalMediaInfo::GetAviFrame(std::int32_t frame, std::uint32_t& size)
{
    size = 0;
    if (_m_FrameReader == nullptr || frame < 0)
        return nullptr;
    // The offset is relative to the stream start. Continuing the example, frame 4 gives 1000, and
    // 0 + 1000 >= 1000 returns null.
    const std::int64_t offset = (std::int64_t{frame} + 1) * _m_FrameStep;
    if (_m_StreamStart + offset >= _m_StreamLength)
        return nullptr;
    // Made on first use and kept across calls; the same buffer receives every frame that is read.
    if (_m_FrameBuffer == nullptr)
        _m_FrameBuffer = std::make_unique<TalMemoryStream>();
    if (!_m_FrameReader->ReadFrame(static_cast<std::int32_t>(offset), *_m_FrameBuffer))
        return nullptr;
    size = static_cast<std::uint32_t>(_m_FrameBuffer->GetSize());
    return static_cast<const unsigned char*>(_m_FrameBuffer->GetMemory());
}

// With the reader gone, GetAviFrame returns null until OpenAviFrames succeeds again.
void TalMediaInfo::CloseAviFrames()
{
    _m_FrameReader.reset();
    _m_FrameBuffer.reset();
    _m_StreamStart = 0;
    _m_StreamLength = 0;
    _m_FrameStep = 0;
}

} // namespace TALMEDIAINFO
