#include "search/TSearchForm.h"

TSearchForm::TSearchForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("SearchForm");
}
