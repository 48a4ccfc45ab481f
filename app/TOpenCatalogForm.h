#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class TalCatalogManager;

// The "Open catalog" window. "Open" checks the file, reads the catalog's name
// and closes with OK when that name is free; registering is the caller's.
class TOpenCatalogForm : public QDialog
{
  public:
    // Asks for an existing file; an empty text when the user cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder)>;

    explicit TOpenCatalogForm(QWidget* parent = nullptr);

    void SetManager(TalCatalogManager* manager) { _m_Manager = manager; }
    void SetFileChooser(FileChooser chooser) { _m_ChooseFile = std::move(chooser); }
    // Empties the field and sets the folder the "..." dialog starts in.
    void Prepare(const std::string& initialFolder);

    std::string CatalogFileName() const;
    // The name read from the file by the last successful "Open".
    const std::string& CatalogName() const { return _m_CatalogName; }

    void BSelectFileClick();
    void BOpenClick();

    QLineEdit* ECatalogFileName;
    QPushButton* BSelectFile;
    QPushButton* BOpen;
    QPushButton* BCancel;

  private:
    TalCatalogManager* _m_Manager = nullptr;
    FileChooser _m_ChooseFile;
    QString _m_InitialFolder;
    std::string _m_CatalogName;
};
