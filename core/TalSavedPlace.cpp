/*
 * Reads and writes the saved layout as six settings rows. The window frame and both splitters are
 * name=value items in one row, the list columns and orders are in another, and the selection and
 * the add-volume folder are plain text. Number lists are joined by ';' and folders by '/'. Load
 * rebuilds every member from scratch, so an item that fails to parse comes back empty or unset.
 * Store writes all rows together through WriteOwnStrings, which creates missing rows.
 */
#include "core/TalSavedPlace.h"

#include "core/TalCommaText.h"
#include "core/TalSettings.h"

#include <charconv>
#include <utility>

namespace
{
// Sizes and positions beyond this are damage, not a screen.
constexpr int Largest = 1 << 20;

// Accepts only a whole decimal number in [lowest, Largest]: "12" gives 12, while "", "12px", "
// 12", "+12" or, with lowest 0, "-3" give nothing.
std::optional<int> Number(const std::string& text, int lowest)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < lowest || value > Largest)
        return std::nullopt;
    return value;
}

std::string Numbers(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : ";") + std::to_string(value);
    return text;
}

// Sizes of panes or columns: every one readable and none negative, or none at all.
std::vector<int> ReadNumbers(const std::string& text)
{
    std::vector<int> values;
    std::size_t start = 0;
    // start may reach text.size(), so a trailing ';' yields one more, empty piece that fails
    // Number. "200;300" reads as {200, 300}, "200;" and "200;x" as {}, and the empty text as {}
    // without any piece.
    while (!text.empty() && start <= text.size())
    {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::optional<int> value = Number(text.substr(start, end - start), 0);
        if (!value)
            return {};
        values.push_back(*value);
        start = end + 1;
    }
    return values;
}

std::string OrderText(const std::optional<TalSavedPlace::Order>& order)
{
    if (!order)
        return {};
    return std::to_string(order->column) + (order->descending ? ";1" : ";0");
}

std::optional<TalSavedPlace::Order> ReadOrder(const std::string& text)
{
    const std::vector<int> values = ReadNumbers(text);
    // Needs exactly a column and a 0 or 1 flag: "3;1" is column 3, descending. ReadNumbers has
    // already made both non-negative.
    if (values.size() != 2 || values[1] > 1)
        return std::nullopt;
    return TalSavedPlace::Order{values[0], values[1] == 1};
}

// Folder names cannot hold the delimiter; the volume's name, which can, has its own key.
std::vector<std::string> SplitFolders(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // As in ReadNumbers, each '/' starts a new name, so "a/b/" gives "a", "b" and an empty last
    // name; the empty text gives none.
    while (!text.empty() && start <= text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}
} // namespace

void TalSavedPlace::Load(TalSQLiteDatabase* master)
{
    TalSettings settings(master);
    const std::vector<std::string> window = TalCommaText::Split(settings.ReadString(WindowKey));
    const auto item = [&window](const char* name) { return TalCommaText::Value(window, name); };
    const std::optional<int> left = Number(item("Left"), -Largest);
    const std::optional<int> top = Number(item("Top"), -Largest);
    const std::optional<int> width = Number(item("Width"), 1);
    const std::optional<int> height = Number(item("Height"), 1);
    // Cleared first, so the frame stays unset unless all four numbers read; a missing Maximized
    // only means false.
    Window.reset();
    if (left && top && width && height)
        Window = Frame{*left, *top, *width, *height, item("Maximized") == "1"};
    CatalogsSplitter = ReadNumbers(item("Catalogs"));
    PropertiesSplitter = ReadNumbers(item("Properties"));

    const std::vector<std::string> lists = TalCommaText::Split(settings.ReadString(ListsKey));
    const auto list = [&lists](const char* name) { return TalCommaText::Value(lists, name); };
    FilesColumns = ReadNumbers(list("Columns"));
    ArchiveColumns = ReadNumbers(list("ArchiveColumns"));
    FilesOrder = ReadOrder(list("Order"));
    ArchiveOrder = ReadOrder(list("ArchiveOrder"));

    Catalog = settings.ReadString(CatalogKey);
    Captions.clear();
    const std::string volume = settings.ReadString(VolumeKey);
    // Captions is filled only when both a catalog and a volume are stored; the folder row then
    // adds each of its names after the volume.
    if (!Catalog.empty() && !volume.empty())
    {
        Captions.push_back(volume);
        for (std::string& folder : SplitFolders(settings.ReadString(FolderKey)))
            Captions.push_back(std::move(folder));
    }
    AddVolumeFolder = settings.ReadString(AddVolumeFolderKey);
}

bool TalSavedPlace::Store(TalSQLiteDatabase* master) const
{
    std::vector<std::string> window;
    // Without a frame the window row holds only the splitters, which Load reads back as an unset
    // Window.
    if (Window)
        window = {"Left=" + std::to_string(Window->left), "Top=" + std::to_string(Window->top),
                  "Width=" + std::to_string(Window->width),
                  "Height=" + std::to_string(Window->height),
                  std::string("Maximized=") + (Window->maximized ? "1" : "0")};
    window.push_back("Catalogs=" + Numbers(CatalogsSplitter));
    window.push_back("Properties=" + Numbers(PropertiesSplitter));
    const std::vector<std::string> lists = {
        "Columns=" + Numbers(FilesColumns), "Order=" + OrderText(FilesOrder),
        "ArchiveColumns=" + Numbers(ArchiveColumns), "ArchiveOrder=" + OrderText(ArchiveOrder)};
    std::string folders;
    // Captions[0], the volume, has its own key, so only the captions after it are joined: {"V",
    // "a", "b"} stores "a/b".
    for (std::size_t i = 1; i < Captions.size(); ++i)
        folders += (i > 1 ? "/" : "") + Captions[i];
    return TalSettings(master).WriteOwnStrings(
        {{WindowKey, TalCommaText::Join(window)},
         {ListsKey, TalCommaText::Join(lists)},
         {CatalogKey, Catalog},
         {VolumeKey, Captions.empty() ? std::string() : Captions.front()},
         {FolderKey, folders},
         {AddVolumeFolderKey, AddVolumeFolder}});
}
