// Photographs the browsing parts of the main window over the catalog of real
// mixed files that scripts/screenshot-browse.sh imports: browse_screenshots
// PROGRAM-FOLDER OUTPUT-FOLDER. Each picture is the whole window.
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <string>

namespace
{
// Finds a child by exact caption; a missing node ends the program with status 1 rather than taking
// a picture of the wrong place.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const char* caption)
{
    for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == QString::fromUtf8(caption))
            return parent->child(i);
    std::fprintf(stderr, "no node %s\n", caption);
    std::exit(1);
}

// Finds a row by its name in column 0 and, when ext is given, in column 1; the first match wins,
// and a missing row exits with status 1.
int Row(const TalFileListModel& model, const char* name, const char* ext = nullptr)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name &&
            (ext == nullptr || model.data(model.index(row, 1), Qt::DisplayRole).toString() == ext))
            return row;
    std::fprintf(stderr, "no row %s\n", name);
    std::exit(1);
}

// Drives the main window as a user would and saves whole-window grabs into one folder.
class Camera
{
  public:
    Camera(TMainForm& form, std::string folder) : _m_Form(form), _m_Folder(std::move(folder)) {}

    // Makes the node current, then calls the tree's click handler directly, as a mouse click on
    // the node would.
    void Click(QTreeWidgetItem* node)
    {
        _m_Form.TVCatalogs->setCurrentItem(node);
        _m_Form.TVCatalogsClick();
    }
    void Select(TalListView* list, int row)
    {
        // Uses whichever view the current style shows, so the row's rectangle used by DoubleClick
        // exists.
        QAbstractItemView* view = list->GetCurrentView();
        const QModelIndex index = view->model()->index(row, 0);
        // ClearAndSelect together with Rows selects the whole row and makes it current, replacing
        // any earlier selection.
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        view->scrollTo(index);
    }
    void DoubleClick(TalListView* list, int row)
    {
        Select(list, row);
        QAbstractItemView* view = list->GetCurrentView();
        const QPoint centre = view->visualRect(view->model()->index(row, 0)).center();
        // A double click counts on the row the button went down on.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    }
    void Shoot(const char* name)
    {
        // Waits 100 ms so that pending layout and repaints land before the grab.
        QTest::qWait(100);
        const std::string file = _m_Folder + "/" + name + ".png";
        // A failed save is reported but does not stop the run; each saved path goes to standard
        // output.
        if (!_m_Form.grab().save(QString::fromStdString(file)))
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
        else
            std::printf("%s\n", file.c_str());
    }

  private:
    TMainForm& _m_Form;
    std::string _m_Folder;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: browse_screenshots PROGRAM-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    TMainForm form(std::string(argv[1]) + "/");
    // A failed start-up, whose message has already been shown, exits with 1 before any picture is
    // taken.
    if (form.GetTerminated())
        return 1;
    form.show();
    // Grabbing needs a mapped window; if it is never exposed, the run stops.
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    Camera camera(form, argv[2]);

    // The first top-level node is taken to be the imported catalog.
    QTreeWidgetItem* catalog = form.TVCatalogs->topLevelItem(0);
    camera.Shoot("catalog");
    QTreeWidgetItem* volume = Child(catalog, "Mixed");
    camera.Click(volume);
    camera.Shoot("volume-details");

    QTreeWidgetItem* photos = Child(volume, "Photos");
    camera.Click(Child(photos, "Camera"));
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "DSC_0001"));
    camera.Shoot("image-panel");
    camera.Click(photos);
    // List style serves for one picture, then details returns so that the later pictures show the
    // report view.
    form.MMList->trigger();
    camera.Shoot("photos-list-view");
    form.MMDetails->trigger();

    camera.Click(Child(volume, "Movies"));
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "testsrc2"));
    camera.Shoot("media-panel");
    camera.Click(Child(volume, "Sounds"));
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "Front_Center"));
    camera.Shoot("media-panel-sound");

    QTreeWidgetItem* documents = Child(volume, "Documents");
    camera.Click(documents);
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "README", "md"));
    camera.Shoot("text-panel");
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "refcard-fr-a4"));
    camera.Shoot("text-panel-pdf");
    camera.Click(Child(documents, "Pages"));
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "Introduction"));
    camera.Shoot("text-panel-html");
    camera.Click(Child(volume, "Programs"));
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "zlib1-pe32"));
    camera.Shoot("text-panel-executable");

    QTreeWidgetItem* archives = Child(volume, "Archives");
    camera.Click(archives);
    camera.Select(form.LVFiles, Row(*form.GetFilesModel(), "disc"));
    camera.Shoot("text-panel-iso");
    camera.Click(Child(archives, "documents.zip"));
    camera.Shoot("archive-top");
    // The archive list gets a real mouse double click on the row, through the same path a user's
    // click takes.
    camera.DoubleClick(form.LVArchivedFiles, Row(*form.GetArchivedFilesModel(), "Documents"));
    camera.Shoot("archive-folder");
    camera.Click(Child(archives, "photos.tar.gz"));
    camera.DoubleClick(form.LVArchivedFiles, Row(*form.GetArchivedFilesModel(), "Photos"));
    camera.Shoot("archive-tar-folder");
    // Reaching the end means every node and row was found, since any missing one exits earlier.
    return 0;
}
