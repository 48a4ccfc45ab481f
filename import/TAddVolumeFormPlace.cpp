/*
 * Keeps the place list (DCB: the home folder, then the mounted volumes, with each item's data
 * holding its root path) and the folder list (DLB) in step. From the chosen folder it fills in the
 * volume name, the serial and the path edit. RefreshDrives rebuilds the places, DCBChange moves
 * DLB to a new root, and DLBChange derives the serial, proposed name and shown path from DLB's
 * folder. Typed paths and browsed folders both go through GoToFolder, which picks the place whose
 * root holds the folder before setting DLB's directory.
 */
#include "core/TalDisplayText.h"
#include "import/TAddVolumeForm.h"
#include "import/TalFolderList.h"
#include "import/TalVolumeName.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "platform/TalVolumeInformation.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QUrl>
#include <sys/stat.h>

namespace
{
// True only when stat succeeds and reports a directory. stat follows links, so a link to a folder
// counts.
bool IsFolder(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Holds(const std::string& root, const std::string& path)
{
    // A root holds a path equal to it, or one it prefixes up to a delimiter: "/home/a" holds
    // "/home/a/x" but not "/home/ab". The index is in range because a matching prefix with path !=
    // root means path is longer than root.
    return path == root || (path.rfind(root, 0) == 0 && (root == TalPathDelimiterText ||
                                                         path[root.size()] == TalPathDelimiter));
}

std::optional<std::string> ChooseInDialog(QWidget* parent, const std::string& folder)
{
    // Links stay as the user sees them: the import records the path it is given.
    const QString chosen = QFileDialog::getExistingDirectory(
        parent, "Chose a folder to import", DisplayText(folder),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the dialog was cancelled.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}
} // namespace

void TAddVolumeForm::RefreshDrives()
{
    // The selected root is kept so the rebuild can reselect it. If it is gone, item 0 (home) is
    // selected.
    const QString previous = DCB->currentData().toString();
    // The rebuild emits no change signals; DLB is brought up to date once, below.
    DCB->blockSignals(true);
    DCB->clear();
    const QString home = QDir::homePath();
    DCB->addItem("Home (" + home + ")", home);
    for (const TalVolumeInformation& volume : TalVolumeInformation::MountedVolumes())
    {
        QString text = QString::fromStdString(volume.RootPath);
        if (!volume.Label.empty())
            text += " [" + QString::fromStdString(volume.Label) + "]";
        DCB->addItem(text, QString::fromStdString(volume.RootPath));
    }
    const int index = DCB->findData(previous);
    DCB->setCurrentIndex(index >= 0 ? index : 0);
    DCB->blockSignals(false);

    // The same place again keeps the folder chosen in it, when it still exists.
    const std::string root = DCB->currentData().toString().toStdString();
    // DLB's handler is taken out while its root or folder is set, so DLBChange runs exactly once,
    // at the end, whichever branch was taken.
    const std::function<void()> onChange = std::move(DLB->OnChange);
    DLB->OnChange = nullptr;
    // SetDirectory is tried only when the root is unchanged. If the old folder no longer exists,
    // DLB falls back to the root.
    if (root != DLB->GetRoot() || !DLB->SetDirectory(DLB->GetDirectory()))
        DLB->SetRoot(root);
    DLB->OnChange = onChange;
    DLBChange();
}

std::string TAddVolumeForm::GetFolder() const
{
    return DLB->GetDirectory();
}

void TAddVolumeForm::DCBChange()
{
    // Every newly chosen place starts at its root; focus moves only when the window is shown.
    DLB->SetRoot(DCB->currentData().toString().toStdString());
    if (isVisible())
        DLB->setFocus();
}

void TAddVolumeForm::DLBChange()
{
    const std::string folder = DLB->GetDirectory();
    const TalVolumeInformation volume = TalVolumeInformation::ForPath(folder);
    // When no volume information is found for the folder, the serial is 0 and the name is proposed
    // with an empty label.
    _m_VolumeSerial = volume.Valid ? volume.Serial : 0;
    EVolumeName->setText(QString::fromStdString(
        TalVolumeName::Propose(folder, volume.Valid ? volume.Label : std::string())));
    EPath->setText(DisplayText(folder));
}

bool TAddVolumeForm::EPathEnter()
{
    const std::string current = DLB->GetDirectory();
    const QString typed = EPath->text().trimmed();
    // Enter on the path as shown changes nothing (its bytes need not be UTF-8).
    if (typed == DisplayText(current))
        return true;
    QString path = typed;
    // "file:" URLs become local paths, "~" and "~/..." expand to the home folder, and relative
    // text is joined to the current folder. For example, in "/data" the text "docs/../x" becomes
    // "/data/x" through cleanPath.
    if (typed.startsWith("file:"))
        path = QUrl(typed).toLocalFile();
    else if (typed == "~" || typed.startsWith("~/"))
        path = QDir::homePath() + typed.mid(1);
    else if (!QDir::isAbsolutePath(typed))
        path = DisplayText(current) + TalPathDelimiterText + typed;
    const std::string folder = QDir::cleanPath(path).toStdString();
    if (GoToFolder(folder))
    {
        // The edit shows the folder DLB ended at, not the text as typed.
        EPath->setText(DisplayText(DLB->GetDirectory()));
        return true;
    }
    TalMessageSink::ShowError("No such folder: " + folder);
    return false;
}

void TAddVolumeForm::BBrowseClick()
{
    // The chooser set by the caller is used when present, otherwise the folder dialog. A cancel
    // does nothing.
    const FolderChooser& choose = _m_ChooseFolder ? _m_ChooseFolder : ChooseInDialog;
    const std::optional<std::string> chosen = choose(this, DLB->GetDirectory());
    if (chosen && !GoToFolder(*chosen))
        TalMessageSink::ShowError("No such folder: " + *chosen);
}

// The place that holds the folder is the listed one with the longest root:
// the home folder before "/", a drive mounted below the home folder before both.
bool TAddVolumeForm::GoToFolder(const std::string& folder)
{
    // Only absolute paths to existing folders are accepted. False leaves the caller to report it.
    if (folder.empty() || folder[0] != TalPathDelimiter || !IsFolder(folder))
        return false;
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < DCB->count(); ++i)
    {
        const std::string root = DCB->itemData(i).toString().toStdString();
        // Only a strictly longer root replaces the best one, so equal roots keep the earlier item.
        // For example, with "/", "/home/u" and "/home/u/disk" listed, "/home/u/disk/a" picks
        // "/home/u/disk".
        if (Holds(root, folder) && (best < 0 || root.size() > bestLength))
        {
            best = i;
            bestLength = root.size();
        }
    }
    if (best < 0)
    {
        // Nothing listed holds it (no "/" in this process's mount table): it is a place of its own.
        DCB->addItem(DisplayText(folder), DisplayText(folder));
        // The added item uses the folder itself as its root. The next RefreshDrives rebuilds the
        // list without it.
        best = DCB->count() - 1;
    }
    // Selecting without signals keeps DCBChange from resetting DLB to the root ahead of
    // SetDirectory.
    DCB->blockSignals(true);
    DCB->setCurrentIndex(best);
    DCB->blockSignals(false);
    const std::string root = DCB->itemData(best).toString().toStdString();
    // SetRoot runs only for a different root, so DLB is not reset needlessly.
    if (DLB->GetRoot() != root)
        DLB->SetRoot(root);
    return DLB->SetDirectory(folder);
}
