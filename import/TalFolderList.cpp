/*
 * Shows the chain of folders from the root down to the current folder, each one indented a level
 * deeper, followed by the current folder's subfolders one level below it. Clicking or activating a
 * folder row makes it current through SetDirectory. SetDirectory refuses paths outside the root or
 * paths that are not folders; it rebuilds the rows with Fill and calls OnChange when the folder
 * differs. Each row carries its full path as bytes, its depth for the delegate and a flag for
 * links to folders, which are shown but never entered.
 */
#include "import/TalFolderList.h"

#include "platform/TalDirectoryLister.h"
#include "platform/TalPathDelimiter.h"

#include <QFileIconProvider>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int PathRole = Qt::UserRole;
constexpr int LinkRole = Qt::UserRole + 1;
constexpr int DepthRole = Qt::UserRole + 2;

// Rows indented by their depth in the drawing, not in the text, so that
// typing a name finds its row.
class IndentingDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + Indent(option, index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The hint grows by the same indent, so a deep row's name is not clipped.
        return {size.width() + Indent(option, index), size.height()};
    }

  private:
    static int Indent(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        // Two spaces a level, as the list was first drawn.
        return index.data(DepthRole).toInt() * 2 * option.fontMetrics.horizontalAdvance(' ');
    }
};

std::string WithoutTrailingDelimiter(std::string path)
{
    // A lone delimiter is kept: "///" becomes "/" and "/home/" becomes "/home".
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
    // stat follows links, so a link to a folder counts as a folder here too.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct Subfolder
{
    std::string Name;
    bool Link = false; // a link to a folder
};

std::string LinkTarget(const std::string& path)
{
    std::string target(4096, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    // readlink writes no closing zero and returns -1 on failure. The string is cut to the returned
    // length, or to empty on failure, and a target longer than 4096 bytes is cut short.
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return target;
}

// Subfolders by name, case ignored, and the links to folders among them,
// which are shown but never entered: the import records a link as an entry
// of its own and never walks it, and a link may lead anywhere (/dev/fd into
// the program's own open files under /proc).
std::vector<Subfolder> Subfolders(const std::string& folder, const std::string& prefix)
{
    std::vector<Subfolder> found;
    TalDirectoryLister lister;
    lister.Open(folder, TalDirectoryLister::Detail::KindOnly);
    TalDirectoryEntry entry;
    while (lister.Next(entry))
    {
        if (entry.Name == ".")
            continue;
        // An entry the lister does not report as a folder, but that stat finds to be one, is a
        // link leading to a folder.
        if (entry.IsFolder())
            found.push_back({entry.Name, false});
        else if (IsFolder(prefix + entry.Name))
            found.push_back({entry.Name, true});
    }
    std::sort(found.begin(), found.end(),
              [](const Subfolder& a, const Subfolder& b) {
                  // Names are compared as UTF-8 text without regard to case, so "b" sorts before
                  // "C".
                  return QString::fromUtf8(a.Name).compare(QString::fromUtf8(b.Name),
                                                           Qt::CaseInsensitive) < 0;
              });
    return found;
}

std::vector<std::string> Chain(const std::string& root, const std::string& directory)
{
    std::vector<std::string> chain = {root};
    std::size_t position = root.size();
    // For example, root "/home" and directory "/home/a/b" give "/home", "/home/a", "/home/a/b";
    // with root "/" and directory "/" the chain is just "/".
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
    // Folders and links to folders in rows of one height.
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    setIconSize(QSize(side, side));
    setItemDelegate(new IndentingDelegate(this));
    // Clicking and activating share one handler, so the mouse and the keyboard enter a folder the
    // same way.
    const auto enter = [this](QListWidgetItem* item)
    {
        if (!IsLink(item))
            SetDirectory(PathOf(item));
        else
            // The folder shown stays the highlighted one.
            setCurrentRow(_m_DirectoryRow);
    };
    connect(this, &QListWidget::itemClicked, this, enter);
    connect(this, &QListWidget::itemActivated, this, enter);
}

bool TalFolderList::IsLink(const QListWidgetItem* item)
{
    return item != nullptr && item->data(LinkRole).toBool();
}

void TalFolderList::SetRoot(const std::string& root)
{
    // An empty root becomes the delimiter itself. Clearing the directory makes the following
    // SetDirectory count as a change, so OnChange runs even when the new root equals the old
    // folder.
    _m_Root = WithoutTrailingDelimiter(root.empty() ? std::string(TalPathDelimiterText) : root);
    _m_Directory.clear();
    SetDirectory(_m_Root);
}

bool TalFolderList::SetDirectory(const std::string& directory)
{
    const std::string path = WithoutTrailingDelimiter(directory);
    // Root "/home" accepts "/home/a" but not "/homeX", since the character after the root must be
    // the delimiter; root "/" accepts every absolute path.
    const bool inside = path == _m_Root ||
                        (path.rfind(_m_Root, 0) == 0 && (_m_Root == TalPathDelimiterText ||
                                                         path[_m_Root.size()] == TalPathDelimiter));
    if (!inside || !IsFolder(path))
        return false;
    const bool changed = path != _m_Directory;
    _m_Directory = path;
    // The rows are rebuilt even for the same folder, which refreshes its subfolders.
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
        auto* item = new QListWidgetItem(icon, text, this);
        item->setData(DepthRole, depth);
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
        // The last folder in the chain is the current one; its row is kept so the link handler can
        // highlight it again.
        if (depth + 1 == chain.size())
        {
            setCurrentItem(item);
            _m_DirectoryRow = row(item);
        }
    }
    // Under the root "/" the prefix is "/" itself, so children become "/usr" and not "//usr".
    const std::string prefix =
        _m_Directory == TalPathDelimiterText ? _m_Directory : _m_Directory + TalPathDelimiter;
    const QIcon linkIcon = style()->standardIcon(QStyle::SP_DirLinkIcon);
    for (const Subfolder& child : Subfolders(_m_Directory, prefix))
    {
        const std::string path = prefix + child.Name;
        if (!child.Link)
        {
            add(path, QString::fromUtf8(child.Name), static_cast<int>(chain.size()),
                icons.icon(QFileIconProvider::Folder));
            continue;
        }
        const QString target = QString::fromUtf8(LinkTarget(path));
        QListWidgetItem* item = add(path, QString::fromUtf8(child.Name) + " \u2192 " + target,
                                    static_cast<int>(chain.size()), linkIcon);
        item->setData(LinkRole, true);
        // Enabled but not selectable, so a link row can be clicked without becoming the
        // highlighted row.
        item->setFlags(Qt::ItemIsEnabled);
        item->setToolTip(QString::fromUtf8(path) + " is a link to " + target +
                         ": the import records it as a link and does not follow it");
    }
}
