/*
 * Exercises TalHtmlWriter and the HTML export through the ExportFixture catalog and a temporary
 * directory. The free helpers build HTML options, percent-decode link targets, collect every href
 * or src that names no existing file, and count substrings. The HtmlExport fixture adds to the
 * sample disk two files with thumbnails, a file with an empty extension, and a zip whose five
 * listed entries get their own archive page. Each test runs Export once or twice, then reads the
 * written pages back and looks for exact markup, so any change to whitespace or attribute order in
 * the writer needs matching changes here.
 */
#include "export/TalHtmlWriter.h"

#include "browse/TalStoredBlob.h"
#include "core/MimeLookup.h"
#include "tests/export/ExportFixture.h"
#include "tests/support/TestCatalog.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace
{
namespace fs = std::filesystem;

// Only the format is set. The other options keep their defaults, which the root page header shows
// as last write time, size and attributes columns.
TalExportOptions Html()
{
    TalExportOptions options;
    options.ExportAs = TalExportOptions::Format::Html;
    return options;
}

// Page, image and archive files are named by the decimal catalog id, so every expected path is
// built through this.
std::string Decimal(std::int32_t value)
{
    return std::to_string(value);
}

// Turns each %XX escape into its byte so that a link can be looked up on disk; for example
// "my%20%231" becomes "my #1". A % with fewer than two characters after it is copied as it stands.
std::string PercentDecoded(const std::string& link)
{
    std::string out;
    for (std::size_t i = 0; i < link.size(); ++i)
    {
        if (link[i] == '%' && i + 2 < link.size())
        {
            // The two characters after % are read as base 16. Adding 2 here, plus the loop's own
            // step, moves past the whole escape.
            out += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += link[i];
    }
    return out;
}

// Every href and src of every page under the export (the root page and the
// page folder) that does not lead to an existing file.
std::vector<std::string> BrokenLinks(const fs::path& rootPage, const fs::path& pageFolder)
{
    // The root page lies outside the page folder, so it is listed first. The recursive walk then
    // picks up the folder pages and the archive pages under Htmls.
    std::vector<fs::path> pages{rootPage};
    for (const auto& entry : fs::recursive_directory_iterator(pageFolder))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    std::vector<std::string> broken;
    // Only double-quoted attribute values match; the second capture group is the raw target.
    const std::regex link("(href|src)=\"([^\"]*)\"");
    for (const fs::path& page : pages)
    {
        const std::string text = ReadFileBytes(page.string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
             it != std::sregex_iterator(); ++it)
        {
            const std::string target = (*it)[2];
            // Targets equal to "#nogo" are exempt from the check.
            if (target == "#nogo")
                continue;
            // Targets are relative to the page that holds them, which is why folder pages can link
            // to ../Out.html while the root page links into Out/.
            const fs::path file = page.parent_path() / PercentDecoded(target);
            // A raw space, '#' or '?' counts as broken even when the file exists, because in a URL
            // '#' starts a fragment and '?' a query. The writer must percent-encode them.
            if (target.find_first_of(" #?") != std::string::npos || !fs::is_regular_file(file))
                broken.push_back(page.filename().string() + ": " + target);
        }
    }
    return broken;
}

// Counts overlapping matches, since each search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// Fixture for full exports. ExportFixture supplies Catalog, Sample, Dir, Messages and Export, and
// the constructor below adds the files the tests look for before any test body runs.
class HtmlExport : public testing::Test, public ExportFixture
{
  protected:
    HtmlExport()
    {
        TestCatalog add(Catalog);
        // cover.jpg sits at the volume root, so its row and image link appear on the root page.
        cover = add.AddFile(Sample.disk, {.name = "cover", .ext = "jpg", .size = 9});
        // The thumbnail is stored compressed. The export is expected to write the original bytes
        // back out as Images/<id>.jpg, which the volume test compares with Jpeg.
        add.AddThumbnail(Sample.disk, cover, 2, TalStoredBlob::Compress(Jpeg));
        shot = add.AddFile(Sample.disk, {.parentId = Sample.rock, .name = "shot", .ext = "bmp"});
        add.AddThumbnail(Sample.disk, shot, 1, TalStoredBlob::Compress(Bitmap));
        // An empty extension, like a missing one, must show the name without a trailing full stop.
        dotted = add.AddFile(Sample.disk, {.parentId = Sample.rock, .name = "dotted", .ext = ""});
        pack = add.AddFile(Sample.disk, {.parentId = Sample.docs, .name = "pack", .ext = "zip"});
        // Folders (type 0) get size 0 and files get 1000 + id, which is why the archive page shows
        // 1003, 1004 and 1005. The file time 40000 is expected to print as 2009.07.06 00:00:00.
        const auto entry = [](std::int32_t id, std::int32_t parent, std::int32_t type,
                              const char* path, const char* name, std::optional<std::string> ext)
        {
            return TestCatalog::Entry{.id = id,
                                      .parentId = parent,
                                      .type = type,
                                      .path = path,
                                      .name = name,
                                      .ext = std::move(ext),
                                      .fileTime = 40000,
                                      .size = type == 0 ? 0 : 1000 + id};
        };
        // The listing is a small tree: docs and top at the top, img and readme.txt inside docs,
        // and a.png inside img. img carries the path "docs/", which the page prints before its
        // name.
        add.AddEntry(Sample.disk, pack, entry(1, 0, 0, "", "docs", std::nullopt));
        add.AddEntry(Sample.disk, pack, entry(2, 1, 0, "docs/", "img", std::nullopt));
        add.AddEntry(Sample.disk, pack, entry(3, 1, 1, "", "readme", "txt"));
        add.AddEntry(Sample.disk, pack, entry(4, 2, 1, "", "a", "png"));
        add.AddEntry(Sample.disk, pack, entry(5, 0, 1, "", "top", std::nullopt));
    }

    // Folder pages live in the page folder as <id>.html, so this fits only exports written to
    // Out.html.
    std::string Page(std::int32_t folderId) const
    {
        return ReadFileBytes(Dir.File("Out/" + Decimal(folderId) + ".html"));
    }

    // These bytes are compared verbatim with the exported image files.
    const std::string Jpeg = "\xFF\xD8\xFF\xE0 a picture";
    const std::string Bitmap = "BM a bitmap";
    // Catalog ids filled in by the constructor; they stay 0 until then.
    std::int32_t cover = 0, shot = 0, dotted = 0, pack = 0;
};

TEST(TalHtmlWriter, PageFolderIsNamedAfterTheFileUpToItsFirstFullStop)
{
    // Each case gives the export file, then the expected folder (up to and including the last
    // slash), the root file name, and the base name used for the page folder.
    const struct
    {
        const char* file;
        const char* folder;
        const char* root;
        const char* base;
    } cases[] = {{"/out/Music.html", "/out/", "Music.html", "Music"},
                 {"/out/a.b.html", "/out/", "a.b.html", "a"},
                 {"list.html", "", "list.html", "list"},
                 {"/out/noext", "/out/", "noext", "noext_files"},
                 {"/out/.html", "/out/", ".html", ".html_files"}};
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.file);
        // "a.b.html" is cut at its first full stop, giving "a". A name with no full stop, or whose
        // first full stop is its first character, keeps the whole name plus "_files" instead of an
        // empty base or one equal to the file.
        const TalHtmlWriter::Names names = TalHtmlWriter::NamesOf(item.file);
        EXPECT_EQ(names.HtmlFolder, item.folder);
        EXPECT_EQ(names.RootFileName, item.root);
        EXPECT_EQ(names.HtmlBaseName, item.base);
    }
}

TEST(TalHtmlWriter, ColumnWidthsShareOneHundredByWeight)
{
    TalExportOptions options;
    // With default options, positions 2, 4 and 5 hold the 22, 11 and 11 percent that the volume
    // test finds on the last write time, size and attributes headers.
    EXPECT_EQ(TalHtmlWriter::ColumnWidths(options), (std::array<int, 7>{0, 0, 22, 0, 11, 11, 0}));
    options.LastWriteTime = options.Attributes = false;
    // With last write time and attributes off, the size column alone grows from 11 to 16.
    EXPECT_EQ(TalHtmlWriter::ColumnWidths(options), (std::array<int, 7>{0, 0, 0, 0, 16, 0, 0}));
    options.FilePath = options.CreationTime = options.LastWriteTime = options.LastAccessTime =
        options.Attributes = options.Comment = true;
    // With every optional column on, the widths shrink and the seven add up to 64.
    EXPECT_EQ(TalHtmlWriter::ColumnWidths(options), (std::array<int, 7>{12, 8, 8, 8, 4, 4, 20}));
}

TEST_F(HtmlExport, PagesIconsImagesAndArchiveListsOfAVolume)
{
    // Starting at id 0 exports from the volume root, which the Volume line and the missing Folder
    // line below confirm.
    ASSERT_EQ(Export(Html(), 0, "Out.html"), TalExport::Outcome::Completed);
    EXPECT_TRUE(Messages.Messages.empty());
    EXPECT_EQ(BrokenLinks(Dir.File("Out.html"), Dir.File("Out")), std::vector<std::string>{});

    const std::string root = ReadFileBytes(Dir.File("Out.html"));
    EXPECT_NE(root.find("<th width=\"22%\" align=\"left\"><font size=\"1\" color=\"white\"><b>Last "
                        "write time</b></font></th>\n"
                        "        <th width=\"11%\" align=\"left\"><font size=\"1\" "
                        "color=\"white\"><b>Size</b></font></th>\n"
                        "        <th width=\"11%\" align=\"left\"><font size=\"1\" "
                        "color=\"white\"><b>Attributes</b></font></th>\n"),
              std::string::npos);
    EXPECT_NE(root.find("<img align=\"top\" border=\"0\" src=\"Out/Icons/3.bmp\">&nbsp;Volume:"
                        "&nbsp;&nbsp;&lt;&nbsp;Disk&nbsp;&gt;<br>\n"),
              std::string::npos);
    // The root page of a volume shows the Volume line only; folder pages add a Folder line with
    // their full path.
    EXPECT_EQ(root.find("Folder:"), std::string::npos);
    const std::string docs = Decimal(Sample.docs);
    // A folder row links both its icon and its name to the same page, Out/<id>.html.
    EXPECT_NE(root.find("<tr>\n<td class=\"folder_name\"><a href=\"Out/" + docs +
                        ".html\"><img align=\"middle\" border=\"0\" src=\"Out/Icons/6.bmp\"></a>"
                        "&nbsp;&nbsp;<a href=\"Out/" +
                        docs + ".html\">Docs</a></td>\n"),
              std::string::npos);
    // A thumbnail is linked from the icon and from the name, with the page folder first.
    const std::string image = "Out/Images/" + Decimal(cover) + ".jpg";
    // Icons are written as Out/Icons/<id>.bmp and hold the bitmap that MimeIconBitmap returns for
    // that id.
    const std::string jpgIcon = Decimal(IconIdOfExtension(&Master, "jpg"));
    EXPECT_NE(root.find("<tr nowrap>\n<td class=\"file\"><a href=\"" + image +
                        "\"><img align=\"middle\" border=\"0\" src=\"Out/Icons/" + jpgIcon +
                        ".bmp\"></a>&nbsp;&nbsp;<a href=\"" + image + "\">cover.jpg</a></td>\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(Dir.File(image)), Jpeg);
    EXPECT_EQ(ReadFileBytes(Dir.File("Out/Images/" + Decimal(shot) + ".bmp")), Bitmap);
    EXPECT_EQ(ReadFileBytes(Dir.File("Out/Icons/" + jpgIcon + ".bmp")),
              MimeIconBitmap(&Master, IconIdOfExtension(&Master, "jpg")));
    // The last 16 characters must be the closing tags, so the page is finished and nothing follows
    // them.
    EXPECT_EQ(root.substr(root.size() - 16), " </body>\n</html>");

    // Folder pages: one level down links back to the root page, deeper to the parent page.
    const std::string music = Page(Sample.music);
    // The parent row of a first-level folder page points back up to the root page, and its icon
    // path is relative to the page folder.
    EXPECT_NE(music.find("<td class=\"folder_name\"><a href=\"../Out.html\"><img align=\"middle\" "
                         "border=\"0\" src=\"Icons/6.bmp\"></a>&nbsp;&nbsp;<a "
                         "href=\"../Out.html\">..</a></td>\n<td class=\"folder\">&nbsp</td>\n"),
              std::string::npos);
    EXPECT_NE(music.find("&nbsp;Folder:&nbsp;&nbsp;&nbsp;&nbsp;&lt;&nbsp;/media/disk/Music&nbsp;"),
              std::string::npos);
    EXPECT_NE(music.find("&nbsp;&nbsp;Readme</td>"), std::string::npos) << "no extension";
    const std::string rock = Page(Sample.rock);
    // Rock is two levels down, so its parent row links to Music's page beside it.
    EXPECT_NE(rock.find("<a href=\"" + Decimal(Sample.music) + ".html\">..</a>"),
              std::string::npos);
    EXPECT_NE(rock.find("&nbsp;&nbsp;dotted</td>"), std::string::npos) << "an empty extension";
    EXPECT_NE(rock.find("<a href=\"Images/" + Decimal(shot) + ".bmp\">shot.bmp</a>"),
              std::string::npos);

    // Archives: listed ones link to their page, an empty list is no link.
    const std::string docsPage = Page(Sample.docs);
    // pack.zip has entries, so its name links to Htmls/<id>.html. plain.zip has none, so it shows
    // as text after its icon and gets no page.
    EXPECT_NE(docsPage.find("<a href=\"Htmls/" + Decimal(pack) + ".html\">pack.zip</a>"),
              std::string::npos);
    EXPECT_NE(docsPage.find(".bmp\">&nbsp;&nbsp;plain.zip</td>"), std::string::npos);
    EXPECT_FALSE(fs::exists(Dir.File("Out/Htmls/" + Decimal(Sample.plainZip) + ".html")));
    const std::string archive = ReadFileBytes(Dir.File("Out/Htmls/" + Decimal(pack) + ".html"));
    const std::string date = "2009.07.06 00:00:00";
    // On the archive page, the parent row links two folders up, to the page of Docs that holds the
    // zip.
    EXPECT_NE(archive.find("<tr nowrap>\n<td class=\"folder\">&nbsp;&nbsp;<a href=\"../" + docs +
                           ".html\">..</a></td>\n"),
              std::string::npos);
    const std::size_t rows = archive.find("..</a></td>\n");
    // Everything after the ".." row is compared whole. Folders come before files at each level and
    // are followed by their contents; folders show <DIR>. Folders are indented by 2 and 4 &nbsp;
    // and files by 4, 6 and 8, from the top level down.
    EXPECT_EQ(archive.substr(archive.find("</tr>\n", rows) + 6),
              "<tr nowrap>\n<td class=\"folder\">&nbsp;&nbsp;docs</td>\n<td "
              "class=\"folder\">&lt;DIR&gt;</td>\n<td class=\"folder\">" +
                  date +
                  "</td>\n<td class=\"folder\">----</td>\n</tr>\n"
                  "<tr nowrap>\n<td class=\"folder\">&nbsp;&nbsp;&nbsp;&nbsp;docs/img</td>\n<td "
                  "class=\"folder\">&lt;DIR&gt;</td>\n<td class=\"folder\">" +
                  date +
                  "</td>\n<td class=\"folder\">----</td>\n</tr>\n"
                  "<tr nowrap>\n<td class=\"file\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                  "a.png</td>\n<td class=\"file\">1004</td>\n<td class=\"file\">" +
                  date +
                  "</td>\n<td class=\"file\">----</td>\n</tr>\n"
                  "<tr nowrap>\n<td class=\"file\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;readme.txt"
                  "</td>\n<td class=\"file\">1003</td>\n<td class=\"file\">" +
                  date +
                  "</td>\n<td class=\"file\">----</td>\n</tr>\n"
                  "<tr nowrap>\n<td class=\"file\">&nbsp;&nbsp;&nbsp;&nbsp;top</td>\n<td "
                  "class=\"file\">1005</td>\n<td class=\"file\">" +
                  date +
                  "</td>\n<td class=\"file\">----</td>\n</tr>\n"
                  "      </table>\n     </font>\n    </td>\n   </tr>\n  </table>\n </body>\n"
                  "</html>");
}

TEST_F(HtmlExport, WithoutImagesAndArchiveListsNothingIsLinked)
{
    TalExportOptions options = Html();
    options.HtmlImages = options.HtmlArchiveFilesList = false;
    // Exporting from Docs into a.b.html names the page folder "a", after the first full stop.
    ASSERT_EQ(Export(options, Sample.docs, "a.b.html"), TalExport::Outcome::Completed);
    EXPECT_TRUE(fs::is_directory(Dir.File("a")));
    // With both lists off, no Htmls or Images folder is made, although the page folder still is.
    EXPECT_FALSE(fs::exists(Dir.File("a/Htmls")));
    EXPECT_FALSE(fs::exists(Dir.File("a/Images")));
    const std::string root = ReadFileBytes(Dir.File("a.b.html"));
    // The first <a href on the root page must be its self link carrying the program name.
    EXPECT_EQ(root.find("<a href"), root.find("<a href=\"a.b.html\">Quarnel v1.08</a>"));
    EXPECT_NE(root.find("&nbsp;Folder:&nbsp;&nbsp;&nbsp;&nbsp;&lt;&nbsp;/media/disk/Docs&nbsp;"),
              std::string::npos);
}

TEST_F(HtmlExport, NamesAreTextAndLinksResolveWhateverTheNames)
{
    {
        TestCatalog add(Catalog);
        // A folder and a file whose names hold markup characters, an extension byte that is not
        // UTF-8, and a comment that mixes tags, a CRLF, bracket markup, an ampersand and quotes.
        const std::int32_t odd = add.AddFolder(
            Sample.disk,
            {.parentId = Sample.rock, .name = "a&b <i>", .path = "/media/disk/Music/Rock/"});
        add.AddFile(Sample.disk,
                    {.parentId = odd,
                     .name = "<script>alert(1)</script>",
                     .ext = "caf\xE9",
                     .comment = StoredComment("<b>bold</b>\r\nsee [LINK>x.html<LINK] & \"so\"")});
        const std::int32_t picture =
            add.AddFile(Sample.disk, {.parentId = odd, .name = "p", .ext = "png"});
        add.AddThumbnail(Sample.disk, picture, 2, TalStoredBlob::Compress(Jpeg));
    }
    TalExportOptions options = Html();
    options.Comment = options.FilePath = true;
    // The export name holds a space, '#', '?', '%' and a UTF-8 letter; the page folder takes the
    // part before ".html".
    const std::string name = "my #1 ?%\xC3\xA9.html";
    ASSERT_EQ(Export(options, 0, name), TalExport::Outcome::Completed);
    const fs::path pageFolder = Dir.Path() / "my #1 ?%\xC3\xA9";
    // This passes only if every such character is percent-encoded in links, since BrokenLinks
    // rejects raw ones and decodes the rest before looking for the file.
    EXPECT_EQ(BrokenLinks(Dir.File(name), pageFolder), std::vector<std::string>{});
    const std::string root = ReadFileBytes(Dir.File(name));
    // Each special byte is written as %XX in upper case, including both bytes of the UTF-8 letter.
    EXPECT_NE(root.find("src=\"my%20%231%20%3F%25%C3%A9/Icons/6.bmp\""), std::string::npos);

    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(pageFolder))
        if (entry.path().extension() == ".html")
            all += ReadFileBytes(entry.path().string());
    // The folder and archive pages together must hold none of the injected tags raw.
    EXPECT_EQ(all.find("<script>"), std::string::npos);
    EXPECT_EQ(all.find("<b>bold"), std::string::npos);
    EXPECT_EQ(all.find("<i>"), std::string::npos);
    // The extension byte E9 comes out as the UTF-8 pair C3 A9, and the angle brackets in the name
    // come out as entities.
    EXPECT_NE(all.find("&lt;script&gt;alert(1)&lt;/script&gt;.caf\xC3\xA9</td>"), std::string::npos)
        << "a name not in UTF-8 is read as Latin-1";
    EXPECT_NE(all.find(">a&amp;b &lt;i&gt;</a></td>"), std::string::npos);
    // In the comment, the CRLF becomes <BR> and everything else, the bracketed markup included, is
    // escaped as text.
    EXPECT_NE(all.find("<td class=\"file\">&lt;b&gt;bold&lt;/b&gt;<BR>see [LINK&gt;x.html&lt;LINK] "
                       "&amp; &quot;so&quot;</td>"),
              std::string::npos);
    // The Folder line also escapes the folder name inside the path.
    EXPECT_NE(all.find("&lt;&nbsp;/media/disk/Music/Rock/a&amp;b &lt;i&gt;&nbsp;&gt;"),
              std::string::npos);
    // Every page written declares UTF-8.
    EXPECT_EQ(Count(all, "charset=utf-8"), Count(all, "<html>"));
}

TEST_F(HtmlExport, AStopEndsEveryOpenPage)
{
    StopAfter stop(1); // after the page of Docs
    // A stop is an outcome of its own, not a failure.
    ASSERT_EQ(Export(Html(), 0, "Out.html", &stop), TalExport::Outcome::Stopped);
    // Pages finished before the stop stay on disk; pages after it are never made.
    EXPECT_TRUE(fs::exists(Dir.File("Out/" + Decimal(Sample.docs) + ".html")));
    EXPECT_FALSE(fs::exists(Dir.File("Out/" + Decimal(Sample.music) + ".html")));
    const std::string root = ReadFileBytes(Dir.File("Out.html"));
    // The root page is still closed with </html>, even though its rows end early.
    EXPECT_EQ(root.substr(root.size() - 7), "</html>");
    // No file row reached the root page: cover.jpg is absent.
    EXPECT_EQ(root.find("cover.jpg"), std::string::npos);
    // Stopping reports no message.
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(HtmlExport, APageFolderThatCannotBeMadeEndsTheExport)
{
    // A plain file named Out blocks the page folder.
    Dir.Write("Out", "a file where the page folder goes");
    ASSERT_EQ(Export(Html(), 0, "Out.html"), TalExport::Outcome::Failed);
    ASSERT_EQ(Messages.Messages.size(), 1u);
    // There is one message, naming the full path of the folder that could not be made.
    EXPECT_EQ(Messages.Messages[0].text,
              "Cannot create " + Dir.Path().string() + "/Out directory!");
    // The failure leaves the catalog outside a transaction.
    EXPECT_FALSE(Catalog.GetInTransaction());

    fs::remove(Dir.File("Out"));
    fs::create_directory(Dir.File("Out"));
    // This time the page folder exists but a file stands where Images must go, so the failure
    // comes after the root page has begun.
    Dir.Write("Out/Images", "in the way");
    Messages.Messages.clear();
    ASSERT_EQ(Export(Html(), 0, "Out.html"), TalExport::Outcome::Failed);
    ASSERT_EQ(Messages.Messages.size(), 1u);
    EXPECT_EQ(Messages.Messages[0].text,
              "Cannot create " + Dir.Path().string() + "/Out/Images directory!");
    // The root page stays as far as it was written, without its footer.
    const std::string root = ReadFileBytes(Dir.File("Out.html"));
    EXPECT_NE(root.find("Docs</a>"), std::string::npos);
    EXPECT_EQ(root.find("</html>"), std::string::npos);
}
