#include "import/TalFolderList.h"

#include "platform/TalPathDelimiter.h"

#include <QDir>
#include <QFileIconProvider>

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
            [this](QListWidgetItem* item)
            { SetDirectory(item->data(PathRole).toString().toStdString()); });
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item)
            { SetDirectory(item->data(PathRole).toString().toStdString()); });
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
    if (!inside || !QDir(QString::fromStdString(path)).exists())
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
        item->setData(PathRole, QString::fromStdString(path));
        item->setToolTip(QString::fromStdString(path));
        return item;
    };
    for (std::size_t depth = 0; depth < chain.size(); ++depth)
    {
        const std::string& path = chain[depth];
        const std::size_t cut = path.rfind(TalPathDelimiter);
        const QString text = QString::fromStdString(
            depth == 0 ? path : path.substr(cut == std::string::npos ? 0 : cut + 1));
        QListWidgetItem* item =
            add(path, text, static_cast<int>(depth), icons.icon(QFileIconProvider::Folder));
        if (depth + 1 == chain.size())
            setCurrentItem(item);
    }
    const QDir current(QString::fromStdString(_m_Directory));
    const QStringList children = current.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                   QDir::Name | QDir::IgnoreCase);
    const std::string prefix =
        _m_Directory == TalPathDelimiterText ? _m_Directory : _m_Directory + TalPathDelimiter;
    for (const QString& child : children)
        add(prefix + child.toStdString(), child, static_cast<int>(chain.size()),
            icons.icon(QFileIconProvider::Folder));
}
