/*
 * Decodes the beginning of one PDF stream. Decode bounds the data by /Length when it fits the file
 * and reads it through a TalPdfStreamWindow into a TalPdfStreamSink that reports when it holds
 * enough bytes. FlateDecode data is inflated by TalZlib on the way. A PNG or TIFF predictor from
 * /DecodeParms is then undone in place. Damaged compressed data gives false, while read failures
 * of the window rethrow.
 */
#include "describers/TalPdfStreamData.h"

#include "describers/TalPdfDictionary.h"
#include "describers/TalPdfStreamSink.h"
#include "describers/TalPdfStreamWindow.h"
#include "storage/TalException.h"
#include "storage/TalZlib.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace TALPDFSTREAMDATA
{

using TALPDFDICTIONARY::TalPdfDictionary;
using TALPDFSTREAMSINK::TalPdfStreamSink;
using TALPDFSTREAMWINDOW::TalPdfStreamWindow;

namespace
{

// Bounds that no real stream of the kinds we read comes near.
constexpr std::int64_t MaxColumns = 1 << 20;
constexpr std::int64_t MaxColors = 32;

// The defaults mean no prediction, so a stream without /DecodeParms keeps its bytes as read.
struct Predictor
{
    std::int64_t kind = 1; // 1 none, 2 TIFF, 10 to 15 PNG
    std::size_t rowBytes = 0;
    std::size_t pixelBytes = 1;
};

bool ReadPredictor(const std::string& dictionary, Predictor& predictor)
{
    const std::string parameters = TalPdfDictionary::Dictionary(dictionary, "/DecodeParms");
    if (parameters.empty())
        return true;
    const auto value = [&](const char* key, std::int64_t absent)
    {
        // A negative result from Integer is replaced by the key's default.
        const std::int64_t v = TalPdfDictionary::Integer(parameters, key);
        return v < 0 ? absent : v;
    };
    predictor.kind = value("/Predictor", 1);
    const std::int64_t columns = value("/Columns", 1);
    const std::int64_t colors = value("/Colors", 1);
    const std::int64_t bits = value("/BitsPerComponent", 8);
    if (predictor.kind == 1)
        return true;
    if (columns < 1 || columns > MaxColumns || colors < 1 || colors > MaxColors ||
        (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16))
        return false;
    // The row length rounds up to whole bytes: 5 columns of 1 colour at 4 bits make 20 bits, so 3
    // bytes. pixelBytes is at least 1, so samples smaller than a byte predict from the previous
    // byte.
    predictor.rowBytes = static_cast<std::size_t>((columns * colors * bits + 7) / 8);
    predictor.pixelBytes = static_cast<std::size_t>(std::max<std::int64_t>(1, colors * bits / 8));
    // TIFF prediction is read for whole bytes only.
    return (predictor.kind == 2 && bits == 8) || (predictor.kind >= 10 && predictor.kind <= 15);
}

unsigned char Paeth(int left, int up, int upLeft)
{
    // Picks the neighbour closest to left + up - upLeft; ties favour left, then up.
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return static_cast<unsigned char>(left);
    return static_cast<unsigned char>(toUp <= toUpLeft ? up : upLeft);
}

// Each row of PNG data starts with its own filter type; rows cut short at
// the end are dropped.
bool UndoPng(std::string& data, const Predictor& predictor)
{
    // Each encoded row is a filter-type byte followed by rowBytes bytes.
    const std::size_t stride = predictor.rowBytes + 1;
    const std::size_t rows = data.size() / stride;
    std::string out(rows * predictor.rowBytes, '\0');
    std::string zero(predictor.rowBytes, '\0');
    for (std::size_t r = 0; r < rows; ++r)
    {
        const auto* in = reinterpret_cast<const unsigned char*>(data.data() + r * stride);
        auto* row = reinterpret_cast<unsigned char*>(out.data() + r * predictor.rowBytes);
        // The row above the first is all zeros. up points into out, so predictions use bytes that
        // are already decoded.
        const auto* up = reinterpret_cast<const unsigned char*>(
            r == 0 ? zero.data() : out.data() + (r - 1) * predictor.rowBytes);
        const unsigned char type = in[0];
        for (std::size_t i = 0; i < predictor.rowBytes; ++i)
        {
            const int left = i >= predictor.pixelBytes ? row[i - predictor.pixelBytes] : 0;
            const int upLeft = i >= predictor.pixelBytes ? up[i - predictor.pixelBytes] : 0;
            int add = 0;
            switch (type)
            {
            case 0:
                break;
            case 1:
                add = left;
                break;
            case 2:
                add = up[i];
                break;
            case 3:
                add = (left + up[i]) / 2;
                break;
            case 4:
                add = Paeth(left, up[i], upLeft);
                break;
            // An unknown filter type fails the whole stream.
            default:
                return false;
            }
            // The sum wraps modulo 256.
            row[i] = static_cast<unsigned char>(in[1 + i] + add);
        }
    }
    data.swap(out);
    return true;
}

void UndoTiff(std::string& data, const Predictor& predictor)
{
    // Each byte past its row's first pixel adds the byte one pixel earlier. That byte is already
    // restored because i rises. rowBytes is at least 1 here, since ReadPredictor requires at least
    // one column.
    for (std::size_t i = 0; i < data.size(); ++i)
        if (i % predictor.rowBytes >= predictor.pixelBytes)
            data[i] = static_cast<char>(data[i] + data[i - predictor.pixelBytes]);
}

int StopWhenFull(TalZlib*, void* sink)
{
    // Returns 1 once the sink holds the wanted bytes, so TalZlib can stop inflating there.
    return static_cast<TalPdfStreamSink*>(sink)->Full() ? 1 : 0;
}

} // namespace

bool TalPdfStreamData::Decode(TalStream& file, std::int64_t fileSize, const std::string& dictionary,
                              std::int64_t dataStart, std::size_t wanted, std::string& data)
{
    data.clear();
    // A start before the file or past its end gives false.
    if (dataStart < 0 || dataStart > fileSize)
        return false;
    const std::vector<std::string> filters = TalPdfDictionary::Names(dictionary, "/Filter");
    // Only a single filter is decoded: FlateDecode or its short name /Fl. Chains of filters are
    // refused.
    const bool flate = filters.size() == 1 && (filters[0] == "/FlateDecode" || filters[0] == "/Fl");
    if (!filters.empty() && !flate)
        return false;
    // Predictors belong to the filter: unfiltered data has none.
    Predictor predictor;
    if (flate && !ReadPredictor(dictionary, predictor))
        return false;

    std::int64_t dataEnd = fileSize;
    const std::int64_t length = TalPdfDictionary::Integer(dictionary, "/Length");
    // A /Length running past the file is ignored; the data may then run to the file's end, and the
    // compressed data's own end stops it.
    if (length >= 0 && length <= fileSize - dataStart)
        dataEnd = dataStart + length;

    std::size_t rawWanted = wanted;
    // PNG rows carry one extra byte, so whole raw rows are requested. Wanting 10 bytes of 4-byte
    // rows asks for (10 / 4 + 1) * 5 = 15 raw bytes, three rows.
    if (predictor.kind >= 10)
        rawWanted = (wanted / predictor.rowBytes + 1) * (predictor.rowBytes + 1);

    TalPdfStreamWindow window(file, dataStart, dataEnd);
    TalPdfStreamSink sink(rawWanted);
    if (flate)
    {
        try
        {
            TalZlib zlib;
            zlib.DecompressStream(&window, &sink, &StopWhenFull, &sink);
        }
        catch (const TalException&)
        {
            // A failure to read the file rethrows; any other error is taken as damaged data.
            if (window.Failed())
                throw;
            return false; // damaged data: nothing of this stream is used
        }
    }
    else
    {
        char buffer[TalPdfStreamWindow::ChunkSize];
        // Unfiltered data is copied a chunk at a time until the sink is full or the window gives
        // nothing more.
        for (std::int32_t got = 0; !sink.Full() && (got = window.Read(buffer, sizeof buffer)) > 0;)
            sink.Write(buffer, got);
    }
    data.swap(sink.Data());

    if (predictor.kind >= 10 && !UndoPng(data, predictor))
    {
        data.clear();
        return false;
    }
    if (predictor.kind == 2)
        UndoTiff(data, predictor);
    // Decoding can yield more than wanted, such as the rest of a whole row, so the result is cut
    // to wanted bytes.
    if (data.size() > wanted)
        data.resize(wanted);
    return true;
}

} // namespace TALPDFSTREAMDATA
