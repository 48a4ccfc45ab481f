#include "import/TalFolderList.h"

#include "platform/TalDirectoryLister.h"
#include "platform/TalPathDelimiter.h"

#include <QFileIconProvider>
#include <algorithm>
#include <sys/stat.h>

namespace
{
constexpr int PathRole = Qt::UserRole;

std::string WithoutTrailingDelimiter(std::string path)
{
    while (path.size() > 1 && path.back() == TalPathDelimiter)
        path.pop_back();
    return path;
}

// The folders from root down to directory, both included.
// Paths travel as bytes: a name that is not UTF-8 still names its folder.
QVariant PathData(const std::string& path)
{
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

std::string PathOf(const QListWidgetItem* item)
{
    return item->data(PathRole).toByteArray().toStdString();
}

bool IsFolder(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Subfolders by name, case ignored; links to folders are offered too, as a
// place to start from.
std::vector<std::string> Subfolders(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    TalDirectoryLister lister;
    lister.Open(folder, TalDirectoryLister::Detail::KindOnly);
    TalDirectoryEntry entry;
    while (lister.Next(entry))
        if (entry.Name != "." && (entry.IsFolder() || IsFolder(prefix + entry.Name)))
            names.push_back(entry.Name);
    std::sort(
        names.begin(), names.end(),
        [](const std::string& a, const std::string& b)
        { return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) < 0; });
    return names;
}

std::vector<std::string> Chain(const std::string& root, const std::string& directory)
{
    std::vector<std::string> chain = {root};
    std::size_t position = root.size();
    while (position < directory.size())
    {
        std::size_t next = directory.find(TalPathDelimiter, position + 1);
        if (next == std::string::npos)
            next = directory.size();
        chain.push_back(directory.substr(0, next));
        position = next;
    }
    return chain;
}
} // namespace

TalFolderList::TalFolderList(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SetDirectory(PathOf(item)); });
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetDirectory(PathOf(item)); });
}

void TalFolderList::SetRoot(const std::string& root)
{
    _m_Root = WithoutTrailingDelimiter(root.empty() ? std::string(TalPathDelimiterText) : root);
    _m_Directory.clear();
    SetDirectory(_m_Root);
}

bool TalFolderList::SetDirectory(const std::string& directory)
{
    const std::string path = WithoutTrailingDelimiter(directory);
    const bool inside = path == _m_Root ||
                        (path.rfind(_m_Root, 0) == 0 && (_m_Root == TalPathDelimiterText ||
                                                         path[_m_Root.size()] == TalPathDelimiter));
    if (!inside || !IsFolder(path))
        return false;
    const bool changed = path != _m_Directory;
    _m_Directory = path;
    Fill();
    if (changed && OnChange)
        OnChange();
    return true;
}

void TalFolderList::Fill()
{
    clear();
    const QFileIconProvider icons;
    const std::vector<std::string> chain = Chain(_m_Root, _m_Directory);
    const auto add =
        [this](const std::string& path, const QString& text, int depth, const QIcon& icon)
    {
        auto* item = new QListWidgetItem(icon, QString(depth * 2, ' ') + text, this);
        item->setData(PathRole, PathData(path));
        item->setToolTip(QString::fromUtf8(path));
        return item;
    };
    for (std::size_t depth = 0; depth < chain.size(); ++depth)
    {
        const std::string& path = chain[depth];
        const std::size_t cut = path.rfind(TalPathDelimiter);
        const QString text = QString::fromUtf8(
            depth == 0 ? path : path.substr(cut == std::string::npos ? 0 : cut + 1));
        QListWidgetItem* item =
            add(path, text, static_cast<int>(depth), icons.icon(QFileIconProvider::Folder));
        if (depth + 1 == chain.size())
            setCurrentItem(item);
    }
    const std::string prefix =
        _m_Directory == TalPathDelimiterText ? _m_Directory : _m_Directory + TalPathDelimiter;
    for (const std::string& child : Subfolders(_m_Directory, prefix))
        add(prefix + child, QString::fromUtf8(child), static_cast<int>(chain.size()),
            icons.icon(QFileIconProvider::Folder));
}
