#pragma once

#include "catalog/TalSearchCriteria.h"
#include "core/TalOperationDialog.h"
#include "search/TalSearchResult.h"

#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TalIconCache;
class TalInfoTips;
class TalSQLiteDatabase;
class TalWaitIndicator;

// The search window: shown without blocking the main window and kept above
// it. It copies its controls into TalSearchCriteria, runs TalSearch and lists
// what comes back; a double click asks the main window to locate a result.
class TSearchForm : public TalOperationDialog
{
    Q_OBJECT

  public:
    explicit TSearchForm(QWidget* parent = nullptr);
    ~TSearchForm() override;

    // What the main window hands over before a search. The catalog itself is
    // read on a connection of this window's own, opened for each search.
    struct Context
    {
        TalSQLiteDatabase* masterDatabase = nullptr;
        std::function<QIcon(int)> icon;    // a picture of ILFiles by index
        TalIconCache* iconCache = nullptr; // the file lists' icon ids by extension
        TalWaitIndicator* wait = nullptr;  // the wait window, when there is one
        std::string dateTimeFormat;
        int sizeFormat = 0;
        bool showItemsHint = true;
    };

    void OpenSearch(const Context& context, int scope, std::int32_t scopeId,
                    std::int32_t scopeVolumeId, const std::string& catalogPath);
    // False (message shown) when the last search found nothing to show.
    bool ShowLastSearchResults();
    // Shows results found elsewhere ("Find same content") in the result list,
    // as the last search results are shown: the criteria stay as they are.
    // Refused (false) while a search runs.
    bool ShowResults(const Context& context, const std::string& catalogPath,
                     const std::vector<TalSearchResult>& results, const std::string& status);
    void RunSearch();

    TalSearchCriteria GetCriteria() const;
    const std::vector<TalSearchResult>& GetResults() const { return _m_Results; }
    const std::string& GetSearchCatalogPath() const { return _m_SearchCatalogPath; }
    bool IsSearching() const { return _m_Searching; }

    // The controls, named as everywhere in the application.
    QLabel* LSearchWhere;
    QWidget* PCriteria;
    QWidget* PSizeAndSort;
    QLineEdit* EName;
    QCheckBox* CBSearchOnlyForFiles;
    QCheckBox* CBCreationTime;
    QDateTimeEdit* DTPCreationTimeBegin;
    QDateTimeEdit* DTPCreationTimeEnd;
    QCheckBox* CBLastAccessTime;
    QDateTimeEdit* DTPLastAccessTimeBegin;
    QDateTimeEdit* DTPLastAccessTimeEnd;
    QCheckBox* CBLastWriteTime;
    QDateTimeEdit* DTPLastWriteTimeBegin;
    QDateTimeEdit* DTPLastWriteTimeEnd;
    QCheckBox* CBAttributes;
    QCheckBox* CBReadOnly;
    QCheckBox* CBHidden;
    QCheckBox* CBSystem;
    QCheckBox* CBArchive;
    QCheckBox* CBSize;
    QComboBox* CBSizeOperation;
    QLineEdit* ESize;
    QCheckBox* CBSizeBetween;
    QLineEdit* ESizeBegin;
    QLineEdit* ESizeEnd;
    QComboBox* CBSizeUnit;
    QComboBox* CBSortColumn;
    QComboBox* CBSortOrder;
    QPushButton* BSearch;
    QPushButton* BStop;
    QPushButton* BClose;
    QTreeWidget* LVSearch;
    QStatusBar* SBSearch;

  signals:
    // A result was double-clicked; the main window walks its tree down to it.
    void LocateResult(const TalSearchResult& result, const std::string& catalogPath);

  protected:
    bool OperationRunning() const override { return _m_Searching; }

  private:
    void UpdateEnabling();
    void SetSearching(bool searching);
    void AddResultRow(const TalSearchResult& result);
    void LVSearchDoubleClick(QTreeWidgetItem* item);

    Context _m_Context;
    int _m_SearchScope = TalSearchCriteria::CatalogScope;
    std::int32_t _m_ScopeId = -1;
    std::int32_t _m_ScopeVolumeId = -1;
    std::string _m_SearchCatalogPath;
    bool _m_StopRequested = false;
    bool _m_Searching = false;
    std::vector<TalSearchResult> _m_Results;
    std::unique_ptr<TalInfoTips> _m_Tips; // made for the settings of each search
};
