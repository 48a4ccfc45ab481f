// 200 MB of description-like text through TalZlib (memory stream to memory
// stream, 256 KiB chunks) against zlib's own one-call compress2/uncompress on
// the same bytes, in one process. The wrapper should stay within 5% of the bare
// library. Decompression is measured twice: into a growing memory stream (what
// callers do) and into one reserved up front (like for like). Run:
//   bench_zlib --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// and compare the cpu columns (the real-time column also counts other load).
#include "storage/TalMemoryStream.h"
#include "storage/TalZlib.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{

constexpr std::size_t DataSize = 200u * 1024 * 1024;

// Words, sizes and dates such as the import writes into descriptions: it
// compresses about as well as real ones (three to four times).
const std::string& SampleText()
{
    static const std::string text = []
    {
        static const char* const words[] = {
            "Width", "Height", "Format", "JPEG",    "Bit depth", "Duration", "Audio",
            "Video", "Codec",  "stereo", "Title",   "Author",    "Created",  "Modified",
            "kbps",  "frames", "pixels", "Version", "Company",   "Product",  "the",
            "and",   "of",     "file",   "archive", "comment",   "ms",       "MB"};
        std::string out;
        out.reserve(DataSize);
        std::uint32_t state = 12345;
        while (out.size() < DataSize)
        {
            state = state * 1664525u + 1013904223u;
            out += words[(state >> 8) % (sizeof(words) / sizeof(words[0]))];
            out += (state >> 20) % 7 == 0 ? ": " : " ";
            if ((state >> 24) % 5 == 0)
                out += std::to_string((state >> 4) % 100000);
            if ((state >> 16) % 11 == 0)
                out += "\r\n";
        }
        out.resize(DataSize);
        return out;
    }();
    return text;
}

std::unique_ptr<TalMemoryStream> StreamOf(const char* data, std::size_t size)
{
    auto stream = std::make_unique<TalMemoryStream>();
    for (std::size_t at = 0; at < size; at += 1u << 30)
        stream->Write(data + at,
                      static_cast<std::int32_t>(std::min<std::size_t>(size - at, 1u << 30)));
    stream->SetPosition(0);
    return stream;
}

const std::string& Compressed()
{
    static const std::string packed = []
    {
        const std::string& text = SampleText();
        std::string out(compressBound(text.size()), '\0');
        uLongf length = out.size();
        compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
        out.resize(length);
        return out;
    }();
    return packed;
}

void WrapperCompress(benchmark::State& state)
{
    const std::string& text = SampleText();
    auto input = StreamOf(text.data(), text.size());
    std::int64_t produced = 0;
    for (auto _ : state)
    {
        input->SetPosition(0);
        TalMemoryStream output;
        TalZlib zlib;
        zlib.CompressStream(input.get(), &output);
        produced = output.GetSize();
        benchmark::DoNotOptimize(output.GetMemory());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["output"] = static_cast<double>(produced);
}

void ZlibCompress2(benchmark::State& state)
{
    const std::string& text = SampleText();
    uLongf produced = 0;
    for (auto _ : state)
    {
        // Allocated inside the timing, as the wrapper's output stream is.
        std::unique_ptr<Bytef[]> out(new Bytef[compressBound(text.size())]);
        produced = compressBound(text.size());
        compress2(out.get(), &produced, reinterpret_cast<const Bytef*>(text.data()), text.size(),
                  9);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["output"] = static_cast<double>(produced);
}

void WrapperDecompress(benchmark::State& state)
{
    const std::string& packed = Compressed();
    auto input = StreamOf(packed.data(), packed.size());
    for (auto _ : state)
    {
        input->SetPosition(0);
        TalMemoryStream output;
        TalZlib zlib;
        zlib.DecompressStream(input.get(), &output);
        if (static_cast<std::size_t>(output.GetSize()) != DataSize)
            state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(output.GetMemory());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DataSize));
}

// The same, into an output stream whose block is reserved up front (SetSize
// reserves without growing the size), as the bare loop's buffer is: this
// isolates the wrapper from the memory stream's linear 8 KiB growth.
void WrapperDecompressReserved(benchmark::State& state)
{
    const std::string& packed = Compressed();
    auto input = StreamOf(packed.data(), packed.size());
    for (auto _ : state)
    {
        input->SetPosition(0);
        TalMemoryStream output;
        output.SetSize(DataSize);
        TalZlib zlib;
        zlib.DecompressStream(input.get(), &output);
        if (static_cast<std::size_t>(output.GetSize()) != DataSize)
            state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(output.GetMemory());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DataSize));
}

void ZlibUncompress(benchmark::State& state)
{
    const std::string& packed = Compressed();
    for (auto _ : state)
    {
        std::unique_ptr<Bytef[]> out(new Bytef[DataSize]);
        uLongf length = DataSize;
        if (uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(packed.data()),
                       packed.size()) != Z_OK ||
            length != DataSize)
            state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DataSize));
}

} // namespace

BENCHMARK(WrapperCompress)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ZlibCompress2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WrapperDecompress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WrapperDecompressReserved)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
