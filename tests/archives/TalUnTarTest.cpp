#include "archives/TalUnTar.h"

#include "storage/TalException.h"
#include "tests/archives/ArchiveTestSupport.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ArchiveTestSupport;

namespace
{

// Writes text over the block at offset, keeping the block's length.
void Place(std::string& block, std::size_t offset, const std::string& text)
{
    block.replace(offset, text.size(), text);
}

enum class Format
{
    Gnu,
    Posix,
    Old // before ustar: no magic
};

// One 512-byte header as tar writes it.
std::string Header(const std::string& name, char type, const std::string& sizeField,
                   Format format = Format::Gnu, const std::string& prefix = "")
{
    std::string block(512, '\0');
    Place(block, 0, name.substr(0, 100));
    Place(block, 100, "0000644");
    Place(block, 124, sizeField);
    Place(block, 136, "14000000000");
    block[156] = type;
    if (format == Format::Posix)
    {
        Place(block, 257, std::string("ustar\0", 6));
        Place(block, 263, "00");
        Place(block, 345, prefix);
    }
    else if (format == Format::Gnu)
        Place(block, 257, std::string("ustar  \0", 8));
    Place(block, 148, "        ");
    unsigned sum = 0;
    for (unsigned char c : block)
        sum += c;
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "%06o", sum);
    Place(block, 148, std::string(checksum, 6) + '\0');
    return block;
}

std::string Octal(std::uint64_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%011llo", static_cast<unsigned long long>(value));
    return text;
}

std::string Padded(const std::string& data)
{
    return data + std::string((512 - data.size() % 512) % 512, '\0');
}

// Text that compresses a little: random letters of a small alphabet.
std::string RandomText(std::size_t count)
{
    std::string text(count, '\0');
    std::uint32_t state = 7;
    for (char& c : text)
    {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (state >> 16) % 16);
    }
    return text;
}

// A zstd frame of raw blocks for front and back around zeroCount zeros in
// blocks of one repeated byte (4 bytes for every 128 KiB).
std::string ZstdOfZeros(const std::string& front, std::uint64_t zeroCount, const std::string& back)
{
    constexpr std::uint32_t maxBlock = 128 * 1024;
    std::string frame("\x28\xB5\x2F\xFD", 4);
    frame += '\0';                      // no content size, no checksum, a window descriptor
    frame += static_cast<char>(7 << 3); // a window of 2^(10 + 7) bytes: 128 KiB
    const auto block = [&frame](std::uint32_t type, std::uint32_t size, bool last)
    {
        const std::uint32_t header = (size << 3) | (type << 1) | (last ? 1 : 0);
        frame += static_cast<char>(header & 0xFF);
        frame += static_cast<char>((header >> 8) & 0xFF);
        frame += static_cast<char>((header >> 16) & 0xFF);
    };
    const auto raw = [&](const std::string& bytes, bool last)
    {
        for (std::size_t at = 0; at < bytes.size(); at += maxBlock)
        {
            const std::string piece = bytes.substr(at, maxBlock);
            block(0, static_cast<std::uint32_t>(piece.size()),
                  last && at + maxBlock >= bytes.size());
            frame += piece;
        }
    };
    raw(front, false);
    for (std::uint64_t left = zeroCount; left > 0;)
    {
        const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, maxBlock));
        left -= size;
        block(1, size, back.empty() && left == 0);
        frame += '\0';
    }
    raw(back, true);
    return frame;
}

// Runs work in a child process; its peak resident memory in KiB, or -1 when
// the work failed or the child did not end normally.
long PeakKilobytesOf(const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// What "tar -tv" lists: name (a folder's without its final "/", as the
// reader names it) and size, in archive order; links and devices count 0
// like the reader's.
std::vector<std::pair<std::string, std::uint64_t>> TarListing(const std::string& archive)
{
    std::istringstream listing(Capture("tar --quoting-style=literal -tvf " + Quote(archive)));
    std::vector<std::pair<std::string, std::uint64_t>> entries;
    std::string line;
    while (std::getline(listing, line))
    {
        std::istringstream fields(line);
        std::string mode, owner, sizeText, date, time;
        if (!(fields >> mode >> owner >> sizeText >> date >> time))
            continue;
        std::string name;
        std::getline(fields >> std::ws, name);
        if (mode[0] == 'l')
            name = name.substr(0, name.find(" -> "));
        if (mode[0] == 'h')
            name = name.substr(0, name.find(" link to "));
        if (!name.empty() && name.back() == '/')
            name.pop_back();
        if (!ReaderName(name))
            continue;
        const bool noSize = mode[0] == 'd' || mode[0] == 'b' || mode[0] == 'c';
        entries.emplace_back(name, noSize ? 0 : std::stoull(sizeText));
    }
    return entries;
}

// The reader's entries, in archive order (by Id), must be tar's; the folders
// the names imply come after them. Fatal, so that callers may use the names.
void ExpectSameAsTar(const std::vector<Listed>& entries, const std::string& archive)
{
    const auto expected = TarListing(archive);
    ASSERT_FALSE(expected.empty()) << archive;
    std::map<std::int32_t, const Listed*> byId;
    for (const Listed& entry : entries)
        byId[entry.Id] = &entry;
    std::vector<std::pair<std::string, std::uint64_t>> listed;
    for (const auto& [id, entry] : byId)
    {
        if (id <= static_cast<std::int32_t>(expected.size()))
            listed.emplace_back(entry->FullName, entry->Size);
        else
            EXPECT_EQ(entry->Attributes, 0x10u) << "not an implied folder: " << entry->FullName;
    }
    ASSERT_EQ(listed, expected) << archive;
}

class TalUnTarTest : public ::testing::Test
{
  protected:
    void SetUp() override { UseUtf8Locale(); }

    // Files (name -> content; a name ending in "/" is a folder) below a folder,
    // archived by tar with its options into archive.
    std::string Tar(const std::map<std::string, std::string>& files, const std::string& archive,
                    const std::string& options, const std::string& members = ".")
    {
        const auto root = _m_Dir.Path() / "content";
        std::filesystem::create_directories(root);
        for (const auto& [name, content] : files)
        {
            const auto path = root / name;
            if (name.back() == '/')
                std::filesystem::create_directories(path);
            else
            {
                std::filesystem::create_directories(path.parent_path());
                WriteFile(path.string(), content);
            }
        }
        const std::string path = _m_Dir.File(archive);
        EXPECT_EQ(Shell("cd " + Quote(root.string()) + " && tar " + options + " -cf " +
                        Quote(path) + " " + members),
                  0);
        return path;
    }

    std::vector<Listed> List(const std::string& path)
    {
        EXPECT_TRUE(_m_Reader.Open(path.c_str())) << path;
        return Walk(_m_Reader.GetFileList());
    }

    TempDir _m_Dir;
    TalUnTar _m_Reader;
};

} // namespace

TEST_F(TalUnTarTest, ChoosesTheCompressionByTheFileName)
{
    const std::string plain = Tar({{"a.txt", "a"}}, "source.tar", "--format=gnu");
    const std::string bytes = ReadFile(plain);
    const auto packed = [&](const std::string& command)
    {
        const std::string out = _m_Dir.File("packed.bin");
        EXPECT_EQ(Shell(command + " < " + Quote(plain) + " > " + Quote(out)), 0) << command;
        return ReadFile(out);
    };
    const std::string gz = packed("gzip -c");
    const std::string bz = packed("bzip2 -c");
    const std::string xz = packed("xz -c");
    const std::string lzma = packed("lzma -c");
    const std::string lzip = packed("lzip -c");
    const std::string zst = packed("zstd -q -c");
    const std::string lz4 = packed("lz4 -q -c");
    struct Case
    {
        const char* Name;
        const std::string* Bytes;
        bool Opened;
    };
    const Case cases[] = {
        {"backup.tar.gz", &gz, true}, {"backup.TGZ", &gz, true},
        {"x.tar.bz2", &bz, true},     {"x.tbz", &bz, true},
        {"x.tbz2", &bz, true},        {"x.tb2", &bz, true},
        {"x.tar", &bytes, true},      {"notes.tar.txt", &bytes, true},
        {"x.tar.xz", &xz, true},      {"X.TXZ", &xz, true},
        {"x.tar.lzma", &lzma, true},  {"x.tlz", &lzma, true},
        {"x.tlz", &lzip, true},       {"x.tar.lz", &lzip, true},
        {"x.tar.zst", &zst, true},    {"x.tzst", &zst, true},
        {"x.tar.lz4", &lz4, true},    {"x.tlz4", &lz4, true},
        {"x.gz", &gz, false},         {"x.xz", &xz, false},
        {"x.lzma", &lzma, false},     {"x.zst", &zst, false},
        {"x.lz4", &lz4, false},       {".tar", &bytes, false},
        {"x.zip", &bytes, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = _m_Dir.Write(c.Name, *c.Bytes);
        ASSERT_EQ(_m_Reader.Open(path.c_str()), c.Opened);
        if (c.Opened)
        {
            const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
            EXPECT_NE(Find(entries, "a.txt"), nullptr);
            EXPECT_EQ(_m_Reader.GetComment(), "");
        }
        else
            EXPECT_THROW(_m_Reader.GetComment(), TalException);
    }
    // A folder named like an archive does not make its files archives.
    std::filesystem::create_directories(_m_Dir.Path() / "old.tar.d");
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("old.tar.d/readme", "text").c_str()));
}

TEST_F(TalUnTarTest, ListsXzLzmaLzipZstdAndLz4ArchivesAsBsdtarDoes)
{
    // Folders, a name in UTF-8, data over several decompressor chunks, a
    // link; one archive per compression, each made by tar through the tool.
    const auto root = _m_Dir.Path() / "content";
    Tar({{"src/", ""},
         {"src/main.c", std::string(1000, 'x')},
         {"src/caf\xc3\xa9.txt", "utf-8"},
         {"src/big.bin", RandomText(700000)},
         {"src/empty/", ""},
         {"zlast.txt", "z"}},
        "seed.tar", "--format=gnu");
    std::filesystem::create_symlink("main.c", root / "src" / "link");
    struct stat info;
    ASSERT_EQ(stat((root / "src/main.c").c_str(), &info), 0);
    const char* compressions[][2] = {{"tree.tar.xz", "xz"},
                                     {"tree.tar.lzma", "lzma"},
                                     {"tree.tar.lz", "lzip"},
                                     {"tree.tar.zst", "zstd -q"},
                                     {"tree.tar.lz4", "lz4 -q"}};
    for (const auto& [name, tool] : compressions)
    {
        SCOPED_TRACE(name);
        const std::string path = _m_Dir.File(name);
        ASSERT_EQ(Shell("cd " + Quote(root.string()) +
                        " && tar --format=posix -cf - src zlast.txt | " + tool + " -c > " +
                        Quote(path)),
                  0);
        const std::vector<Listed> entries = List(path);
        ASSERT_NO_FATAL_FAILURE(
            ExpectSameListing(entries, BsdtarListing("bsdtar -tvf " + Quote(path))));
        const Listed* src = Find(entries, "src");
        const Listed* main = Find(entries, "src/main.c");
        ASSERT_TRUE(src && main);
        EXPECT_EQ(src->Attributes, 0x10u);
        EXPECT_EQ(main->Attributes, 0x20u);
        EXPECT_EQ(main->ParentId, src->Id);
        EXPECT_EQ(main->DateTime, static_cast<std::uint32_t>(info.st_mtime));
        EXPECT_EQ(Find(entries, "src/big.bin")->Size, 700000u);
        EXPECT_NE(Find(entries, "zlast.txt"), nullptr);
    }
}

TEST_F(TalUnTarTest, ACompressedFileThatIsNoTarGivesNoList)
{
    // Named without ".tar": not opened at all, as a plain .gz is not. Named
    // as a TAR: opened, and the first block, which is no header, ends the list.
    const std::string text = _m_Dir.Write("notes.txt", "just some notes, no archive\n");
    for (const char* tool : {"gzip", "xz", "zstd -q", "lz4 -q"})
    {
        SCOPED_TRACE(tool);
        const std::string packed = _m_Dir.File("packed");
        ASSERT_EQ(Shell(std::string(tool) + " -c < " + Quote(text) + " > " + Quote(packed)), 0);
        const std::string bytes = ReadFile(packed);
        const std::string ending = tool == std::string("gzip")      ? "gz"
                                   : tool == std::string("xz")      ? "xz"
                                   : tool == std::string("zstd -q") ? "zst"
                                                                    : "lz4";
        EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("notes.txt." + ending, bytes).c_str()));
        EXPECT_TRUE(List(_m_Dir.Write("fake.tar." + ending, bytes)).empty());
    }
}

TEST_F(TalUnTarTest, ListsAZstdBombInBoundedMemory)
{
    // zstd's densest form, blocks of one repeated byte, makes 4 GiB of zeros
    // from 128 KiB: one entry of that size before another entry, and an
    // archive that is nothing but the zeros. The listing runs in a child
    // process so that its peak memory can be read.
    const std::uint64_t fourGiB = 4ull << 30;
    const std::string archive =
        ZstdOfZeros(Header("zeros.bin", '0', Octal(fourGiB)), fourGiB,
                    Header("after.txt", '0', Octal(1)) + Padded("a") + std::string(1024, '\0'));
    ASSERT_LT(archive.size(), 140u * 1024);
    const std::string bomb = _m_Dir.Write("bomb.tar.zst", archive);
    const std::string zeros = _m_Dir.Write("zeros.tar.zst", ZstdOfZeros("", fourGiB, ""));

    const long baseline = PeakKilobytesOf([] { return true; });
    const long listed = PeakKilobytesOf(
        [&]
        {
            TalUnTar reader;
            if (!reader.Open(bomb.c_str()))
                return false;
            const std::vector<Listed> entries = Walk(reader.GetFileList());
            return entries.size() == 2 && Find(entries, "zeros.bin") != nullptr &&
                   Find(entries, "zeros.bin")->Size == fourGiB &&
                   Find(entries, "after.txt") != nullptr;
        });
    const long refused = PeakKilobytesOf(
        [&]
        {
            TalUnTar reader;
            return reader.Open(zeros.c_str()) && reader.GetFileList()->Next == nullptr;
        });
    ASSERT_GT(baseline, 0);
    ASSERT_GT(listed, 0) << "the listing in the child failed";
    ASSERT_GT(refused, 0) << "the listing in the child failed";
    EXPECT_LT(listed - baseline, 32 * 1024) << "KiB above the baseline";
    EXPECT_LT(refused - baseline, 32 * 1024) << "KiB above the baseline";
}

TEST_F(TalUnTarTest, ListsFoldersFilesAndTheirParentsInEveryCompression)
{
    const std::string plain =
        Tar({{"src/", ""}, {"src/main.c", std::string(1000, 'x')}, {"src/deep/x.h", "h"}},
            "tree.tar", "--format=gnu", "src");
    ASSERT_EQ(Shell("gzip -k " + Quote(plain) + " && bzip2 -k " + Quote(plain)), 0);
    for (const std::string& path : {plain, plain + ".gz", plain + ".bz2"})
    {
        SCOPED_TRACE(path);
        const std::vector<Listed> entries = List(path);
        ASSERT_EQ(entries.size(), 4u);
        const Listed* src = Find(entries, "src");
        const Listed* main = Find(entries, "src/main.c");
        ASSERT_TRUE(src && main);
        EXPECT_EQ(src->Attributes, 0x10u);
        EXPECT_EQ(src->Size, 0u);
        EXPECT_EQ(src->ParentId, 0);
        EXPECT_EQ(main->Name, "main");
        EXPECT_EQ(main->Ext, "c");
        EXPECT_EQ(main->Path, "src/");
        EXPECT_EQ(main->Size, 1000u);
        EXPECT_EQ(main->Attributes, 0x20u);
        EXPECT_EQ(main->ParentId, src->Id);
        EXPECT_EQ(main->Kind, 1);
        struct stat info;
        ASSERT_EQ(stat((_m_Dir.Path() / "content/src/main.c").c_str(), &info), 0);
        EXPECT_EQ(main->DateTime, static_cast<std::uint32_t>(info.st_mtime));
    }
}

TEST_F(TalUnTarTest, ImpliesFoldersAndKeepsLongNamesWhole)
{
    const std::string name100 = std::string(96, 'n') + ".txt";
    const std::string path = Tar({{"a/b/c.txt", "c"}, {name100, "x"}}, "implied.tar",
                                 "--format=gnu --no-recursion", "a/b/c.txt " + name100);
    const std::vector<Listed> entries = List(path);
    ASSERT_EQ(entries.size(), 4u);
    const Listed* a = Find(entries, "a");
    const Listed* b = Find(entries, "a/b");
    const Listed* c = Find(entries, "a/b/c.txt");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(c->ParentId, b->Id);
    EXPECT_EQ(b->ParentId, a->Id);
    const Listed* longName = Find(entries, name100);
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(longName->Name.size(), 96u);
}

TEST_F(TalUnTarTest, SkipsDataByWholeBlocks)
{
    // 513 bytes of data take two blocks; the next header follows them.
    const std::string path = Tar({{"first.bin", std::string(513, 'd')}, {"second.txt", "s"}},
                                 "blocks.tar", "--format=gnu", "first.bin second.txt");
    const std::vector<Listed> entries = List(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].FullName, "first.bin");
    EXPECT_EQ(entries[0].Size, 513u);
    EXPECT_EQ(entries[1].FullName, "second.txt");
}

TEST_F(TalUnTarTest, ListsLinksAsEmptyFiles)
{
    const auto root = _m_Dir.Path() / "content";
    std::filesystem::create_directories(root);
    WriteFile((root / "target.txt").string(), "target");
    std::filesystem::create_symlink("target.txt", root / "link");
    ASSERT_EQ(Shell("mkfifo " + Quote((root / "pipe").string())), 0);
    const std::string path = _m_Dir.File("links.tar");
    ASSERT_EQ(Shell("cd " + Quote(root.string()) + " && tar -cf " + Quote(path) +
                    " link pipe target.txt"),
              0);
    const std::vector<Listed> entries = List(path);
    ASSERT_EQ(entries.size(), 3u);
    for (const Listed& entry : entries)
        EXPECT_EQ(entry.Attributes, 0x20u) << entry.FullName;
    EXPECT_EQ(Find(entries, "link")->Size, 0u);
    EXPECT_EQ(Find(entries, "pipe")->Size, 0u);
    EXPECT_EQ(Find(entries, "target.txt")->Size, 6u);
}

TEST_F(TalUnTarTest, AppliesLongNamesAndExtendedHeadersOfTarToTheNextEntry)
{
    // 150 bytes in one component; 300 bytes over three; a link to a long
    // target; a time before 1970, which only the extended header can hold.
    const std::string name150 = std::string(146, 'g') + ".txt";
    const std::string folder = std::string(120, 'd') + "/" + std::string(120, 'e');
    const std::string name300 = folder + "/" + std::string(54, 'f') + ".txt";
    ASSERT_EQ(name300.size(), 300u);
    const auto root = _m_Dir.Path() / "content";
    Tar({{name150, "150"}, {name300, std::string(700, 'x')}, {"old.txt", "o"}}, "seed.tar",
        "--format=gnu");
    std::filesystem::create_symlink(name300, root / "link");
    ASSERT_EQ(Shell("touch -h -d '1960-01-01 00:00:00 UTC' " + Quote((root / "old.txt").string())),
              0);
    for (const char* format : {"gnu", "posix"})
    {
        const std::string plain =
            Tar({}, std::string(format) + ".tar", std::string("--format=") + format);
        ASSERT_EQ(Shell("gzip -k " + Quote(plain)), 0);
        for (const std::string& path : {plain, plain + ".gz"})
        {
            SCOPED_TRACE(path);
            const std::vector<Listed> entries = List(path);
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsTar(entries, path));
            const Listed* long300 = Find(entries, name300);
            ASSERT_NE(long300, nullptr);
            EXPECT_EQ(long300->Size, 700u);
            EXPECT_EQ(long300->Path, folder + "/");
            EXPECT_EQ(long300->ParentId, Find(entries, folder)->Id);
            EXPECT_NE(Find(entries, name150), nullptr);
            EXPECT_EQ(Find(entries, "link")->Size, 0u);
            if (std::string(format) == "posix")
            {
                EXPECT_EQ(Find(entries, "old.txt")->DateTime,
                          static_cast<std::uint32_t>(-315619200));
            }
        }
    }
}

TEST_F(TalUnTarTest, ListsPaxAndGnuArchivesOfPythonAsTarDoes)
{
    // Long and non-ASCII names and a time with a fraction of a second, which
    // pax archives keep in extended headers and GNU archives in long-name
    // headers and whole seconds.
    const std::string script = R"(
import io, sys, tarfile
names = ['h' * 150 + '.txt', 'i' * 120 + '/' + 'j' * 120 + '/' + 'k' * 58, 'caf\u00e9-\u00fc.txt', 'plain.txt']
for fmt, archive in ((tarfile.PAX_FORMAT, sys.argv[1]), (tarfile.GNU_FORMAT, sys.argv[2])):
    with tarfile.open(archive, 'w', format=fmt) as tar:
        for i, name in enumerate(names):
            info = tarfile.TarInfo(name)
            info.size = 100 * i + 1
            info.mtime = 1500000000.25
            tar.addfile(info, io.BytesIO(b'x' * info.size))
)";
    const std::string pax = _m_Dir.File("python-pax.tar");
    const std::string gnu = _m_Dir.File("python-gnu.tar");
    WriteFile(_m_Dir.File("make.py"), script);
    ASSERT_EQ(
        Shell("python3 " + Quote(_m_Dir.File("make.py")) + " " + Quote(pax) + " " + Quote(gnu)), 0);
    for (const std::string& path : {pax, gnu})
    {
        SCOPED_TRACE(path);
        const std::vector<Listed> entries = List(path);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsTar(entries, path));
        const Listed* accented = Find(entries, "caf\xc3\xa9-\xc3\xbc.txt");
        ASSERT_NE(accented, nullptr);
        EXPECT_EQ(accented->Size, 201u);
        EXPECT_EQ(accented->DateTime, 1500000000u);
    }
}

TEST_F(TalUnTarTest, ReadsTheGlobalHeaderOfGitArchives)
{
    // git archive starts with a global header that carries the commit id.
    const auto repo = _m_Dir.Path() / "repo";
    std::filesystem::create_directories(repo / std::string(110, 'r'));
    WriteFile((repo / std::string(110, 'r') / (std::string(100, 's') + ".c")).string(), "int x;");
    WriteFile((repo / "README").string(), "read me");
    const std::string git = "git -C " + Quote(repo.string()) + " ";
    ASSERT_EQ(Shell(git + "init -q && " + git + "add . && " + git +
                    "-c user.name=t -c user.email=t@t commit -q -m c && " + git +
                    "archive --format=tar -o ../git.tar HEAD && " + git +
                    "archive --format=tar.gz -o ../git.tar.gz HEAD"),
              0);
    for (const std::string& path : {_m_Dir.File("git.tar"), _m_Dir.File("git.tar.gz")})
    {
        SCOPED_TRACE(path);
        const std::vector<Listed> entries = List(path);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsTar(entries, path));
        EXPECT_EQ(entries.size(), 3u);
        EXPECT_EQ(Find(entries, "pax_global_header"), nullptr);
    }

    // What a global header says holds for every later entry, unless the
    // entry's own extended header says otherwise.
    const std::string global = "20 mtime=1000000000\n";
    const std::string local = "22 mtime=1200000000.5\n";
    const std::string archive =
        Header("pax_global_header", 'g', Octal(global.size()), Format::Posix) + Padded(global) +
        Header("a.txt", '0', Octal(1), Format::Posix) + Padded("a") +
        Header("PaxHeaders/b.txt", 'x', Octal(local.size()), Format::Posix) + Padded(local) +
        Header("b.txt", '0', Octal(1), Format::Posix) + Padded("b") +
        Header("c.txt", '0', Octal(1), Format::Posix) + Padded("c");
    const std::vector<Listed> entries = List(_m_Dir.Write("global.tar", archive));
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(Find(entries, "a.txt") && Find(entries, "b.txt") && Find(entries, "c.txt"));
    EXPECT_EQ(Find(entries, "a.txt")->DateTime, 1000000000u);
    EXPECT_EQ(Find(entries, "b.txt")->DateTime, 1200000000u);
    EXPECT_EQ(Find(entries, "c.txt")->DateTime, 1000000000u);
}

TEST_F(TalUnTarTest, AppliesSpecialHeadersThatNoToolHereWrites)
{
    // Solaris tar's extended header ("X"), a GNU long name next to an
    // extended header's path (the path wins), a long link target ("K"), and
    // records that end the reading of a damaged header.
    const std::string sun = "30 path=sun/extended-name.txt\n";
    const std::string both = "17 path=pax-wins\n";
    const std::string damaged = "10 size=7\n"
                                "99 path=never\n";
    const std::string longName = std::string(130, 'L') + '\0';
    const std::string archive =
        Header("PaxHeaders/x", 'X', Octal(sun.size()), Format::Posix) + Padded(sun) +
        Header("short", '0', Octal(2), Format::Posix) + Padded("ab") +
        Header("././@LongLink", 'L', Octal(longName.size())) + Padded(longName) +
        Header("PaxHeaders/y", 'x', Octal(both.size()), Format::Posix) + Padded(both) +
        Header("cut", '0', Octal(0)) + Header("././@LongLink", 'K', Octal(longName.size())) +
        Padded(longName) + Header("link", '2', Octal(0)) +
        Header("././@LongLink", 'L', Octal(longName.size())) + Padded(longName) +
        Header("cut", '0', Octal(3)) + Padded("abc") +
        Header("PaxHeaders/z", 'x', Octal(damaged.size()), Format::Posix) + Padded(damaged) +
        Header("damaged", '0', Octal(1), Format::Posix) + Padded("1234567") +
        Header("last", '0', Octal(0));
    const std::vector<Listed> entries = List(_m_Dir.Write("special.tar", archive));
    std::vector<std::string> names;
    for (const Listed& entry : entries)
        names.push_back(entry.FullName);
    const std::vector<std::string> expected = {
        std::string(130, 'L'),   "damaged", "last", "link", "pax-wins",
        "sun/extended-name.txt", "sun"};
    ASSERT_EQ(names, expected); // the implied folder comes last
    EXPECT_EQ(Find(entries, "sun/extended-name.txt")->Size, 2u);
    EXPECT_EQ(Find(entries, std::string(130, 'L'))->Size, 3u);
    EXPECT_EQ(Find(entries, "damaged")->Size, 7u);
    EXPECT_NE(Find(entries, "pax-wins"), nullptr);
    EXPECT_NE(Find(entries, "link"), nullptr);
    EXPECT_NE(Find(entries, "last"), nullptr);
}

TEST_F(TalUnTarTest, SkipsTheSparseMapsOfSparseFiles)
{
    // 30 pieces of data need two map blocks after an old GNU header (it holds four).
    const auto root = _m_Dir.Path() / "content";
    std::filesystem::create_directories(root);
    {
        std::ofstream out(root / "holes.bin", std::ios::binary);
        for (int i = 0; i < 30; ++i)
        {
            out.seekp(i * 65536);
            out << std::string(100, 'x');
        }
        out.seekp(30 * 65536 + 4095);
        out << 'e';
    }
    WriteFile((root / "non-sparse").string(), "after");
    const std::uint64_t holesSize = 30 * 65536 + 4096;
    for (const char* options :
         {"--format=oldgnu", "--format=gnu", "--format=posix --sparse-version=0.0",
          "--format=posix --sparse-version=0.1", "--format=posix --sparse-version=1.0"})
    {
        SCOPED_TRACE(options);
        const std::string plain = _m_Dir.File("sparse.tar");
        std::filesystem::remove(plain);
        std::filesystem::remove(plain + ".gz");
        ASSERT_EQ(Shell("cd " + Quote(root.string()) + " && tar --sparse " + options + " -cf " +
                        Quote(plain) + " holes.bin non-sparse && gzip -k " + Quote(plain)),
                  0);
        for (const std::string& path : {plain, plain + ".gz"})
        {
            SCOPED_TRACE(path);
            const std::vector<Listed> entries = List(path);
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsTar(entries, path));
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(Find(entries, "holes.bin")->Size, holesSize);
            EXPECT_EQ(Find(entries, "non-sparse")->Size, 5u);
        }
    }
}

TEST_F(TalUnTarTest, ReportsSizesBeyondTheOctalFieldAndSkipsTheirData)
{
    // Three archives, each a header of a huge file followed by another entry;
    // the data is a hole in a sparse file, so nothing large is written.
    const std::uint64_t fiveGiB = 5ull << 30;
    const std::uint64_t nineGiB = 9ull << 30;
    std::string base256(12, '\0');
    base256[0] = '\x80';
    for (int i = 0; i < 8; ++i)
        base256[11 - i] = static_cast<char>((nineGiB >> (8 * i)) & 0xFF);
    const std::string paxData = "19 size=9663676416\n";
    struct Case
    {
        const char* Name;
        std::string Front;
        std::uint64_t Size;
    };
    const Case cases[] = {
        {"octal.tar", Header("big.bin", '0', Octal(fiveGiB)), fiveGiB},
        {"base256.tar", Header("big.bin", '0', base256), nineGiB},
        {"pax.tar",
         Header("PaxHeaders/big.bin", 'x', Octal(paxData.size()), Format::Posix) + Padded(paxData) +
             Header("big.bin", '0', Octal(0), Format::Posix),
         nineGiB},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = _m_Dir.File(c.Name);
        {
            std::ofstream out(path, std::ios::binary);
            out << c.Front;
            out.seekp(static_cast<std::streamoff>(c.Front.size() + c.Size));
            out << Header("after.txt", '0', Octal(1)) << Padded("a") << std::string(1024, '\0');
        }
        const std::vector<Listed> entries = List(path);
        const Listed* big = Find(entries, "big.bin");
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->Size, c.Size);
        EXPECT_NE(Find(entries, "after.txt"), nullptr);
    }
}

TEST_F(TalUnTarTest, StopsAtTheEndBlockAndAtWhatIsNoHeader)
{
    const std::string archive = Header("one.txt", '0', Octal(3)) + Padded("one") +
                                std::string(1024, '\0') + Header("after-end.txt", '0', Octal(0));
    std::vector<Listed> entries = List(_m_Dir.Write("end.tar", archive));
    ASSERT_EQ(entries.size(), 1u);

    // Without an end block the end of the file ends the listing.
    entries = List(_m_Dir.Write("noend.tar", Header("one.txt", '0', Octal(3)) + Padded("one")));
    EXPECT_EQ(entries.size(), 1u);

    // A block without the TAR magic ends it quietly, keeping what came before.
    entries = List(_m_Dir.Write("garbage.tar", Header("one.txt", '0', Octal(3)) + Padded("one") +
                                                   std::string(512, 'g')));
    EXPECT_EQ(entries.size(), 1u);
    entries = List(_m_Dir.Write("text.tar", "this is no archive at all"));
    EXPECT_TRUE(entries.empty());

    // Old archives (no magic) mark folders by the final separator.
    entries = List(_m_Dir.Write("old.tar", Header("olddir/", '\0', Octal(0), Format::Old)));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].FullName, "olddir");
    EXPECT_EQ(entries[0].Attributes, 0x10u);
}

TEST_F(TalUnTarTest, HandlesDamageAsTheArchiveKindAllows)
{
    const std::string plain =
        Tar({{"a.txt", std::string(5000, 'a')}, {"b.txt", std::string(70000, 'b')}}, "damaged.tar",
            "--format=gnu", "a.txt b.txt");
    const std::string bytes = ReadFile(plain);

    // A plain archive whose data runs past its end: the stream's seek error.
    const std::string cut = _m_Dir.Write("cut.tar", bytes.substr(0, 512 * 14));
    try
    {
        _m_Reader.Open(cut.c_str());
        FAIL() << "no exception";
    }
    catch (const TalException& e)
    {
        EXPECT_STREQ(e.what(), "[TalFileStream::Seek] Can't seek after EOF!");
    }

    // A compressed archive cut short keeps the entries complete so far.
    ASSERT_EQ(Shell("gzip -k " + Quote(plain)), 0);
    const std::string gz = ReadFile(plain + ".gz");
    std::vector<Listed> entries = List(_m_Dir.Write("cut.tar.gz", gz.substr(0, gz.size() - 30)));
    EXPECT_EQ(entries.size(), 2u);

    // Corrupt compressed data is the wrapper's error.
    std::string corrupt = gz;
    for (std::size_t i = 40; i < 200 && i < corrupt.size(); ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    EXPECT_THROW(_m_Reader.Open(_m_Dir.Write("corrupt.tar.gz", corrupt).c_str()), TalException);

    EXPECT_FALSE(_m_Reader.Open(_m_Dir.File("missing.tar").c_str()));
    EXPECT_THROW(_m_Reader.Open(nullptr), TalException);
}

// Damage that comes after some entries keeps them, as bsdtar lists them:
// a gzip file of several members is read to its last, and a decoder's error
// at the end (a wrong check value, junk after the stream) or data cut short
// in a plain archive leaves the entries read before it in the list, whether
// or not Open raises the error.
TEST_F(TalUnTarTest, KeepsTheEntriesBeforeLateDamage)
{
    std::map<std::string, std::string> files;
    for (int i = 0; i < 40; ++i)
        files["d" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".txt"] =
            std::string(3000 + i * 500, static_cast<char>('a' + i % 26));
    const std::string tar = Tar(files, "source.tar", "--format=gnu");
    const std::string bytes = ReadFile(tar);
    const auto packed = [&](const std::string& command)
    {
        const std::string out = _m_Dir.File("packed.bin");
        EXPECT_EQ(Shell(command + " < " + Quote(tar) + " > " + Quote(out)), 0) << command;
        return ReadFile(out);
    };
    std::string badCrc = packed("gzip -c");
    badCrc[badCrc.size() - 8] = static_cast<char>(badCrc[badCrc.size() - 8] ^ 0xFF);
    // The damage comes after the whole archive: every entry stays, as the
    // tool's own decoder and tar list them (bsdtar loses some after a zstd
    // stream). A plain archive cut inside an entry's data: bsdtar's entries.
    const std::string whole = "bsdtar -tvf " + Quote(tar);
    const std::string cut = _m_Dir.File("cut.tar");
    struct Case
    {
        std::string Name;
        std::string Bytes;
        std::string Listing;
    };
    const std::vector<Case> cases = {
        // Split in three and each part gzipped on its own, as bgzip and some backup tools do.
        {"members.tar.gz", packed("split -b 40000 --filter='gzip -c' -"), whole},
        {"crc.tar.gz", badCrc, whole},
        {"junk.tar.xz", packed("xz -c") + "junk after the stream", whole},
        {"junk.tar.zst", packed("zstd -q -c") + "junk after the stream", whole},
        {"junk.tar.lz", packed("lzip -c") + "junk after the stream", whole},
        {"junk.tar.lz4", packed("lz4 -q -c") + "junk after the stream", whole},
        {"cut.tar", bytes.substr(0, bytes.size() / 2 + 100), "bsdtar -tvf " + Quote(cut)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = _m_Dir.Write(c.Name, c.Bytes);
        try
        {
            _m_Reader.Open(path.c_str());
        }
        catch (const TalException&)
        {
            // The damage may be reported; the listing below is what counts.
        }
        const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
        const std::vector<ToolEntry> expected = BsdtarListing(c.Listing);
        ASSERT_GT(expected.size(), 10u);
        ExpectSameListing(entries, expected);
        _m_Reader.Close();
    }

    // libarchive's own archive of six gzip members.
    const std::vector<Listed> entries =
        List(std::string(QUARNEL_FIXTURES) + "/untrusted/compat_gzip_1.tgz");
    ExpectSameListing(entries,
                      {{"f1", 3}, {"f2", 3}, {"f3", 3}, {"d1/f1", 3}, {"d1/f2", 3}, {"d1/f3", 3}});
}

TEST_F(TalUnTarTest, ListsEntriesBehindHighlyCompressedData)
{
    // 100 MB of zeros shrink to a few hundred KB; the entry after them must be found.
    const auto root = _m_Dir.Path() / "content";
    std::filesystem::create_directories(root);
    ASSERT_EQ(
        Shell("cd " + Quote(root.string()) +
              " && head -c 100000000 /dev/zero > zeros.bin && echo z > zlast.txt"
              " && tar -cf - zeros.bin zlast.txt | gzip -1 > ../zeros.tar.gz && rm zeros.bin"),
        0);
    const std::vector<Listed> entries = List(_m_Dir.File("zeros.tar.gz"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Size, 100000000u);
    EXPECT_EQ(entries[1].FullName, "zlast.txt");
}

TEST(TalUnTarHelpers, AttributeCodesAndUnixTimes)
{
    EXPECT_EQ(TalUnTar::GetAttributeCode(0x20, 1), 11000);
    EXPECT_EQ(TalUnTar::GetAttributeCode(0x10, 1), 10000);
    EXPECT_EQ(TalUnTar::GetAttributeCode(0x23, 2), 11011);
    EXPECT_EQ(TalUnTar::GetAttributeCode(0x23, 3), 10000);

    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    TalArchiveTimeFields fields;
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(TalUnTar::SplitUnixTime(0, fields));
    EXPECT_EQ(fields.Year, 1970);
    EXPECT_EQ(fields.Month, 1);
    EXPECT_EQ(fields.Day, 1);
    EXPECT_EQ(fields.Hour, 0);
    setenv("TZ", "EST5", 1); // five hours behind, no summer time
    tzset();
    ASSERT_TRUE(TalUnTar::SplitUnixTime(0, fields));
    EXPECT_EQ(fields.Year, 1969);
    EXPECT_EQ(fields.Month, 12);
    EXPECT_EQ(fields.Day, 31);
    EXPECT_EQ(fields.Hour, 19);
    ASSERT_TRUE(TalUnTar::SplitUnixTime(-86400, fields)); // before 1970 works too
    EXPECT_EQ(fields.Day, 30);
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TalUnTarRealArchives, NamesAndSizesEqualThoseOfTar)
{
    // A tarball of a real folder tree, listed against tar -tv.
    TempDir dir;
    const char* sources[] = {"/usr/include/linux", "/usr/share/doc"};
    std::string source;
    for (const char* candidate : sources)
        if (std::filesystem::is_directory(candidate))
        {
            source = candidate;
            break;
        }
    if (source.empty())
        GTEST_SKIP() << "no folder to archive";
    const std::string archive = dir.File("real.tar.gz");
    ASSERT_EQ(Shell("tar -czf " + Quote(archive) + " -C " + Quote(source) + " . 2>/dev/null"), 0);
    TalUnTar reader;
    ASSERT_TRUE(reader.Open(archive.c_str()));
    const std::vector<Listed> entries = Walk(reader.GetFileList());
    EXPECT_GT(entries.size(), 10u);
    ExpectSameAsTar(entries, archive);
}

TEST_F(TalUnTarTest, ReadsOddHeadersAndStreamsOfOtherWriters)
{
    // From libarchive's test archives (tests/fixtures/libarchive): what GNU
    // tar and bsdtar list, or lzip and lz4 decode.
    const std::string fixtures = std::string(QUARNEL_FIXTURES) + "/libarchive/";
    const std::vector<std::pair<std::string, std::uint64_t>> sixFiles = {
        {"f1", 3}, {"f2", 3}, {"f3", 3}, {"d1/f1", 3}, {"d1/f2", 3}, {"d1/f3", 3}};
    const struct
    {
        const char* File;
        std::vector<std::pair<std::string, std::uint64_t>> Entries; // in archive order
    } cases[] = {
        // Size digits after NULs: the field ends at the first NUL.
        {"test_read_format_tar_timestamp_overflow.tar", {{"tmp/f.txt", 0}}},
        // ACL headers describe the entry after them.
        {"test_compat_solaris_tar_acl.tar",
         {{"file-with-posix-acls", 0},
          {"dir-with-posix-acls", 0},
          {"file-with-nfsv4-acls", 0},
          {"dir-with-nfsv4-acls", 0}}},
        // A volume label names the archive, not a file.
        {"test_read_format_tar_empty_with_gnulabel.tar", {}},
        // Bytes after the lzip member.
        {"test_compat_lzip_2.tlz", sixFiles},
        {"test_compat_lz4_3.tar.lz4", sixFiles},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.File);
        const std::vector<Listed> entries = List(fixtures + c.File);
        std::map<std::int32_t, std::pair<std::string, std::uint64_t>> byId;
        for (const Listed& entry : entries)
            if (entry.Id <= static_cast<std::int32_t>(c.Entries.size()))
                byId[entry.Id] = {entry.FullName, entry.Size};
        std::vector<std::pair<std::string, std::uint64_t>> listed;
        for (const auto& [id, entry] : byId)
            listed.push_back(entry);
        EXPECT_EQ(listed, c.Entries);
    }
}

TEST_F(TalUnTarTest, NamesTheRootByALeadingDotFolderAndKeepsTrailingDots)
{
    // tar -C dir . names every member "./..." and the root "./".
    const std::string path =
        Tar({{"report.", "r"}, {"docs/notes.txt", "n"}, {".hidden.", "h"}}, "dot.tar", "");
    ASSERT_NE(Capture("tar -tf " + Quote(path)).find("./docs/notes.txt"), std::string::npos);
    const std::vector<Listed> entries = List(path);
    for (const Listed& entry : entries)
        EXPECT_TRUE(entry.FullName != "" && entry.FullName != "." && entry.FullName.rfind("./", 0))
            << entry.FullName;
    const Listed* docs = Find(entries, "docs");
    const Listed* notes = Find(entries, "docs/notes.txt");
    const Listed* report = Find(entries, "report.");
    const Listed* hidden = Find(entries, ".hidden.");
    ASSERT_TRUE(docs && notes && report && hidden);
    EXPECT_EQ(docs->ParentId, 0);
    EXPECT_EQ(notes->ParentId, docs->Id);
    EXPECT_EQ(notes->Path, "docs/");
    EXPECT_EQ(report->ParentId, 0);
    EXPECT_EQ(report->Name, "report");
    EXPECT_EQ(report->Ext, "");
    EXPECT_TRUE(report->HasExt);
    EXPECT_EQ(hidden->Name, ".hidden");
    EXPECT_TRUE(hidden->HasExt);
    EXPECT_EQ(notes->Ext, "txt");
}
