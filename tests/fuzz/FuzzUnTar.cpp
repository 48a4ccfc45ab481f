/*
 * Turns one fuzzed input into a tar file of one of eleven kinds, opens it with TalUnTar and passes
 * its listing to CheckListing. In forms 1, 2, 5, 6 and 7 the library here compresses the archive,
 * so the decoders see well-formed streams around fuzzed tar content. Forms 3, 4, 8, 9 and 10 write
 * the raw bytes under a compressed name, so they reach whatever the reader does for that name
 * unencoded. Only form 1 uses the shift. A TalException is taken as a refusal.
 */
#include "archives/TalUnTar.h"
#include "storage/TalException.h"
#include "tests/fuzz/FuzzArchiveFile.h"

#include <bzlib.h>
#include <lz4frame.h>
#include <lzma.h>
#include <vector>
#include <zlib.h>
#include <zstd.h>

namespace
{

// A gzip stream of stored blocks: the compressed size stays that of the
// data, so a padding in front puts the end of the decompressor's first
// 256 KiB input chunk anywhere inside the fuzzed archive.
std::string GzipStored(const std::string& data)
{
    z_stream z{};
    // Level 0 gives stored blocks only; window bits 31 (15 plus 16) ask zlib for a gzip wrapper
    // instead of a zlib one.
    deflateInit2(&z, 0, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Trims the buffer to what the single Z_FINISH call wrote.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Bzip2(const std::string& data)
{
    // Room for the input plus 1% plus 700 bytes, above the growth bzip2 can add.
    std::vector<char> out(data.size() + data.size() / 100 + 700);
    unsigned length = static_cast<unsigned>(out.size());
    // Block size 1 (100k), verbosity 0, work factor 0; length is the buffer size on entry and the
    // bytes written on return.
    BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(data.data()),
                             static_cast<unsigned>(data.size()), 1, 0, 0);
    return std::string(out.data(), length);
}

std::string Xz(const std::string& data)
{
    std::string out(lzma_stream_buffer_bound(data.size()), '\0');
    std::size_t length = 0;
    // Preset 0, the fastest; the encoder advances length from 0 to the end of its output.
    lzma_easy_buffer_encode(0, LZMA_CHECK_CRC32, nullptr,
                            reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                            reinterpret_cast<std::uint8_t*>(out.data()), &length, out.size());
    out.resize(length);
    return out;
}

std::string Zstd(const std::string& data)
{
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const std::size_t length = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 1);
    // A compression error leaves an empty file, which still goes to the reader as .tar.zst.
    out.resize(ZSTD_isError(length) ? 0 : length);
    return out;
}

std::string Lz4(const std::string& data)
{
    std::string out(LZ4F_compressFrameBound(data.size(), nullptr), '\0');
    const std::size_t length =
        LZ4F_compressFrame(out.data(), out.size(), data.data(), data.size(), nullptr);
    out.resize(LZ4F_isError(length) ? 0 : length);
    return out;
}

// A GNU header for a file of the given size, its data left as zeros.
std::string PaddingEntry(std::size_t dataSize)
{
    std::string block(512, '\0');
    block.replace(0, 7, "pad.bin");
    char size[12];
    // The size as 11 octal digits, e.g. 258048 bytes becomes "00000770000".
    std::snprintf(size, sizeof size, "%011o", static_cast<unsigned>(dataSize));
    // The size field starts at offset 124; its twelfth byte stays zero as the terminator.
    block.replace(124, 11, size);
    block[156] = '0';
    // The GNU magic and version, "ustar" and two spaces then a zero, in the 8 bytes from offset
    // 257.
    block.replace(257, 8, std::string("ustar  \0", 8));
    // The data is rounded up to whole 512-byte blocks: 258048 is exactly 504 blocks, and a shift
    // of 1 makes it 505.
    return block + std::string((dataSize + 511) / 512 * 512, '\0');
}

} // namespace

// The first byte chooses the form: the rest as a plain archive, as the
// content of a gzip, bzip2, xz, zstd or lz4 archive (gzip behind padding
// that moves the chunk boundaries), or as compressed bytes themselves.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Fewer than 3 bytes leave no room for the form byte and the two shift bytes.
    if (size < 3)
        return 0;
    // Forms 0 to 10, e.g. a first byte of 13 picks form 2.
    const int form = data[0] % 11;
    // Bytes 1 and 2 form a big-endian number taken mod 4096, e.g. 0x12 0x34 gives 4660 % 4096 =
    // 564.
    const std::size_t shift = ((std::size_t{data[1]} << 8) | data[2]) % 4096;
    const std::string archive(reinterpret_cast<const char*>(data + 3), size - 3);
    std::string path;
    switch (form)
    {
    case 0:
        path = FuzzFile(".tar", archive.data(), archive.size());
        break;
    case 1:
    {
        // With shift 0 the archive starts 512 + 258048 = 258560 bytes into the content, so the 256
        // KiB mark (262144) falls 3584 bytes into it. Each further 512 bytes of shift moves the
        // start one block later, up to 262656 for a shift of 4095.
        const std::string content = PaddingEntry(256 * 1024 - 4096 + shift) + archive;
        const std::string packed = GzipStored(content);
        path = FuzzFile(".tar.gz", packed.data(), packed.size());
        break;
    }
    case 2:
    {
        const std::string packed = Bzip2(archive);
        path = FuzzFile(".tar.bz2", packed.data(), packed.size());
        break;
    }
    case 3:
        path = FuzzFile(".tgz", archive.data(), archive.size());
        break;
    case 4:
        path = FuzzFile(".tbz2", archive.data(), archive.size());
        break;
    case 5:
    {
        const std::string packed = Xz(archive);
        path = FuzzFile(".tar.xz", packed.data(), packed.size());
        break;
    }
    case 6:
    {
        const std::string packed = Zstd(archive);
        path = FuzzFile(".tar.zst", packed.data(), packed.size());
        break;
    }
    case 7:
    {
        const std::string packed = Lz4(archive);
        path = FuzzFile(".tar.lz4", packed.data(), packed.size());
        break;
    }
    case 8:
        path = FuzzFile(".txz", archive.data(), archive.size());
        break;
    case 9:
        path = FuzzFile(".tzst", archive.data(), archive.size());
        break;
    // Form 10, the only value left after % 11.
    default:
        path = FuzzFile(".tlz4", archive.data(), archive.size());
        break;
    }
    TalUnTar reader;
    try
    {
        if (reader.Open(path.c_str()))
        {
            reader.GetComment();
            CheckListing(reader.GetFileList());
        }
    }
    catch (const TalException&)
    {
    }
    return 0;
}
