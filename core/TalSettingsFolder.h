#pragma once

#include <string>

// Where master.db3 lives; relative catalog paths start from the same folder.
//
// A program whose own folder is writable and holds master.db3 (a build folder,
// a portable copy) keeps everything beside itself. An installed program keeps
// the settings in $XDG_DATA_HOME/quarnel/ (default ~/.local/share/quarnel/),
// where the first start copies the pristine master.db3 installed with it and
// makes the Catalogs folder that its default catalog path names.
class TalSettingsFolder
{
  public:
    // What the decision depends on; ThisProgram() fills it from the running
    // program and its environment, tests fill it by hand.
    struct Environment
    {
        std::string ProgramFolder; // ending with "/"
        std::string DataHome;      // $XDG_DATA_HOME, may be empty
        std::string Home;          // $HOME
        std::string PristinePath;  // the installed master.db3 to start from
    };

    static Environment ThisProgram();

    // The settings folder, ending with "/", with a master.db3 in it.
    // givenFolder (--program-folder) wins when not empty and is taken as it is.
    // Raises TalException when the folder cannot be made or the pristine copy
    // cannot be copied; an existing master.db3 is never replaced.
    static std::string Locate(const Environment& environment, const std::string& givenFolder = "");

    // Locate(ThisProgram(), givenFolder).
    static std::string ForThisProgram(const std::string& givenFolder = "");

  private:
    static std::string UserFolder(const Environment& environment);
    static void MakeFolders(const std::string& folder);
    static void CopyPristine(const std::string& pristine, const std::string& target);
};
