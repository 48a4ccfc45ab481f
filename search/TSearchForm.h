#pragma once

#include "catalog/TalSearchCriteria.h"
#include "core/TalOperationDialog.h"
#include "search/TalSearchResult.h"

#include <QElapsedTimer>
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
class QModelIndex;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeView;
class QWidget;
class TalIconCache;
class TalSQLiteDatabase;
class TalSearchResultModel;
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

    // Where the next search looks.
    struct Scope
    {
        int scope = TalSearchCriteria::CatalogScope;
        std::int32_t id = -1;       // the volume or folder; -1 for a catalog
        std::int32_t volumeId = -1; // -1 for a catalog
        std::string catalogPath;
        std::string catalogName; // the catalog's caption in the tree
    };

    void OpenSearch(const Context& context, const Scope& scope);
    // The main window's tree moved to another catalog, volume or folder: the
    // next search looks there. The name field and the results stay.
    void FollowScope(const Scope& scope);
    // False (message shown) when the last search found nothing to show.
    bool ShowLastSearchResults();
    // Shows results found elsewhere ("Find same content") in the result list,
    // as the last search results are shown: the criteria stay as they are.
    // Refused (false) while a search runs.
    bool ShowResults(const Context& context, const std::string& catalogPath,
                     const std::vector<TalSearchResult>& results, const std::string& status);
    void RunSearch();
    // Forgets the main window's objects the context points to, before they go:
    // rows drawn afterwards have no icons.
    void DetachContext();

    TalSearchCriteria GetCriteria() const;
    const std::string& GetSearchCatalogPath() const { return _m_SearchCatalogPath; }
    TalSearchResultModel* ResultModel() const { return _m_Model; }
    bool IsSearching() const { return _m_Searching; }

    // The controls, named as everywhere in the application.
    QLabel* LSearchWhere;
    QLabel* LSearchScope; // the name of the catalog, volume or folder searched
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
    QTreeView* LVSearch;
    QStatusBar* SBSearch;
    QProgressBar* PBSearch; // the share of the rows read, while a search runs

  signals:
    // A result was double-clicked; the main window walks its tree down to it.
    void LocateResult(const TalSearchResult& result, const std::string& catalogPath);

  protected:
    bool OperationRunning() const override { return _m_Searching; }

  private:
    void UpdateEnabling();
    void SetSearching(bool searching);
    void SetLook(const Context& context);
    void ShowScope(const Scope& scope);
    void AddResultRow(TalSearchResult&& result);
    void SetProgress(double done);
    // Hands the rows found since the last time to the list and lets the
    // window breathe; at most every few dozen milliseconds, so that the list
    // fills at the pace the rows are read.
    void FlushResultRows();
    void LVSearchDoubleClick(const QModelIndex& index);

    Context _m_Context;
    int _m_SearchScope = TalSearchCriteria::CatalogScope;
    std::int32_t _m_ScopeId = -1;
    std::int32_t _m_ScopeVolumeId = -1;
    std::string _m_SearchCatalogPath;
    std::string _m_ResultsCatalogPath; // where the listed results are located
    bool _m_StopRequested = false;
    bool _m_Searching = false;
    TalSearchResultModel* _m_Model;
    std::vector<TalSearchResult> _m_PendingRows;
    QElapsedTimer _m_SinceFlush;
};
