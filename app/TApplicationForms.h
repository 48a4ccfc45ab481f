#pragma once

class TWaitForm;
class TAddVolumeForm;
class TExportForm;
class TOpenCatalogForm;
class TNewCatalogForm;
class TPropertiesForm;
class TSearchForm;
class TOptionsForm;
class TOptionsAvailableFilesForm;
class TOptionsMimeTypeForm;
class TAboutForm;
class TOptionsRenameForm;

// The windows the program entry creates after the main window, in this order.
// The main window reaches them through here once they exist; a test may leave
// any of them null.
struct TApplicationForms
{
    TWaitForm* WaitForm = nullptr;
    TAddVolumeForm* AddVolumeForm = nullptr;
    TExportForm* ExportForm = nullptr;
    TOpenCatalogForm* OpenCatalogForm = nullptr;
    TNewCatalogForm* NewCatalogForm = nullptr;
    TPropertiesForm* PropertiesForm = nullptr;
    TSearchForm* SearchForm = nullptr;
    TOptionsForm* OptionsForm = nullptr;
    TOptionsAvailableFilesForm* OptionsAvailableFilesForm = nullptr;
    TOptionsMimeTypeForm* OptionsMimeTypeForm = nullptr;
    TAboutForm* AboutForm = nullptr;
    TOptionsRenameForm* OptionsRenameForm = nullptr;
};
