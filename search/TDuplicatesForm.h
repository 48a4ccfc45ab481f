#pragma once

#include "core/TalOperationDialog.h"
#include "search/TalDuplicateFinder.h"

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class TalWaitIndicator;

// The duplicates window: the volumes of the given catalogs to choose from,
// the match (name and size, or checksum) and the groups found, largest wasted
// space first; a group opens to its copies. The work is TalDuplicateFinder's.
class TDuplicatesForm : public TalOperationDialog
{
    Q_OBJECT

  public:
    explicit TDuplicatesForm(QWidget* parent = nullptr);
    ~TDuplicatesForm() override;

    // Lists the volumes of the catalogs, every one chosen; a catalog that
    // cannot be read is shown as an error and left out.
    void OpenDuplicates(const std::vector<std::string>& catalogFiles, TalWaitIndicator* wait,
                        int sizeFormat);
    void Find();
    bool IsFinding() const { return _m_Finding; }

    QComboBox* CBMatch;
    QListWidget* LBVolumes;
    QPushButton* BFind;
    QPushButton* BStop;
    QPushButton* BClose;
    QTreeWidget* TVDuplicates;
    QStatusBar* SBDuplicates;

  protected:
    bool OperationRunning() const override { return _m_Finding; }

  private:
    void SetFinding(bool finding);
    void FillCopies(QTreeWidgetItem* item);
    QString SizeText(std::int64_t size) const;

    std::unique_ptr<TalCatalogSet> _m_Set;
    std::unique_ptr<TalDuplicateFinder::Result> _m_Result;
    TalWaitIndicator* _m_Wait = nullptr;
    int _m_SizeFormat = 0;
    bool _m_Finding = false;
    bool _m_StopRequested = false;
};
