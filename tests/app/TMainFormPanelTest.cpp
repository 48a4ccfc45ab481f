/*
 * Checks the main window's lists and description panels against a sample catalog. It covers an
 * invalid catalog entry, a failing SQL statement, row icons and tool tips, the image, media and
 * generic description panels with their thumbnails, the list and details styles, and a volume
 * really imported through Add volume. Catalog and settings changes are always made before Start,
 * so the window reads them when it opens. Thumbnail builds pictures in the compressed form that
 * AddThumbnail stores, and RowOf finds a row by the text in column 0.
 */
#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "browse/TalStoredBlob.h"
#include "import/TAddVolumeForm.h"
#include "import/TalFolderList.h"
#include "tests/app/BrowseWindow.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gmock/gmock.h>

using testing::ElementsAre;
using List = std::vector<std::string>;

namespace
{
// A compressed picture file of w x h pixels, as the import stores thumbnails.
std::string Thumbnail(int w, int h, const char* format)
{
    // Filled with a single strong red, so later checks can tell picture pixels from the
    // transparent border around them.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    // Writing through a QBuffer encodes the picture into memory in the named format, with no file
    // on disk.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A false result means Qt could not encode the picture in that format.
    EXPECT_TRUE(image.save(&buffer, format));
    return TalStoredBlob::Compress(bytes.toStdString());
}

int RowOf(const TalFileListModel& model, const QString& name)
{
    // This is a linear scan of column 0 with an exact, case-sensitive match.
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
            return row;
    // Returned when no row matches; callers that need a row assert that it is 0 or more.
    return -1;
}
} // namespace

TEST_F(BrowseWindowTest, InvalidCatalogClearsTheListSilently)
{
    // This catalog row points to a file that is never created, so the tree marks it as invalid.
    RunMasterSQL("insert into Catalogs (Name, Path) values ('Attic', './attic.qnc')");
    auto form = Start();
    TCatalogTreeNode* attic = Node(*form, {"Attic [INVALID CATALOG]"});
    ASSERT_NE(attic, nullptr);
    EXPECT_EQ(attic->GetImageIndex(), 0);
    // "Attic" sorts before "Disks", so it is the first node and the current one at start.
    EXPECT_EQ(form->TVCatalogs->currentItem(), attic); // first in name order
    EXPECT_EQ(form->GetFilesModel()->rowCount(), 0);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());

    // Another catalog fills the list; back on the invalid one it empties, silently.
    Click(*form, Node(*form, {"Disks"}));
    // Disks holds two volumes, Another and Disk.
    EXPECT_EQ(form->GetFilesModel()->rowCount(), 2);
    Click(*form, attic);
    EXPECT_EQ(form->GetFilesModel()->rowCount(), 0);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    // Below a valid catalog the connection follows the root again, already
    // when a node of it is expanded while the invalid one is selected.
    TCatalogTreeNode* disk = Node(*form, {"Disks", "Disk"});
    // The expansion happens while the invalid catalog is still selected, so it proves the children
    // are read from the Disks file.
    disk->setExpanded(true);
    EXPECT_TRUE(Node(*form, {"Disks", "Disk", "Docs"})->Info().Loaded);
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    EXPECT_EQ(form->GetFilesModel()->rowCount(), 4);
    EXPECT_EQ(form->GetCurrentCatalogPath(), sample->path);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(BrowseWindowTest, FailingStatementsShowTheirMessage)
{
    // Dropping Files1 makes every statement that reads it fail with SQLite's "no such table"
    // message.
    RunSQL(sample->path, "drop table Files1");
    auto form = Start();
    // Opening the catalog at start-up reads below its volumes: Disk's archives fail.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], testing::HasSubstr("no such table: Files1"));
    TCatalogTreeNode* disk = Node(*form, {"Disks", "Disk"});
    EXPECT_FALSE(disk->Info().Loaded); // tried again at the next expansion
    EXPECT_EQ(disk->childCount(), 0);  // nothing half read
    // The other volume is read without touching the dropped table.
    EXPECT_TRUE(Node(*form, {"Disks", "Another"})->Info().Loaded);

    // Selecting Disk reads it again, fails again, and adds a second message.
    Click(*form, disk);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_THAT(Errors()[1], testing::HasSubstr("no such table: Files1"));
    // The folders read before the failure stay, and the connection is free again.
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Docs", "Music"}));
    // The failed read has not left a transaction open, so the next statement can run.
    EXPECT_FALSE(form->GetCatalogDatabase()->GetInTransaction());
    Click(*form, Node(*form, {"Disks"}));
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Another", "Disk"}));
}

TEST_F(BrowseWindowTest, RowsIconsAndTips)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    TalVolumeItemModel& files = *form->GetFilesModel();
    const int readme = RowOf(files, "Readme");
    ASSERT_GE(readme, 0);
    // No extension: empty Ext, the unknown-file icon 7, no full stop in the tip.
    EXPECT_EQ(files.data(files.index(readme, 1), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(files.IconOf(readme), 7);
    const QString tip = files.data(files.index(readme, 0), Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains("\nName: Readme\n")) << tip.toStdString();
    EXPECT_EQ(files.IconOf(RowOf(files, "Rock")), 6);
    EXPECT_GE(files.IconOf(RowOf(files, "a")), 8); // mp3 has its own type icon
    // The stored date is shown with dots in place of slashes.
    EXPECT_EQ(files.data(files.index(RowOf(files, "a"), 3), Qt::DisplayRole).toString(),
              "2009.07.16 00:00:00"); // the delivered "yyyy/mm/dd" with "."
}

TEST_F(BrowseWindowTest, TipsSwitchedOff)
{
    // ShowItemsHint 0 turns item tool tips off, and SizeFormat 2 selects kilobytes, as the caption
    // check at the end shows.
    RunMasterSQL("update Configuration set Value = 0 where Key = 'ShowItemsHint';"
                 "update Configuration set Value = 2 where Key = 'SizeFormat';");
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    TalVolumeItemModel& files = *form->GetFilesModel();
    for (int row = 0; row < files.rowCount(); ++row)
        EXPECT_FALSE(files.data(files.index(row, 0), Qt::ToolTipRole).isValid());
    Click(*form, Node(*form, {"Disks", "Disk", "Docs", "backup.zip"}));
    TalArchivedItemModel& entries = *form->GetArchivedFilesModel();
    // Row 1 is used because row 0 of an archive listing is "..".
    EXPECT_FALSE(entries.data(entries.index(1, 0), Qt::ToolTipRole).isValid());
    // Sizes follow the size format: kilobytes.
    EXPECT_EQ(form->LVFiles->GetColumnCaption(2), "Size (KB)");
}

TEST_F(BrowseWindowTest, DescriptionPanels)
{
    TestCatalog& c = *sample->catalog;
    const std::int32_t photo =
        c.AddFile(sample->disk, {.parentId = sample->music,
                                 .name = "photo",
                                 .ext = "jpg",
                                 .fileType = 1,
                                 .comment = TalStoredBlob::CompressDescription("Width: 96")});
    // A 96 x 72 landscape picture.
    c.AddThumbnail(sample->disk, photo, 2, Thumbnail(96, 72, "JPG"));
    const std::int32_t portrait =
        c.AddFile(sample->disk, {.parentId = sample->music,
                                 .name = "portrait",
                                 .ext = "bmp",
                                 .fileType = 1,
                                 .comment = TalStoredBlob::CompressDescription("P")});
    // A 96 x 128 portrait, taller than the 100-pixel panel.
    c.AddThumbnail(sample->disk, portrait, 1, Thumbnail(96, 128, "BMP"));
    const std::int32_t movie =
        c.AddFile(sample->disk, {.parentId = sample->music,
                                 .name = "movie",
                                 .ext = "mkv",
                                 .fileType = 2,
                                 .comment = TalStoredBlob::CompressDescription("Duration: 1 h")});
    // A wide 300 x 60 strip, as a video's frames give.
    c.AddThumbnail(sample->disk, movie, 2, Thumbnail(300, 60, "JPG"));
    c.AddFile(sample->disk, {.parentId = sample->music,
                             .name = "song",
                             .ext = "flac",
                             .fileType = 2,
                             .comment = TalStoredBlob::CompressDescription("Audio")});
    // Committed before Start so that the window sees the new rows.
    c.Commit();

    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    TalVolumeItemModel& files = *form->GetFilesModel();
    QAbstractItemView* view = form->LVFiles->GetReportView();

    SelectRow(view, RowOf(files, "photo"));
    EXPECT_FALSE(form->PImageFileProperties->isHidden());
    EXPECT_TRUE(form->PHide->isHidden());
    EXPECT_TRUE(form->PGenericFileProperties->isHidden());
    EXPECT_EQ(form->MImageFileDescription->toPlainText(), "Width: 96");
    EXPECT_EQ(form->PImageFileThumbnail->width(), 100);
    ASSERT_FALSE(form->IImageFileThumbnail->pixmap().isNull());
    // The 96 x 72 picture is placed on a 100 x 100 canvas, not stretched.
    EXPECT_EQ(form->IImageFileThumbnail->pixmap().size(), QSize(100, 100));
    // The picture sits at (2, 12): red there, nothing around it.
    const QImage shown = form->IImageFileThumbnail->pixmap().toImage();
    // The centre of the canvas lies inside the picture.
    EXPECT_GT(qRed(shown.pixel(50, 50)), 150);
    // Row 5 lies above the picture's top edge at 12, so it is transparent.
    EXPECT_EQ(qAlpha(shown.pixel(50, 5)), 0);

    // A portrait keeps its whole height.
    SelectRow(view, RowOf(files, "portrait"));
    // The canvas grows to 132 in height instead of scaling the portrait down; row 3 is already
    // inside the picture.
    EXPECT_EQ(form->IImageFileThumbnail->pixmap().size(), QSize(100, 132));
    EXPECT_GT(qRed(form->IImageFileThumbnail->pixmap().toImage().pixel(50, 3)), 150);

    SelectRow(view, RowOf(files, "movie"));
    EXPECT_FALSE(form->PMediaFileProperties->isHidden());
    EXPECT_TRUE(form->PImageFileProperties->isHidden());
    EXPECT_EQ(form->MMediaFileDescription->toPlainText(), "Duration: 1 h");
    EXPECT_EQ(form->PMediaFileThumbnail->height(), 64);
    // The frame is 304 x 64, four pixels wider and taller than the 300 x 60 picture, and the strip
    // takes its height.
    EXPECT_EQ(form->IMediaFileThumbnail->size(), QSize(304, 64));
    // Layout runs from the event loop, so pending events are processed before positions are read.
    QApplication::processEvents();
    // The frame is centred: a 504-pixel strip, for example, puts it at x 100.
    EXPECT_EQ(form->IMediaFileThumbnail->x(), (form->PMediaFileThumbnail->width() - 304) / 2);
    // Resizing the strip centres the picture again.
    form->resize(form->width() + 200, form->height());
    QApplication::processEvents();
    EXPECT_EQ(form->IMediaFileThumbnail->x(), (form->PMediaFileThumbnail->width() - 304) / 2);

    // Audio without frames: the strip closes.
    SelectRow(view, RowOf(files, "song"));
    // A file with a description but no thumbnail collapses the strip to height 0.
    EXPECT_EQ(form->PMediaFileThumbnail->height(), 0);
    EXPECT_EQ(form->MMediaFileDescription->toPlainText(), "Audio");

    // A file without description and a folder go back to the idle panel 150 ms later.
    SelectRow(view, RowOf(files, "b"));
    // Switching back to the idle panel is delayed by a timer, not done at once.
    EXPECT_TRUE(form->ShowHidePanelTimer->isActive());
    EXPECT_EQ(form->ShowHidePanelTimer->interval(), 150);
    // WaitUntil polls until the 150 ms timer has fired and the idle panel is visible.
    EXPECT_TRUE(WaitUntil([&] { return !form->PHide->isHidden(); }));
    EXPECT_TRUE(form->PMediaFileProperties->isHidden());

    // Text descriptions go to the generic panel.
    Click(*form, Node(*form, {"Disks", "Disk", "Docs"}));
    SelectRow(view, RowOf(files, "notes"));
    EXPECT_FALSE(form->PGenericFileProperties->isHidden());
    EXPECT_EQ(form->MGenericFileDescription->toPlainText(), "first line\nsecond line");
    // The close button returns to the idle panel at once.
    form->BGenericFileClose->click();
    EXPECT_FALSE(form->PHide->isHidden());
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(BrowseWindowTest, VolumeItemsShowTheirComment)
{
    // With the catalog node current, the list shows its volumes, and a volume's comment fills the
    // generic panel.
    auto form = Start(); // on the catalog: its volumes listed
    TalVolumeItemModel& files = *form->GetFilesModel();
    QAbstractItemView* view = form->LVFiles->GetReportView();
    SelectRow(view, RowOf(files, "Disk"));
    EXPECT_FALSE(form->PGenericFileProperties->isHidden());
    EXPECT_EQ(form->MGenericFileDescription->toPlainText(), "Volume comment");
    SelectRow(view, RowOf(files, "Another"));
    // A volume without a comment starts the delayed return to the idle panel.
    EXPECT_TRUE(form->ShowHidePanelTimer->isActive());

    // A double click on a volume goes there in the tree.
    DoubleClickRow(view, RowOf(files, "Disk"));
    EXPECT_EQ(form->TVCatalogs->currentItem()->text(0), "Disk");
    EXPECT_EQ(Names(files), (List{"Docs", "Music", "top.txt"}));
}

TEST_F(BrowseWindowTest, ListAndDetailsViews)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    // MMList switches LVFiles to its list view, so the current view changes object.
    form->MMList->trigger();
    EXPECT_EQ(form->LVFiles->GetViewStyle(), TalListView::ListStyle);
    EXPECT_EQ(form->LVFiles->GetCurrentView(),
              static_cast<QAbstractItemView*>(form->LVFiles->GetListView()));
    // The same rows and selection in both styles.
    SelectRow(form->LVFiles->GetListView(), 2);
    form->MMDetails->trigger();
    EXPECT_EQ(form->LVFiles->GetViewStyle(), TalListView::ReportStyle);
    // The report view's selection shows the row chosen in the list view, so the selection carries
    // across styles.
    EXPECT_EQ(form->LVFiles->GetReportView()->selectionModel()->selectedRows().first().row(), 2);
}

TEST_F(BrowseWindowTest, AddedVolumeShowsWhatTheImportStored)
{
    // Real files, imported through "Add volume" with every description on.
    const std::string tree = dir.File("Fresh");
    // This needs ImageMagick's convert, zip and ffmpeg on the PATH; the built-in "logo:" picture
    // is 640 x 480, and the test video is 2 s of 320 x 240 frames at 10 fps.
    const std::string make =
        "mkdir -p '" + tree + "/docs' && cd '" + tree +
        "' && convert logo: photo.jpg && printf 'first\\nsecond\\n' > notes.txt && "
        "printf 'inside\\n' > docs/a.txt && zip -qr pack.zip docs && rm -r docs && "
        "ffmpeg -v error -f lavfi -i testsrc=duration=2:size=320x240:rate=10 -c:v mpeg4 movie.mkv";
    // The && chain makes system return 0 only if every step succeeded.
    ASSERT_EQ(std::system(make.c_str()), 0);
    auto form = Start();
    Click(*form, Node(*form, {"Disks"}));
    bool imported = false;
    // Add volume is modal, so the timer is queued before the trigger and finds the dialog as the
    // active modal widget.
    QTimer::singleShot(0, form.get(),
                       [&]
                       {
                           auto* add =
                               qobject_cast<TAddVolumeForm*>(QApplication::activeModalWidget());
                           ASSERT_NE(add, nullptr);
                           add->DLB->SetRoot(tree);
                           add->EVolumeName->setText("Fresh");
                           QTest::mouseClick(add->BStart, Qt::LeftButton);
                           // Read before Close, while the dialog still holds the import's result.
                           imported = add->GetVolumeCreated();
                           QTest::mouseClick(add->BClose, Qt::LeftButton);
                       });
    form->AAddVolume->trigger();
    ASSERT_TRUE(imported);
    // Errors also collects informational messages, and the only one here is the import's success
    // message.
    EXPECT_THAT(Errors(), ElementsAre("Volume created!"));

    Click(*form, Node(*form, {"Disks", "Fresh"}));
    TalVolumeItemModel& files = *form->GetFilesModel();
    QAbstractItemView* view = form->LVFiles->GetReportView();
    SelectRow(view, RowOf(files, "photo"));
    EXPECT_FALSE(form->PImageFileProperties->isHidden());
    EXPECT_TRUE(form->MImageFileDescription->toPlainText().startsWith("Width: 640\nHeight: 480"));
    ASSERT_FALSE(form->IImageFileThumbnail->pixmap().isNull());
    SelectRow(view, RowOf(files, "movie"));
    EXPECT_FALSE(form->PMediaFileProperties->isHidden());
    EXPECT_TRUE(form->MMediaFileDescription->toPlainText().contains("Matroska"));
    // Five frames of 320 x 240 side by side, within 5 x 128 pixels.
    EXPECT_EQ(form->IMediaFileThumbnail->size(), QSize(644, 99));
    SelectRow(view, RowOf(files, "notes"));
    EXPECT_EQ(form->MGenericFileDescription->toPlainText(), "first\nsecond\n");

    // The archive's entries, as stored, without the archive.
    Click(*form, Node(*form, {"Disks", "Fresh", "pack.zip"}));
    QAbstractItemView* archived = form->LVArchivedFiles->GetReportView();
    // The stored archive entries begin with ".." and hold only the docs folder.
    EXPECT_THAT(Names(*form->GetArchivedFilesModel()), ElementsAre("..", "docs"));
    // Row 1 is docs; a double click opens it.
    DoubleClickRow(archived, 1);
    EXPECT_THAT(Names(*form->GetArchivedFilesModel()), ElementsAre("..", "a.txt"));
    // No further message appeared while browsing, so nothing failed.
    EXPECT_THAT(Errors(), ElementsAre("Volume created!"));
}
