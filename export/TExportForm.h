#pragma once

#include "export/TalExportOptions.h"

#include <QDialog>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TalSQLiteDatabase;
class TalWaitIndicator;

// "Export": the options, the file name and the format of an export of one
// volume or folder. The window copies its controls into TalExportOptions and
// runs TalExport; while it runs, only this window hears input and "Stop"
// ends the walk. Created once and kept, so the controls keep what the user
// set; the stored options are read at the first export of a run and written
// back when the main window closes.
//
// The caller ("Export") sets the context, calls LoadExportOptions and shows
// the window modally.
class TExportForm : public QDialog
{
    Q_OBJECT

  public:
    // Asks for the file to export to, for the format's filter entry (0 Csv,
    // 1 Text, 2 Html, 3 Xml); an empty text when the user cancels.
    using FileChooser =
        std::function<QString(QWidget* parent, int formatIndex, const QString& current)>;

    // What the main window hands over: the connections (not owned), the
    // export root (-1 until set; folder 0 for a whole volume), the date format
    // of the lists and the wait window (may be null).
    struct Context
    {
        TalSQLiteDatabase* masterDatabase = nullptr;
        TalSQLiteDatabase* catalogDatabase = nullptr;
        std::int32_t volumeId = -1;
        std::int32_t folderId = -1;
        std::string dateTimeFormat;
        TalWaitIndicator* wait = nullptr;
    };

    explicit TExportForm(QWidget* parent = nullptr);
    ~TExportForm() override;

    void SetContext(const Context& context) { _m_Context = context; }
    const Context& GetContext() const { return _m_Context; }
    void SetFileChooser(FileChooser chooser) { _m_ChooseFile = std::move(chooser); }

    // Reads the stored options into the controls, once per run, when
    // "SaveExportOptions" is on; a failure is shown and the controls stay.
    void LoadExportOptions();
    // Writes the options when they were loaded and "SaveExportOptions" is on.
    void StoreExportOptions();
    bool GetOptionsLoaded() const { return _m_OptionsLoaded; }

    // The controls as options and back (the enabling rules follow).
    TalExportOptions GetExportOptions() const;
    void SetExportOptions(const TalExportOptions& options);

    void BExportClick();
    void BStopClick() { _m_StopRequested = true; }
    void BSelectFileClick();
    // Opens one option group and closes the others.
    void ExpandOptionGroup(std::size_t index);
    bool IsExporting() const { return _m_Exporting; }

    // Controls, named as everywhere in the application (also their object names).
    QWidget* POptions;
    std::array<QWidget*, 4>
        OptionGroups{}; // PCommonOptions, PCsvOptions, PHtmlOptions, PXmlOptions
    std::array<QWidget*, 4> GroupHeaders{}; // the clickable captions
    std::array<QLabel*, 4> GroupArrows{};
    std::array<QPixmap, 2> ILArrows; // 0 closed, 1 open
    QCheckBox* CBFilePath;
    QCheckBox* CBLastWriteTime;
    QCheckBox* CBSize;
    QCheckBox* CBAttributes;
    QCheckBox* CBComment;
    QCheckBox* CBCreationTime;
    QCheckBox* CBLastAccessTime;
    QCheckBox* CBFoldersOnly;
    QCheckBox* CBConvertCommentCRLF;
    QComboBox* CBCommentCRLF;
    QLineEdit* ECommentCRLF;
    QComboBox* CBCsvColumnDelimiter;
    QLineEdit* ECsvColumnDelimiter;
    QComboBox* CBCsvRowDelimiter;
    QLineEdit* ECsvRowDelimiter;
    QLineEdit* ECsvStringDelimiter;
    QCheckBox* CBHtmlImages;
    QCheckBox* CBHtmlArchiveFileList;
    QCheckBox* CBXmlEscape;
    QCheckBox* CBXmlEscapeComment;
    QGroupBox* GBExportAs;
    QRadioButton* RBCsv;
    QRadioButton* RBText;
    QRadioButton* RBHtml;
    QRadioButton* RBXml;
    QLineEdit* EFileName;
    // Where the last export was written (or stopped), in full; empty before one.
    QLabel* LResult;
    QPushButton* BSelectFile;
    QPushButton* BExport;
    QPushButton* BStop;
    QPushButton* BClose;

    static constexpr int HeaderHeight = 18;
    static constexpr int OpenGroupHeight = 148;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    QWidget* CreateGroup(const char* name, const char* caption, std::size_t index);
    void UpdateEnabling();
    void ReplaceExtension(const char* extension);
    void SetExporting(bool exporting);
    int FormatIndex() const;

    Context _m_Context;
    FileChooser _m_ChooseFile;
    bool _m_OptionsLoaded = false;
    bool _m_StopRequested = false;
    bool _m_Exporting = false;
    std::size_t _m_OpenGroup = 99;
};
