#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TalCatalogManager;

// The "New catalog" window. "Save" runs the checks and creates the file
// through the catalog actions; the window closes with OK only when the file
// is a catalog. Registering it is the caller's next step.
class TNewCatalogForm : public QDialog
{
  public:
    // Asks for a file to save to; an empty text when the user cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder)>;

    explicit TNewCatalogForm(QWidget* parent = nullptr);

    void SetManager(TalCatalogManager* manager) { _m_Manager = manager; }
    void SetFileChooser(FileChooser chooser) { _m_ChooseFile = std::move(chooser); }
    // Empties the three fields and sets the folder the "..." dialog starts in.
    void Prepare(const std::string& initialFolder);

    // The fields as typed (UTF-8).
    std::string CatalogFileName() const;
    std::string CatalogName() const;

    void BSelectFileClick();
    void BSaveClick();

    QLineEdit* ECatalogFileName;
    QPushButton* BSelectFile;
    QLineEdit* ECatalogName;
    QPlainTextEdit* MCatalogComment;
    QPushButton* BSave;
    QPushButton* BCancel;

  private:
    TalCatalogManager* _m_Manager = nullptr;
    FileChooser _m_ChooseFile;
    QString _m_InitialFolder;
};
